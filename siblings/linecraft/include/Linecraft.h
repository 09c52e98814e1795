#pragma once
// Linecraft: sort orders, result lists, text lines and the lists that carry them.
#include <afx.h>
#include <boost/shared_ptr.hpp>
#include "ColumnType.h"
#include "ResultList.h"
#include "SortOrder.h"
#include "TextLines.h"

namespace LINECRAFT {

// An order by the column of that type; CT_NONE (-1) is the unsorted order.
boost::shared_ptr<INTERNAL_IFC::ISortOrder> CreateSortOrder(COLUMN::ColumnType type, bool ascending);

// An empty result list, safe from any thread. A unique list ignores an item it already holds.
boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> CreateResultList(bool unique);

// A text line: its one-based number in its file (-99 for a header line), where it starts in the file in
// characters (-1 unknown), its text, the character offset of the text within its file line (-1 counts as
// 0), flags kept for the caller, and copies of the given hits (may be null; positions in text).
boost::shared_ptr<INTERNAL_IFC::ITextLine> CreateTextLine(int lineNumber, int filePosition, const CString& text,
                                                         int offset, int flags,
                                                         const CTextLineHitList<CTextLineHitPtr>* hits);

// An empty list of text lines, complete until told otherwise.
boost::shared_ptr<ITextLineList> CreateTextLineList();

} // namespace LINECRAFT

/*
 * Builds the concrete classes behind the factory functions and hands them out as interface
 * pointers, so that callers depend on the interfaces alone. Each call makes a new object with
 * make_shared, which puts the object and its reference count in one allocation. Arguments pass
 * unchanged to the constructors.
 */
#include "Linecraft.h"
#include <boost/make_shared.hpp>
#include "ColumnSortOrder.h"
#include "ResultItemList.h"
#include "TextLine.h"
#include "TextLineList.h"

namespace LINECRAFT {

boost::shared_ptr<INTERNAL_IFC::ISortOrder> CreateSortOrder(COLUMN::ColumnType type, bool ascending)
{
    return boost::make_shared<CColumnSortOrder>(type, ascending);
}

boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> CreateResultList(bool unique)
{
    return boost::make_shared<CResultItemList>(unique);
}

boost::shared_ptr<INTERNAL_IFC::ITextLine> CreateTextLine(int lineNumber, int filePosition, const CString& text,
                                                         int offset, int flags,
                                                         const CTextLineHitList<CTextLineHitPtr>* hits)
{
    return boost::make_shared<CTextLine>(lineNumber, filePosition, text, offset, flags, hits);
}

boost::shared_ptr<ITextLineList> CreateTextLineList()
{
    return boost::make_shared<CTextLineList>();
}

} // namespace LINECRAFT

#pragma once
// Linecraft: sort orders, result lists, text lines and the lists that carry them; list texts in files,
// special folders and expressions seen as lists.
#include <afx.h>
#include <boost/shared_ptr.hpp>
#include "ColumnType.h"
#include "FileListMgr.h"
#include "OutputEncoding.h"
#include "PdfMetaData.h"
#include "ResultList.h"
#include "SortOrder.h"
#include "SpecialFolder.h"
#include "TextLines.h"
#include "VNStream.h"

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

// How a text is stored as bytes: what SaveText writes and what LoadTextFile found.
enum TextFormat {
    TEXT_ANSI = 0,     // the system code page, no mark
    TEXT_UTF16LE = 1,  // with its byte-order mark
    TEXT_UTF8 = 2,     // no mark
    TEXT_UTF8_BOM = 3, // with the UTF-8 byte-order mark
    TEXT_UTF16BE = 4,  // with its byte-order mark
};

// Writes the whole text to the stream in that format, line ends as they stand. A character that the system
// code page cannot hold fails TEXT_ANSI with ERROR_NO_UNICODE_TRANSLATION (nothing is written); a short
// write fails with STG_E_MEDIUMFULL. written (may be null) gets the bytes written.
HRESULT SaveText(INTERNAL_IFC::IVNStream* stream, const CString& text, int format, ULONGLONG* written);

// An encoder of a TextFormat (3, UTF-8, is the reports'); empty for a kind that is none.
boost::shared_ptr<INTERNAL_IFC::IOutputEncoding> CreateOutputEncoder(int kind);

// Reads a whole text file: a UTF-8 or UTF-16 byte-order mark says the encoding; without one the bytes are
// UTF-8 when they are valid UTF-8, else the system code page. detected (may be null) gets the TextFormat.
HRESULT LoadTextFile(const CString& path, CString* text, int* detected);

// The special folders of this user and machine that exist, each with one path.
HRESULT CreateSpecialFolderMgr(boost::shared_ptr<INTERNAL_IFC::ISpecialFolder>* manager);

boost::shared_ptr<INTERNAL_IFC::IFileListMgr> CreateFileListMgr();

// An empty page-offset table of a PDF's meta-data text.
HRESULT CreateConversionPageOffset(boost::shared_ptr<INTERNAL_IFC::IConversionPageOffset>* table);

// The lines as a hit source that also gives the meta-data file at metaPath (none when it is empty).
boost::shared_ptr<ITextLineList> CreateMetaDataHitSource(const boost::shared_ptr<ITextLineList>& lines,
                                                         const std::wstring& metaPath);

} // namespace LINECRAFT

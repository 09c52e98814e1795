#pragma once
// Seekwell: search parameters, result managers that search folders by name and contents, content searchers,
// result list columns (SEEKWELL); location lists, the shell context menu, the external editor and stock
// icons (ODDMENTS).
#include <afx.h>
#include <string>
#include <boost/shared_ptr.hpp>
#include "ColumnType.h"
#include "ConfigDataMgr.h"
#include "ContextMenuMgr.h"
#include "CustomListColumn.h"
#include "ExternalEditorMgr.h"
#include "LocationList.h"
#include "Reports.h"
#include "Search.h"

namespace SEEKWELL {

// Search parameters of a search type (1: a search of one text, as the viewer's find bar makes);
// the two flags are reserved (false).
HRESULT CreateSearchParms(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, int searchType,
                          boost::shared_ptr<INTERNAL_IFC::ISearchParms>* parms, bool reserved1, bool reserved2);

HRESULT CreateResultMgr(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                        boost::shared_ptr<INTERNAL_IFC::IResultMgr>* resultMgr);

// The files a contents search of that manager passed over because they are not text (0 for another manager).
int64_t GetBinaryFileCount(const boost::shared_ptr<INTERNAL_IFC::IResultMgr>& search);

// A column of that type; with loadSettings its settings are read from config.
boost::shared_ptr<INTERNAL_IFC::ICustomListColumn> CreateCustomListColumn(
    const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, COLUMN::ColumnType type, bool loadSettings);

// The reports manager: the report list (stored under config) and the writers of the reports. A manager is
// used by one thread at a time; a report run on a worker thread makes its own.
HRESULT CreateReportsMgr(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                         boost::shared_ptr<INTERNAL_IFC::IReportsMgr>* reportsMgr);

// The text a contents search reads from a PDF file: its pages' text through the PDF engine, a line break
// between pages; for a PDF the search matched, the text it read then (kept beside its meta data), so that its
// hits are found again in the text its meta data places. ERROR_INVALID_DATA when the engine cannot open it.
HRESULT LoadPdfText(const std::wstring& path, CString* text);
// Writes the meta data of a PDF that the search read (where its pages' text begins and where each line of
// it stands on its page) into a new temporary file and keeps it as that PDF's; a file kept for it before is
// deleted.
HRESULT WritePdfMetaData(const std::wstring& pdfPath, const std::string& meta, std::wstring* metaPath);
// The meta-data file a search wrote for the PDF; one is written now when none was.
HRESULT GetPdfMetaDataFile(const std::wstring& pdfPath, std::wstring* metaPath);
// Deletes every meta-data file written so far, and the texts kept with them.
void DeletePdfMetaDataFiles();

} // namespace SEEKWELL

namespace ODDMENTS {

// Kinds of stock icon (the Windows stock icon ids of the same numbers).
enum STOCKICONID
{
    STOCKICON_DOCNOASSOC = 0,   // a file without an associated program
    STOCKICON_DOCASSOC = 1,     // a file
    STOCKICON_APPLICATION = 2,  // an executable
    STOCKICON_FOLDER = 3,
};

// On success the caller owns the icon (DestroyIcon); a failure code means no icon.
HRESULT GetStockIcon(STOCKICONID kind, HICON* icon, int cx, int cy);

HRESULT CreateContextMenuMgr(boost::shared_ptr<INTERNAL_IFC::IContextMenuMgr>* menuMgr);
// Tests make CreateContextMenuMgr hand out their own managers; an empty factory brings the shell's back.
// Returns the factory that was in place.
typedef HRESULT (*ContextMenuMgrFactory)(boost::shared_ptr<INTERNAL_IFC::IContextMenuMgr>* menuMgr);
ContextMenuMgrFactory SetContextMenuMgrFactory(ContextMenuMgrFactory factory);

// An empty location list; the flag is reserved (false).
HRESULT CreateLocationList(boost::shared_ptr<INTERNAL_IFC::ILocationList>* list, bool reserved);

HRESULT CreateExternalEditorMgr(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                                boost::shared_ptr<INTERNAL_IFC::IExternalEditorMgr>* editorMgr);

} // namespace ODDMENTS

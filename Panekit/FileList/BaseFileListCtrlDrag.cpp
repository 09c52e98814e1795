// The list actions' start of a drag: the selected items as OLE data, rendered when a target asks, and
// prepared (virtual items extracted) when the drop is accepted.
#include "BaseFileListCtrl.h"

#include <boost/make_shared.hpp>

#include "AppMessageBox.h"
#include "ErrorReport.h"
#include "FileListDataSource.h"
#include "FileListDropSource.h"
#include "LibraryGlobals.h"

void CBaseFileListCtrl::BeginDrag(DWORD allowedEffects)
{
    HRESULT hr = S_OK;
    CFileListDataSource* dataSource = nullptr;
    try {
        NotifySelectionChange();
        std::vector<ItemPtr> items = DocumentSelection();
        if (items.empty())
            return;
        bool containsVirtual = false;
        for (const ItemPtr& item : items) {
            auto attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
            containsVirtual =
                containsVirtual || (attributes && attributes->GetItemKind() == INTERNAL_IFC::ITEM_KIND_VIRTUAL);
        }
        dataSource = new CFileListDataSource;
        CFileListDropSource dropSource(dataSource);
        dataSource->m_pTokenProvider = this;
        dataSource->m_items = items;
        dataSource->m_tokenList->Clear();
        dataSource->m_bPrepared = false;
        dataSource->m_bExtract = containsVirtual;
        dataSource->DelayRenderData(CF_HDROP);
        // Virtual items have no place in the shell's namespace until they are extracted.
        if (!containsVirtual)
            dataSource->DelayRenderData(GetShellIdListFormat());
        RunDragDrop(dataSource, containsVirtual ? DROPEFFECT_COPY : allowedEffects, &dropSource);
        // Items moved away leave the results; the document decides which.
        if (IFileListDocument* document = Document())
            document->RemoveItems(items);
        if (dropSource.m_bNotPrepared)
            ShowAppMessageBox(PANEKIT::GetLanguageText(363));
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    (void)hr;
    if (dataSource)
        dataSource->InternalRelease();
}

DWORD CBaseFileListCtrl::RunDragDrop(CFileListDataSource* data, DWORD allowedEffects, CFileListDropSource* dropSource)
{
    return data->DoDragDrop(allowedEffects, nullptr, dropSource);
}

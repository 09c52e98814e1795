#pragma once
// What the context-menu manager asks about one menu or one command: the items (taken once, when first asked),
// the menu's owner, whether items may be changed, and the tokens a chosen command runs on. Lives for one menu
// or one command on the UI thread.
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ContextMenuMgr.h"
#include "FileListDocument.h"

class CVantrelMenuDoc : public INTERNAL_IFC::IMenuDocument {
public:
    typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;

    CVantrelMenuDoc(IFileListDocument* document, IFileListContainer* container, bool canModify);
    virtual ~CVantrelMenuDoc();

    HWND GetOwner(HWND suggested) override;
    bool CanModify(const std::vector<ItemPtr>& items) override;
    // Extracts the items' tokens once (behind a progress dialog) and hands them to the command.
    HRESULT ExecuteCommand(INTERNAL_IFC::IMenuCommand* command) override;
    HRESULT GetItems(std::vector<ItemPtr>* items) override;

    // The items that the document failed to prepare for a command.
    size_t GetFailureCount() const { return m_failures.size(); }
    // Filled by a creator that already knows the items (the viewer's one item).
    std::vector<ItemPtr>& Items() { return m_items; }

private:
    void TakeItems();

    INTERNAL_IFC::CTokenExtractFailures m_failures;
    IFileListDocument* m_document;
    IFileListContainer* m_container;
    boost::shared_ptr<INTERNAL_IFC::IItemTokenList> m_tokens;
    std::vector<ItemPtr> m_items;
    bool m_canModify;
};

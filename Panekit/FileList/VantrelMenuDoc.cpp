/*
 * Answers a menu's questions and prepares the tokens that a chosen command runs on. The items come
 * from the document's selected result list at first need and are kept, so GetItems and
 * ExecuteCommand work on the same ones. The container decides about the owner window and about
 * changes.
 */
#include "VantrelMenuDoc.h"

#include <boost/make_shared.hpp>

#include "BaseFileListCtrlAction.h"
#include "ErrorReport.h"
#include "LibraryGlobals.h"
#include "TokenExtractParms.h"
#include "Treewalk.h"

CVantrelMenuDoc::CVantrelMenuDoc(IFileListDocument* document, IFileListContainer* container, bool canModify)
    : m_document(document),
      m_container(container),
      m_canModify(canModify)
{
}

CVantrelMenuDoc::~CVantrelMenuDoc()
{
}

HWND CVantrelMenuDoc::GetOwner(HWND suggested)
{
    return m_container ? m_container->GetMenuOwner(suggested) : suggested;
}

bool CVantrelMenuDoc::CanModify(const std::vector<ItemPtr>& items)
{
    if (!m_canModify)
        return false;
    return m_container && m_container->CanModifyItems(items);
}

void CVantrelMenuDoc::TakeItems()
{
    // Items filled in beforehand through Items() win over the selection. An empty selection is not
    // remembered, so the next call asks again.
    if (!m_items.empty() || !m_document)
        return;
    if (INTERNAL_RESULT_LIST::IResultList* selected = m_document->GetSelectedResultList())
        selected->GetItems(&m_items);
}

HRESULT CVantrelMenuDoc::GetItems(std::vector<ItemPtr>* items)
{
    TakeItems();
    if (items)
        *items = m_items;
    return S_OK;
}

HRESULT CVantrelMenuDoc::ExecuteCommand(INTERNAL_IFC::IMenuCommand* command)
{
    HRESULT hr = S_OK;
    try {
        if (!m_tokens) {
            // Set before the extraction runs, so that a failed one is not repeated: the next
            // command gets the same list.
            m_tokens = TREEWALK::CreateItemTokenList();
            TakeItems();
            IFileListDocument* document = m_document;
            INTERNAL_IFC::IItemTokenList* tokens = m_tokens.get();
            const std::vector<ItemPtr>& items = m_items;
            INTERNAL_IFC::CTokenExtractFailures* failures = &m_failures;
            // The items are captured by reference, so m_items must stay alive and unchanged until
            // the action has ended.
            hr = LIST_ACTIONS::RunAction(nullptr, 364, [=, &items](INTERNAL_IFC::IWorkProgress* progress) {
                CTokenExtractParms parms = CTokenExtractParms::ForOpening();
                return document ? document->ExtractTokens(items, tokens, failures, &parms, progress) : E_POINTER;
            });
        }
        // Also after a failed or cancelled extraction: the command decides what to do with what it got.
        if (command)
            command->SetTokenList(m_tokens);
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    return hr;
}

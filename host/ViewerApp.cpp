#include "ViewerApp.h"
#include "Seekwell.h"
#include "TextDecoding.h"
#include "FileSearch.h"

namespace HOST {

namespace {
// The viewer shows a result's hit lines: found in its text by the search that found the item, once.
void GiveHitLines(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, const CString& text)
{
    auto* file = dynamic_cast<INTERNAL_IFC::IContainerFile*>(item.get());
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> resultMgr;
    boost::shared_ptr<INTERNAL_IFC::IContentSearcher> searcher;
    if (!file || !file->IsContentSearched() || file->GetHitSource() || FAILED(file->GetResultMgr(&resultMgr)) ||
        !resultMgr || FAILED(resultMgr->CreateContentSearcher(&searcher)) || !searcher)
        return;
    boost::shared_ptr<ITextLineList> lines;
    if (SUCCEEDED(searcher->SearchText(text, &lines)) && lines)
        file->SetHitSource(lines);
}
} // namespace

CViewerItem::CViewerItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item) : m_item(item)
{
    auto* tokenizable = dynamic_cast<INTERNAL_IFC::ITokenizableItem*>(item.get());
    boost::shared_ptr<INTERNAL_IFC::IItemToken> token;
    boost::shared_ptr<IAccessToken>& access = m_access;
    if (!tokenizable || FAILED(tokenizable->CreateToken(&token, nullptr, nullptr)) || !token ||
        FAILED(token->GetAccess(&access))) {
        m_notice = true;
        m_text = L"The item could not be opened.";
        return;
    }
    m_path = access->GetPath();
    std::vector<uint8_t> bytes;
    std::wstring text;
    if (!SEEKWELL::ReadWholeFile((LPCWSTR)m_path, bytes, 256u << 20)) {
        m_notice = true;
        m_text = L"The file could not be read.";
        return;
    }
    if (!SEEKWELL::DecodeFileText(bytes.data(), bytes.size(), text)) {
        m_notice = true;
        m_text = L"The file is binary: it holds no text to show.";
        return;
    }
    m_text = CString(text.c_str(), int(text.size()));
    GiveHitLines(item, m_text);
    m_lines = 1;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == L'\n' || (text[i] == L'\r' && (i + 1 >= text.size() || text[i + 1] != L'\n')))
            ++m_lines;
}

void CViewerApp::UpdateHitStatus(int secondaryHits, int primaryHits, int shownHits, bool)
{
    m_hits[0] = secondaryHits;
    m_hits[1] = primaryHits;
    m_hits[2] = shownHits;
}

void CViewerApp::OpenAtLine(int, const CString& path, int line)
{
    m_openedLine = line;
    boost::shared_ptr<INTERNAL_IFC::IExternalEditorMgr> editor;
    if (SUCCEEDED(ODDMENTS::CreateExternalEditorMgr(m_config, &editor)) && editor->HasEditor())
        editor->OpenAtLine(path, line);
}

boost::shared_ptr<ISearchTermMgr> CViewerApp::GetSearchTermMgr()
{
    boost::shared_ptr<ISearchTermMgr> terms;
    if (m_document)
        m_document->GetSearchTermMgr(&terms);
    return terms;
}

bool CViewerApp::GetWordWrap()
{
    return m_config && m_config->GetBool(L"Options", L"ViewerWordWrap", false);
}

void CViewerApp::SetWordWrap(bool wrap)
{
    if (m_config)
        m_config->SetBool(L"Options", L"ViewerWordWrap", wrap);
}

HRESULT CViewerApp::ChangeOpenFile(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    if (!item)
        return E_INVALIDARG;
    m_current.reset(new CViewerItem(item));
    if (onReload)
        onReload();
    return S_OK;
}

void CViewerApp::OpenItemAtLine(const boost::shared_ptr<IFileViewerItem>& item, int line)
{
    if (item)
        OpenAtLine(0, item->GetPath(), line);
}

} // namespace HOST

/*
 * Opens a tool window over a PDF's pages with a result's hits marked on them, and zooms and
 * pictures that window. OpenPdfResultWindow picks the PDF and gets its hit lines, then
 * OpenFolioWindow builds the window through Make. Make sets up a chain in which the pane uses the
 * document and the document is given a plain pointer to the highlight source, so they are built in
 * the order highlights, document, pane and released the other way round.
 */
#include "FolioWindow.h"
#include <memory>
#include <stdexcept>
#include "FolioDocument.h"
#include "FolioDocumentPane.h"
#include "HostDocument.h"
#include "PngFile.h"
#include "PumpMessages.h"
#include "ToolWindow.h"
#include "PreviewPDFHits.h"

namespace {

const uint32_t kLineColor = 0x2060E0;

// The result's own hits, placed on each page through its meta data.
class CHitHighlights : public Folio::IHighlightDocument {
public:
    explicit CHitHighlights(const boost::shared_ptr<ITextLineList>& hits) : m_hits(hits)
    {
        if (m_hits)
            m_positions.LoadMetaData(m_hits);
    }
    long GetHighlights(int page, int kind, Folio::HighlightList* out) override
    {
        if (!out)
            return E_POINTER;
        // Without hit lines or for another kind of highlight the list stays untouched, so S_FALSE
        // means nothing was added.
        if (kind != Folio::kHighlightPrimary || !m_hits)
            return S_FALSE;
        PreviewPDFHitPositions placed;
        const HRESULT hr = m_positions.GetHitPositions(page, kLineColor, m_hits, placed, nullptr);
        for (const auto& hit : placed)
            for (const auto& part : hit->m_parts) {
                double r[4] = {0, 0, 0, 0};
                // A segment whose rectangle can't be parsed costs only its own mark; the hit's
                // other parts and the later hits are still added.
                try {
                    ParseFragmentRect(*part->m_segment, r);
                } catch (const std::exception&) {
                    continue;
                }
                out->push_back(std::make_shared<Folio::CHighlightRect>(
                    static_cast<uint32_t>(page), r[0], r[1], r[2], r[3], std::wstring(part->m_text.GetString()),
                    static_cast<uint32_t>(part->m_offset), hit->m_color));
            }
        return hr;
    }

private:
    boost::shared_ptr<ITextLineList> m_hits;
    CPreviewPDFHits m_positions;
};

class CFolioToolWnd : public HOST::CToolWindow {
public:
    // False can leave the object with or without a window, depending on the step that failed, so
    // the caller has to check the handle before disposing of it.
    bool Make(CWnd* owner, const std::wstring& path, const boost::shared_ptr<ITextLineList>& hits)
    {
        m_highlights.reset(new CHitHighlights(hits));
        m_document = std::make_shared<Folio::FolioDocument>(path.c_str(), m_highlights.get());
        unsigned error = 0;
        if (!m_document->Open(&error))
            return false;
        // For C:\docs\a.pdf the last backslash is at 7 and the title ends in a.pdf; a path without
        // one is used whole.
        const size_t slash = path.find_last_of(L'\\');
        const std::wstring title = L"PDF pages - " + path.substr(slash == std::wstring::npos ? 0 : slash + 1);
        if (!MakeToolWindow(owner, title.c_str(), CRect(60, 40, 760, 700)))
            return false;
        CRect client;
        GetClientRect(&client);
        m_pane.reset(new Folio::FolioDocumentPane(m_document));
        return Folio::CreatePaneWindow(m_pane.get(), GetSafeHwnd(), client, WS_EX_NOPARENTNOTIFY,
                                       WS_CHILD | WS_VISIBLE | WS_DISABLED) != nullptr;
    }
    Folio::FolioDocumentPane* Pane() { return m_pane.get(); }

protected:
    // Null before Make has created the pane and again once OnDestroy has released it.
    HWND FillingChild() const override { return m_pane ? m_pane->m_window : nullptr; }
    afx_msg void OnDestroy()
    {
        // The pane is missing when Make failed early. Otherwise its handler is cleared first, and
        // its window is destroyed while the pane object still exists; the document goes after the
        // pane that shares it.
        if (m_pane) {
            m_pane->SetCurrentPageHandler(nullptr);
            if (m_pane->m_window)
                ::DestroyWindow(m_pane->m_window);
        }
        m_pane.reset();
        m_document.reset();
        CToolWindow::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CHitHighlights> m_highlights;
    std::shared_ptr<Folio::FolioDocument> m_document;
    std::unique_ptr<Folio::FolioDocumentPane> m_pane;
};

BEGIN_MESSAGE_MAP(CFolioToolWnd, HOST::CToolWindow)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

} // namespace

namespace HOST {

CWnd* OpenFolioWindow(CWnd* owner, const std::wstring& path, const boost::shared_ptr<ITextLineList>& hits)
{
    CFolioToolWnd* window = new CFolioToolWnd;
    if (!window->Make(owner, path, hits)) {
        // Once a window exists, destroying it also deletes the object, so a delete here would free
        // it twice; without a window nothing else would free it.
        if (window->GetSafeHwnd())
            window->DestroyWindow();
        else
            delete window;
        return nullptr;
    }
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    return window;
}

bool ZoomFolioWindow(CWnd* window, double factor)
{
    auto* folio = dynamic_cast<CFolioToolWnd*>(window);
    if (!folio || !folio->Pane())
        return false;
    const POINT origin = {0, 0};
    // The factor applies to the current zoom: at 1.5, a factor of 2.0 asks for 3.0.
    folio->Pane()->SetZoom(folio->Pane()->m_zoom * factor, origin);
    ::UpdateWindow(folio->Pane()->m_window);
    return true;
}

namespace {
// Leaves path unchanged when it returns false.
bool IsPdf(const INTERNAL_RESULT_LIST::ItemPtr& item, std::wstring* path)
{
    auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
    if (!attributes || attributes->IsFolder() || attributes->GetExtension().CompareNoCase(L"pdf") != 0)
        return false;
    *path = (LPCWSTR)attributes->GetFullPath();
    return true;
}

} // namespace

CWnd* OpenPdfResultWindow(CWnd* owner, CHostDocument* document)
{
    if (!document)
        return nullptr;
    INTERNAL_RESULT_LIST::ItemPtr item;
    std::wstring path;
    INTERNAL_RESULT_LIST::IResultList* selected = document->GetSelectedResultList();
    // Only the first selected item is tried; if that is a text file and the second a PDF, the
    // search below starts over from the first result.
    if (selected && selected->GetCount() > 0 && IsPdf(selected->GetItem(0), &path))
        item = selected->GetItem(0);
    INTERNAL_RESULT_LIST::IResultList* all = document->GetResultList();
    for (int i = 0; !item && all && i < all->GetCount(); ++i)
        if (IsPdf(all->GetItem(i), &path))
            item = all->GetItem(i);
    if (!item)
        return nullptr;
    // The hit lines of a name search are none; the pages show without marks then.
    boost::shared_ptr<ITextLineList> hits;
    if (FAILED(document->OpenItemFile(item, &hits)))
        hits.reset();
    return OpenFolioWindow(owner, path, hits);
}

bool TakeFolioScreenshots(CWnd* owner, CHostDocument* document, UINT lightCommand, UINT darkCommand,
                          const std::wstring& folder)
{
    CWnd* window = OpenPdfResultWindow(owner, document);
    if (!window)
        return false;
    HOST::PumpMessagesFor(200);
    bool saved = SaveWindowAsPng(window->GetSafeHwnd(), folder + L"\\pdf-pages.png");
    // The call stands before saved, so it runs even after an earlier picture failed, while the
    // failure is still kept.
    saved = ZoomFolioWindow(window, 2.0) && saved;
    HOST::PumpMessagesFor(200);
    saved = SaveWindowAsPng(window->GetSafeHwnd(), folder + L"\\pdf-pages-zoomed.png") && saved;
    // Halving undoes the doubling above, so the dark picture is taken at the first picture's zoom.
    ZoomFolioWindow(window, 0.5);
    owner->SendMessage(WM_COMMAND, darkCommand, 0);
    HOST::PumpMessagesFor(300);
    // Repaints frame and children before returning, so the picture doesn't catch parts still drawn
    // in the previous theme.
    window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    saved = SaveWindowAsPng(window->GetSafeHwnd(), folder + L"\\pdf-pages-dark.png") && saved;
    owner->SendMessage(WM_COMMAND, lightCommand, 0);
    HOST::PumpMessagesFor(200);
    window->DestroyWindow();
    return saved;
}

} // namespace HOST

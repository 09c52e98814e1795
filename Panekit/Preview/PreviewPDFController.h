#pragma once
// The preview controller for PDF results: the PDF preview document and, made at the first load and kept for
// every later one, the windows over it inside the host view: the PDF find bar above, the hit location strip
// and the PDF view below.
#include <boost/shared_ptr.hpp>
#include "PreviewController.h"

class CPreviewPDFDoc;
class CPreviewPDFView;
class CFileViewerFindPDF;
class CStaticSplitter;

class CPreviewPDFController : public INTERNAL_IFC::IPreviewController {
public:
    explicit CPreviewPDFController(INTERNAL_IFC::IPreviewHost* host);
    // Destroys the windows, then the document.
    ~CPreviewPDFController() override;
    // Controllers in being, for leak checks.
    static long LiveCount();

    // IPreviewController
    bool IsLoaded() override { return false; }
    HRESULT Unload(bool save) override;
    HRESULT Hide() override { return S_OK; }
    HRESULT Load(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, const CString& path) override;
    HRESULT SetFocus() override;
    HRESULT Resize(const RECT& client) override;
    int Paint() override { return 1; }
    bool WantsHits() override { return true; }
    int GetFocusMode() override { return 1; }

    HRESULT CreatePreviewViews();

    CPreviewPDFDoc* GetDocument() const { return m_document; }
    CStaticSplitter* GetMainSplitter() const { return m_mainSplitter.get(); }
    CStaticSplitter* GetLowerSplitter() const { return m_lowerSplitter.get(); }
    // Null until the views are made.
    CFileViewerFindPDF* GetFindBar() const;
    CWnd* GetLocationView() const;
    CPreviewPDFView* GetPDFView() const;
    bool HasSplitters() const;

private:
    // A pane the views were made with, while it is still that window; null otherwise.
    CWnd* KnownPane(CWnd* pane, HWND window) const;

    boost::shared_ptr<CStaticSplitter> m_mainSplitter;
    boost::shared_ptr<CStaticSplitter> m_lowerSplitter;
    INTERNAL_IFC::IPreviewHost* m_host;
    CPreviewPDFDoc* m_document = nullptr;
    // The three panes as made: the strip asks for the view once per hit line, and finding a pane by its id
    // is a round trip to the window manager each time.
    CFileViewerFindPDF* m_findBar = nullptr;
    CWnd* m_locationView = nullptr;
    CPreviewPDFView* m_pdfView = nullptr;
    HWND m_findBarWindow = nullptr;
    HWND m_locationWindow = nullptr;
    HWND m_pdfViewWindow = nullptr;
};

#pragma once
// The child window of the preview pane that shows one large preview of the current result item: for each
// item it chooses a controller by the file's extension and a per-extension setting (PDF with its hits, the
// shell preview handler, an image), lets it show the file in the client area and forwards sizing, focus,
// painting and image notices to it. Without a controller it paints a one-line message.
#include <afxwin.h>
#include <BCGCBProInc.h>
#include "Observer.h"
#include "PreviewController.h"

class CFontMgr;
class CResultItemWrapper;

// A forwarded window message, for an observer.
class CNotifyWindowMsgParms : public INTERNAL_IFC::IUnknownParms {
public:
    CNotifyWindowMsgParms(LPARAM lParam, WPARAM wParam) : m_lParam(lParam), m_wParam(wParam) {}
    LPARAM m_lParam;
    WPARAM m_wParam;
};

// The number of hits of the item: its hit lines' count, else its cached count, else -1.
int GetItemHitCount(const CResultItemWrapper& item);

class CPreviewHandlerView : public CBCGPWnd, public INTERNAL_IFC::IPreviewHost {
public:
    // The window's class name and its id under the preview window.
    static const wchar_t* const kClassName;
    static const UINT kControlId = 34005;

    CPreviewHandlerView();
    // Unloads the controller (without saving its state), then releases the members.
    ~CPreviewHandlerView() override;

    // Registers the class and creates the window (visible child, clipping its children).
    BOOL CreateView(CWnd* parent, const CRect& rect, UINT id = kControlId);

    // IPreviewHost
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> GetItem() override { return m_item; }
    CWnd* GetWnd() override { return this; }
    boost::shared_ptr<ITextLineList> GetHits() override { return m_hits; }
    HRESULT OpenItemFile(boost::shared_ptr<ITextLineList>* hits) override;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfigDataMgr() override;
    IPreviewViewerApp* GetViewerApp() override { return m_app; }
    IFileListDocument* GetFileListDocument() override { return m_document; }
    IFileListContainer* GetFileListContainer() override { return m_container; }

    HRESULT LoadPreview();
    HRESULT ChooseController(const CResultItemWrapper& item, const CString& path);
    HRESULT TryController(boost::shared_ptr<INTERNAL_IFC::IPreviewController>& candidate,
                          const CResultItemWrapper& item, const CString& path);
    HRESULT LoadColors();

    boost::shared_ptr<INTERNAL_IFC::IPreviewController> GetController() const { return m_controller; }

    // Set by the preview window.
    IFileListDocument* m_document = nullptr;
    IFileListContainer* m_container = nullptr;
    IPreviewViewerApp* m_app = nullptr;
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> m_item;
    boost::shared_ptr<ITextLineList> m_hits;
    boost::shared_ptr<INTERNAL_IFC::IPreviewController> m_controller;
    boost::shared_ptr<INTERNAL_IFC::IPreviewController> m_htmlController;
    boost::shared_ptr<CFontMgr> m_fontMgr;
    CFont* m_messageFont = nullptr;
    CString m_message;

protected:
    // The kinds of controller the view chooses from.
    enum ControllerKind { kHtmlController, kPdfController, kShellController, kImageController };
    // A controller of that kind for this view, or empty where the kind is not offered. For the PDF kind the
    // previous controller is given back when it already is one, so that it lives on from one PDF to the next.
    virtual boost::shared_ptr<INTERNAL_IFC::IPreviewController> MakeController(
        ControllerKind kind, const boost::shared_ptr<INTERNAL_IFC::IPreviewController>& previous);
    // Whether the HTML page preview is offered for this upper-case extension.
    virtual bool OffersHtmlPreview(const CString& extension);

    void PostNcDestroy() override {}
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        return CCmdTarget::OnCmdMsg(id, code, extra, info);
    }
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg LRESULT OnLoadContent(WPARAM, LPARAM);
    afx_msg LRESULT OnDeferredFocus(WPARAM, LPARAM);
    afx_msg LRESULT OnPreviewResize(WPARAM, LPARAM);
    afx_msg LRESULT OnThumbnailReady(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

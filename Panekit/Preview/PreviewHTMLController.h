#pragma once
// The preview controller of the HTML page preview: owns the page document and the browser view that shows
// it. The document's open step answers S_FALSE (nothing gives it a page source yet), so Load answers S_FALSE
// and the host view goes on to its next controller.
#include <boost/shared_ptr.hpp>
#include "PreviewController.h"

class CPreviewHTMLDoc;
class CPreviewHTMLView;

class CPreviewHTMLController : public INTERNAL_IFC::IPreviewController {
public:
    explicit CPreviewHTMLController(INTERNAL_IFC::IPreviewHost* host);
    ~CPreviewHTMLController() override;
    CPreviewHTMLController(const CPreviewHTMLController&) = delete;
    CPreviewHTMLController& operator=(const CPreviewHTMLController&) = delete;

    bool IsLoaded() override;
    HRESULT Unload(bool saveState) override;
    HRESULT Hide() override;
    HRESULT Load(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, const CString& path) override;
    HRESULT SetFocus() override { return S_OK; }
    HRESULT Resize(const RECT& rect) override;
    int Paint() override { return 1; }
    bool WantsHits() override { return true; }
    int GetFocusMode() override { return 0; }

    // The view tells its owner when its window goes.
    void ForgetView() { m_view = nullptr; }
    CPreviewHTMLView* GetView() const { return m_view; }
    const boost::shared_ptr<CPreviewHTMLDoc>& GetDocument() const { return m_document; }

private:
    INTERNAL_IFC::IPreviewHost* m_host;
    CPreviewHTMLView* m_view = nullptr;
    boost::shared_ptr<CPreviewHTMLDoc> m_document;
};

#pragma once
// The web browser object and its window: navigation, events to the host, scrolling, selection, printing.
#include "Objects.h"

namespace wb {

const UINT WM_WB_CONTINUE = WM_APP + 0x3A0;  // the current document reads on
const UINT_PTR kRetryTimer = 1;

class Browser final : public StubIWebBrowser2<>, public StubIOleObject<>, public IConnectionPointContainer {
public:
    Browser();
    ~Browser();
    HRESULT Create(HWND parent, const RECT& rect, UINT id, IOleClientSite* site);
    HWND Window() const { return m_window; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    WB_REFCOUNT
    WB_NO_TYPEINFO

    // IWebBrowser2 and its bases
    HRESULT STDMETHODCALLTYPE Navigate(BSTR url, VARIANT* flags, VARIANT* target, VARIANT* post,
                                       VARIANT* headers) override;
    HRESULT STDMETHODCALLTYPE Navigate2(VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT* post,
                                        VARIANT* headers) override;
    HRESULT STDMETHODCALLTYPE get_Document(IDispatch** p) override;
    HRESULT STDMETHODCALLTYPE get_ReadyState(READYSTATE* p) override;
    HRESULT STDMETHODCALLTYPE get_Busy(VARIANT_BOOL* p) override;
    HRESULT STDMETHODCALLTYPE get_LocationURL(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_LocationName(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_HWND(SHANDLE_PTR* p) override;
    HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* p) override;
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL v) override;
    HRESULT STDMETHODCALLTYPE put_Silent(VARIANT_BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE Refresh() override;
    HRESULT STDMETHODCALLTYPE QueryStatusWB(OLECMDID cmd, OLECMDF* status) override;
    HRESULT STDMETHODCALLTYPE ExecWB(OLECMDID cmd, OLECMDEXECOPT option, VARIANT* in, VARIANT* out) override;
    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
    HRESULT STDMETHODCALLTYPE Close(DWORD) override;
    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** out) override;

    // ---- used by the document and the window ----
    // A link's default action: local files and about:blank only, after the host's BeforeNavigate2.
    void FollowLink(const std::wstring& href);
    void DocumentReady(Document* document, bool navigated);
    void PostContinue();
    void RetryLater();
    IDocHostUIHandler* UiHandler() const { return m_uiHandler; }
    Document* Current() const { return m_document; }
    Layout* CurrentLayout();
    void UpdateScrollBars();
    void ScrollTo(int x, int y);
    void Repaint();
    // The width documents are laid out for: the client width, or 800 before the window has a size.
    int LayoutWidth() const;
    // The optical zoom in percent (10 to 1000).
    int Zoom() const { return m_zoom; }
    void SetZoom(int percent);
    bool PrintPreview();
    HRESULT Print(bool prompt);

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    HRESULT Go(const std::wstring& url, bool fromLink);
    bool FireBeforeNavigate(const std::wstring& url);
    void FireUrlEvent(DISPID id, const std::wstring& url);
    void ApplyHostInfo();
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    void OnScroll(int bar, WORD code);
    void OnKey(WPARAM key);
    void OnMouseDown(POINT p);
    void OnMouseMove(POINT p);
    void OnMouseUp(POINT p);
    void OnContextMenu(POINT screen);
    POINT ToDocument(POINT client) const;
    SIZE ClientSize() const;

    HWND m_window = nullptr;
    IOleClientSite* m_site = nullptr;
    IDocHostUIHandler* m_uiHandler = nullptr;
    Document* m_document = nullptr;
    ConnectionPoint m_events;
    DWORD m_hostFlags = 0;
    bool m_tracking = false;
    bool m_dragging = false;
    POINT m_downPoint = {0, 0};
    bool m_pendingNavigation = false;
    bool m_barsDirty = false;  // set by Repaint: the scroll bars follow the layout at the next paint
    int m_zoom = 100;          // optical zoom, percent: page pixels are drawn this much larger
};

}  // namespace wb

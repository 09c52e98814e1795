#pragma once
// Shows a file through the Windows preview handler registered for its type. The handler runs in its own
// process and is called from a thread of the controller's own; the UI thread waits for each call up to a time
// limit, answering its messages meanwhile, so a handler that hangs or dies costs the UI at most that long and
// the host view falls back to its next controller.
#include <afxwin.h>
#include <atlbase.h>
#include <shobjidl.h>
#include <functional>
#include <boost/shared_ptr.hpp>
#include "PreviewController.h"

class CPreviewShellThread;

class CPreviewShellController : public INTERNAL_IFC::IPreviewController {
public:
    // The longest a handler may take to be created, initialised and run, or to answer any other call.
    static constexpr DWORD kHandlerCallLimitMs = 5000;
    // The longest that unloading or releasing a handler already found hanging or gone may take.
    static constexpr DWORD kBrokenHandlerLimitMs = 1000;

    explicit CPreviewShellController(INTERNAL_IFC::IPreviewHost* host);
    ~CPreviewShellController() override;
    CPreviewShellController(const CPreviewShellController&) = delete;
    CPreviewShellController& operator=(const CPreviewShellController&) = delete;

    bool IsLoaded() override { return false; }
    HRESULT Unload(bool saveState) override;
    HRESULT Hide() override { return 0; }
    HRESULT Load(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, const CString& path) override;
    HRESULT SetFocus() override;
    HRESULT Resize(const RECT& rect) override;
    int Paint() override { return 1; }
    bool WantsHits() override { return false; }
    int GetFocusMode() override { return 2; }

    HRESULT LoadShellPreview(const CString& path);
    HRESULT FindPreviewHandlerClsid(const CString& extension, CString& clsid);
    HRESULT CreatePreviewHandler(const CString& path, const CString& clsid);
    HRESULT UnloadPreviewHandler();

private:
    // Runs one call into a handler on the handler thread under the time limit. A call that ran out of time
    // leaves its thread and handlers behind (never called again); one that found the handler's process gone
    // drops the handlers; both answer a failure.
    HRESULT CallHandler(DWORD limitMs, std::function<HRESULT()> call);
    // Releases a handler reference on the handler thread, where it belongs.
    void ReleaseHandler(CComPtr<IPreviewHandler>& handler, DWORD limitMs);
    void DropBrokenHandlers();
    void EmptyCache();

    boost::shared_ptr<CPreviewShellThread> m_thread;
    CString m_cachedClass;
    CComPtr<IPreviewHandler> m_cachedHandler;
    CComPtr<IPreviewHandler> m_activeHandler;
    INTERNAL_IFC::IPreviewHost* m_host;
    // Cleared by the destructor: a call that returns after the controller went away (the host view may
    // drop it while a handler call pumps messages) touches nothing of it.
    boost::shared_ptr<bool> m_alive;
    // A handler call is running: calls that arrive from the messages its wait answers are refused, except a
    // resize and a focus change, which are made once the running call returns.
    bool m_inCall = false;
    bool m_pendingResize = false;
    RECT m_pendingRect = {0, 0, 0, 0};
    bool m_pendingFocus = false;
};

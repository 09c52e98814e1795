/*
 * Finds the preview handler class for a file's extension, starts or reuses that handler,
 * initialises it with the file, gives it the host's window and runs it. Load leads to
 * LoadShellPreview, which calls FindPreviewHandlerClsid and CreatePreviewHandler before SetWindow
 * and DoPreview. These handler calls go through CallHandler, whose wait dispatches window
 * messages, so the controller can be destroyed before it returns; LoadShellPreview,
 * CreatePreviewHandler and UnloadPreviewHandler therefore test a copy of m_alive after such a
 * call. m_activeHandler is the handler in use; m_cachedHandler is a second reference that lets the
 * next file of the same class skip the creation.
 */
#include "PreviewShellController.h"
#include <propsys.h>
#include <shlwapi.h>
#include <boost/make_shared.hpp>
#include "ErrorReport.h"
#include "Logging.h"
#include "PreviewShellThread.h"
#include "ViewerStyleFile.h"
#include "AppMessages.h"
#include "shellfunc.h"

namespace {
// Kept as text because AssocQueryStringW takes the wanted interface as a string.
const wchar_t kPreviewHandlerIid[] = L"{8895B1C6-B41F-4C1C-A562-0D564250836F}";
// The answer when a handler offers neither stream, item nor file initialisation.
const HRESULT E_NO_INIT_INTERFACE = static_cast<HRESULT>(0x80040602);

boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>(GetLogger());
}

// The answers of a call whose handler can no longer be reached: its process ended or stopped answering.
bool IsHandlerGone(HRESULT hr)
{
    switch (hr) {
    case RPC_E_CALL_CANCELED:
    case RPC_E_DISCONNECTED:
    case RPC_E_SERVER_DIED:
    case RPC_E_SERVER_DIED_DNE:
    case RPC_E_CALL_REJECTED:
        return true;
    default:
        // Win32 codes arrive wrapped in an HRESULT: RPC_S_SERVER_UNAVAILABLE, 1722 or 0x6BA, is
        // seen here as 0x800706BA.
        return hr == HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE) || hr == HRESULT_FROM_WIN32(RPC_S_CALL_FAILED) ||
               hr == HRESULT_FROM_WIN32(RPC_S_CALL_FAILED_DNE);
    }
}

// Hides, without waiting for their answer, the windows that another process placed in the host window: a
// handler that hangs must not leave its window there, nor make the host wait when it sizes or closes it.
void HideForeignChildren(HWND host)
{
    if (!host)
        return;
    DWORD ours = GetCurrentProcessId();
    // Walks the direct children; windows of this process stay visible. The z-order is left alone,
    // so hiding a window does not disturb the walk along its siblings.
    for (HWND child = GetWindow(host, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        DWORD process = 0;
        GetWindowThreadProcessId(child, &process);
        if (process != ours)
            SetWindowPos(child, nullptr, 0, 0, 0, 0,
                         SWP_ASYNCWINDOWPOS | SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

HWND WindowOf(INTERNAL_IFC::IPreviewHost* host)
{
    CWnd* wnd = host ? host->GetWnd() : nullptr;
    return wnd ? wnd->GetSafeHwnd() : nullptr;
}
} // namespace

CPreviewShellController::CPreviewShellController(INTERNAL_IFC::IPreviewHost* host)
    : m_host(host),
      m_alive(boost::make_shared<bool>(true))
{
}

CPreviewShellController::~CPreviewShellController()
{
    // Inside a handler call (the host dropped the controller from a message that the wait answered) the
    // handler is not called again; the running call holds its own reference.
    if (!m_inCall) {
        // The active reference goes first, after the handler's own Unload, then the cached one.
        // The last line finds something to release only if unloading left the active pointer set.
        UnloadPreviewHandler();
        EmptyCache();
        ReleaseHandler(m_activeHandler, kBrokenHandlerLimitMs);
    } else {
        // Detach keeps the CComPtr destructors from calling Release on the UI thread.
        m_activeHandler.Detach();
        m_cachedHandler.Detach();
    }
    *m_alive = false;
}

HRESULT CPreviewShellController::CallHandler(DWORD limitMs, std::function<HRESULT()> call)
{
    if (m_inCall)
        return E_PENDING;
    // Created at the first call, and again at the first call after a thread was given up on.
    if (!m_thread)
        m_thread = boost::make_shared<CPreviewShellThread>();
    // Local copies outlive the members: the wait below may dispatch a message that destroys this
    // controller, and both the flag and the running thread object are still needed then.
    const boost::shared_ptr<bool> alive = m_alive;
    const boost::shared_ptr<CPreviewShellThread> thread = m_thread;
    bool expired = false;
    m_inCall = true;
    HRESULT hr = thread->Run(std::move(call), limitMs, &expired);
    if (!*alive)
        return RPC_E_CALL_CANCELED;
    // Cleared before the follow-ups below, because ReleaseHandler, Resize and SetFocus would
    // otherwise take themselves for nested calls and skip or postpone their work.
    m_inCall = false;
    // The unfinished call still uses a raw pointer to the handler. Detaching leaves the reference
    // count as it is, so the object is not released under that call.
    if (expired) {
        LogMessage(L"Preview handler did not answer in time");
        // The handlers belong to the thread still waiting for them; they are never touched again.
        m_activeHandler.Detach();
        m_cachedHandler.Detach();
        m_cachedClass = L"";
        // The local copy keeps the object until this method returns; its destructor then finds the
        // thread busy and does not wait. The next call starts a new thread.
        m_thread.reset();
        HideForeignChildren(WindowOf(m_host));
    } else if (IsHandlerGone(hr)) {
        LogMessage(L"Preview handler is gone");
        HideForeignChildren(WindowOf(m_host));
        DropBrokenHandlers();
    }
    // A resize that arrived while the handler was being created finds no active handler yet, so it
    // stays pending until a later call, such as the initialisation, returns. The flag is cleared
    // first because Resize comes back through CallHandler. The answers of these follow-ups do not
    // replace hr.
    if (m_pendingResize && m_activeHandler) {
        m_pendingResize = false;
        Resize(m_pendingRect);
    }
    if (m_pendingFocus && m_activeHandler) {
        m_pendingFocus = false;
        SetFocus();
    }
    return hr;
}

void CPreviewShellController::ReleaseHandler(CComPtr<IPreviewHandler>& handler, DWORD limitMs)
{
    if (!handler)
        return;
    // The caller's pointer is emptied before the wait, so code run by a dispatched message no
    // longer finds a handler that is being released.
    IPreviewHandler* raw = handler.Detach();
    if (m_inCall || !m_thread)
        return; // a handler of a thread given up on
    bool expired = false;
    // Run needs an HRESULT, so the count that Release returns is cast to one; nobody reads it.
    m_thread->Run([raw] { return static_cast<HRESULT>(raw->Release()); }, limitMs, &expired);
}

void CPreviewShellController::DropBrokenHandlers()
{
    m_cachedClass = L"";
    ReleaseHandler(m_activeHandler, kBrokenHandlerLimitMs);
    ReleaseHandler(m_cachedHandler, kBrokenHandlerLimitMs);
}

// Drops the cache's reference only: a handler that is also active lives on through
// m_activeHandler.
void CPreviewShellController::EmptyCache()
{
    m_cachedClass = L"";
    ReleaseHandler(m_cachedHandler, kHandlerCallLimitMs);
}

// The argument is ignored, and the handler's own failure to unload is not reported: outside a
// running call the answer is S_OK.
HRESULT CPreviewShellController::Unload(bool)
{
    if (m_inCall)
        return E_PENDING;
    UnloadPreviewHandler();
    EmptyCache();
    return S_OK;
}

HRESULT CPreviewShellController::SetFocus()
{
    if (m_inCall) {
        m_pendingFocus = true;
        return S_OK;
    }
    if (m_activeHandler) {
        // A raw pointer is captured, so destroying the closure on the other thread changes no
        // reference count; m_activeHandler's reference keeps the handler alive for the call.
        IPreviewHandler* handler = m_activeHandler;
        CallHandler(kHandlerCallLimitMs, [handler] { return handler->SetFocus(); });
    }
    return S_OK;
}

HRESULT CPreviewShellController::Resize(const RECT& rect)
{
    if (m_inCall) {
        m_pendingResize = true;
        // A later rectangle overwrites an earlier one, so several resizes during one call end in a
        // single SetRect with the last size.
        m_pendingRect = rect;
        return S_OK;
    }
    if (!m_activeHandler)
        return S_OK;
    IPreviewHandler* handler = m_activeHandler;
    // Copied because a call that exceeds its limit goes on running after the caller's rectangle
    // may be gone.
    const RECT copy = rect;
    return CallHandler(kHandlerCallLimitMs, [handler, copy] { return handler->SetRect(&copy); });
}

HRESULT CPreviewShellController::Load(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>&, const CString& path)
{
    if (m_inCall)
        return E_PENDING;
    HRESULT hr = S_OK;
    try {
        // The controller may no longer exist when this returns, so nothing below touches a member.
        hr = LoadShellPreview(path);
        ThrowIfFailed(hr, L"Loading shell preview", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CPreviewShellController::LoadShellPreview(const CString& path)
{
    HRESULT hr = S_OK;
    const boost::shared_ptr<bool> alive = m_alive;
    try {
        CWnd* wnd = m_host ? m_host->GetWnd() : nullptr;
        // Without a window nothing could be shown: a failure, so that the view tries its next controller.
        if (!wnd || !wnd->GetSafeHwnd())
            ThrowIfFailed(E_FAIL, L"Getting preview host window", __LINE__);

        CString extension;
        GetPathExtension(extension, path);
        CString clsid;
        hr = FindPreviewHandlerClsid(extension, clsid);
        if (FAILED(hr) || clsid.IsEmpty()) {
            LogMessage(CString(L"Preview handler not found for: ") + extension);
            // A query that succeeds without a class names no handler either.
            return FAILED(hr) ? hr : HRESULT_FROM_WIN32(ERROR_NO_ASSOCIATION);
        }

        const CString plain = StripLongPathPrefix(path);
        hr = CreatePreviewHandler(plain, clsid);
        if (!*alive)
            return RPC_E_CALL_CANCELED;
        ThrowIfFailed(hr, std::wstring(L"Loading preview item with handler: ") + static_cast<LPCWSTR>(clsid), __LINE__);

        // Redrawing is switched off on this handle until DoPreview has answered, which hides the
        // intermediate states of the window.
        const HWND window = wnd->GetSafeHwnd();
        IPreviewHandler* handler = m_activeHandler;
        ::SendMessageW(window, WM_SETREDRAW, FALSE, 0);
        HRESULT windowHr = S_OK;
        try {
            windowHr = CallHandler(kHandlerCallLimitMs, [handler, window] {
                // The handler starts with an empty rectangle; a resize message is posted to the
                // window once the preview runs.
                const RECT none = {0, 0, 0, 0};
                return handler->SetWindow(window, &none);
            });
            if (!*alive)
                return RPC_E_CALL_CANCELED;
            ThrowIfFailed(windowHr, L"Setting window for preview", __LINE__);
            // DoPreview comes after SetWindow because the handler draws into the window it was
            // given there.
            hr = CallHandler(kHandlerCallLimitMs, [handler] { return handler->DoPreview(); });
            if (!*alive)
                return RPC_E_CALL_CANCELED;
            ThrowIfFailed(hr, L"Running preview handler", __LINE__);
        } catch (...) {
            // A message dispatched during the wait may have destroyed the window, so the handle is
            // tested before redrawing is switched on again.
            if (::IsWindow(window))
                ::SendMessageW(window, WM_SETREDRAW, TRUE, 0);
            throw;
        }
        ::SendMessageW(window, WM_SETREDRAW, TRUE, 0);
        ::PostMessageW(window, WM_APP_PREVIEW_RESIZE, 0, 0);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CPreviewShellController::FindPreviewHandlerClsid(const CString& extension, CString& clsid)
{
    HRESULT hr = S_OK;
    try {
        wchar_t buffer[100] = {};
        // Counted in characters with the terminator; a class id in braces takes 39. When the query
        // fails, clsid keeps its former value.
        DWORD size = 100;
        // The extension is expected without its dot: "txt" is looked up as ".txt".
        const CString association = CString(L".") + extension;
        hr = AssocQueryStringW(0, ASSOCSTR_SHELLEXTENSION, association, kPreviewHandlerIid, buffer, &size);
        if (SUCCEEDED(hr))
            clsid = buffer;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CPreviewShellController::CreatePreviewHandler(const CString& path, const CString& clsid)
{
    HRESULT hr = S_OK;
    const boost::shared_ptr<bool> alive = m_alive;
    try {
        // Must precede the cache test. A cached handler has to be unloaded before it is
        // initialised with another file, and if this call finds it hanging or gone, the cache is
        // emptied and a new one is created below.
        UnloadPreviewHandler();
        if (!*alive)
            return RPC_E_CALL_CANCELED;
        if (m_cachedHandler && clsid == m_cachedClass) {
            m_activeHandler = m_cachedHandler;
        } else {
            CLSID classId = {};
            ThrowIfFailed(CLSIDFromString(clsid, &classId), L"Converting to GUID", __LINE__);
            // Filled on the handler thread; a creation that ran out of time leaves it there.
            const auto created = boost::make_shared<IPreviewHandler*>(nullptr);
            hr = CallHandler(kHandlerCallLimitMs, [classId, created] {
                return CoCreateInstance(classId, nullptr, CLSCTX_LOCAL_SERVER, IID_IPreviewHandler,
                                        reinterpret_cast<void**>(created.get()));
            });
            if (!*alive)
                return RPC_E_CALL_CANCELED;
            ThrowIfFailed(hr, L"Creating preview handler", __LINE__);
            // The former handler is dropped only now, so a class that merely fails to start leaves
            // it cached. EmptyCache also clears m_cachedClass, hence the assignment after it.
            EmptyCache();
            m_cachedClass = clsid;
            // Attach takes over the reference that CoCreateInstance returned without adding one;
            // the assignment to m_activeHandler adds the second.
            m_cachedHandler.Attach(*created);
            m_activeHandler = m_cachedHandler;
        }

        // The first initialisation the handler answers to, all on the handler thread.
        struct Outcome {
            int kind = 0; // 1 stream, 2 item, 3 file, 0 none of them
            // Kept apart from the call's result to tell a file that cannot be opened from a
            // handler that refuses it.
            HRESULT open = S_OK;
        };
        const auto outcome = boost::make_shared<Outcome>();
        IPreviewHandler* handler = m_activeHandler;
        // The closure owns its copy of the path, since the call may outlast this method.
        const std::wstring file = static_cast<LPCWSTR>(path);
        hr = CallHandler(kHandlerCallLimitMs, [handler, file, outcome]() -> HRESULT {
            CComPtr<IInitializeWithStream> withStream;
            // The first interface offered decides: if its Initialize fails, the next one is not
            // tried. One time limit covers the queries, the opening and the initialisation
            // together.
            if (SUCCEEDED(handler->QueryInterface(IID_IInitializeWithStream, reinterpret_cast<void**>(&withStream))) &&
                withStream) {
                outcome->kind = 1;
                CComPtr<IStream> stream;
                // While the handler holds the stream, other programs may read the file but not
                // open it for writing.
                outcome->open =
                    SHCreateStreamOnFileEx(file.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, 0, FALSE, nullptr, &stream);
                return FAILED(outcome->open) ? outcome->open : withStream->Initialize(stream, STGM_READ);
            }
            CComPtr<IInitializeWithItem> withItem;
            if (SUCCEEDED(handler->QueryInterface(IID_IInitializeWithItem, reinterpret_cast<void**>(&withItem))) &&
                withItem) {
                outcome->kind = 2;
                CComPtr<IShellItem> item;
                outcome->open =
                    SHCreateItemFromParsingName(file.c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(&item));
                return FAILED(outcome->open) ? outcome->open : withItem->Initialize(item, STGM_READ);
            }
            CComPtr<IInitializeWithFile> withFile;
            if (SUCCEEDED(handler->QueryInterface(IID_IInitializeWithFile, reinterpret_cast<void**>(&withFile))) &&
                withFile) {
                outcome->kind = 3;
                return withFile->Initialize(file.c_str(), STGM_READ);
            }
            // With kind still 0, this success ends in the default case below as
            // E_NO_INIT_INTERFACE.
            return S_OK;
        });
        if (!*alive)
            return RPC_E_CALL_CANCELED;
        // A call given up on is still running: what it wrote so far is not read.
        if (hr == RPC_E_CALL_CANCELED || IsHandlerGone(hr))
            ThrowIfFailed(hr, L"Initializing preview handler", __LINE__);
        switch (outcome->kind) {
        case 1:
            // Returned rather than thrown here; LoadShellPreview throws it with the handler's
            // class id in the message.
            if (FAILED(outcome->open))
                return outcome->open;
            ThrowIfFailed(hr, L"Initializing previewer with stream", __LINE__);
            break;
        case 2:
            ThrowIfFailed(outcome->open, L"Parsing preview item name", __LINE__);
            ThrowIfFailed(hr, L"Initializing previewer", __LINE__);
            break;
        case 3:
            ThrowIfFailed(hr, L"Initializing with file", __LINE__);
            break;
        default:
            ThrowIfFailed(E_NO_INIT_INTERFACE, L"Querying interfaces for handler", __LINE__);
        }
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CPreviewShellController::UnloadPreviewHandler()
{
    if (!m_activeHandler)
        return S_OK;
    const boost::shared_ptr<bool> alive = m_alive;
    IPreviewHandler* handler = m_activeHandler;
    // Both steps share one time limit. The answer to SetRect is ignored, so a handler that refuses
    // the empty rectangle is still unloaded.
    HRESULT hr = CallHandler(kHandlerCallLimitMs, [handler] {
        const RECT none = {0, 0, 0, 0};
        handler->SetRect(&none);
        return handler->Unload();
    });
    if (!*alive)
        return hr;
    // Does nothing after a timeout or a lost process, as CallHandler has emptied the pointer by
    // then. Otherwise the cached reference remains for the next file.
    ReleaseHandler(m_activeHandler, kBrokenHandlerLimitMs);
    return hr;
}

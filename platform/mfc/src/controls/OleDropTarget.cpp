// COleDropTarget: OLE's IDropTarget calls turned into the overridables of a window's drop target.
#include <afxole.h>

// Receives OLE's drag notifications for one window and passes them to overridables with client
// coordinates and a COleDataObject. Register ties the object to a window, and Revoke or the
// destructor ends that. During a drag, DragEnter stores a counted reference to the data object,
// DragOver reuses it, and DragLeave, Drop or Revoke releases it. The defaults refuse everything,
// so a derived class has to override at least OnDragOver and one of the drop methods to accept
// data.
IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

COleDropTarget::COleDropTarget() : m_hWnd(NULL), m_lpDataObject(NULL) { m_xDropTarget.m_pOuter = this; }

COleDropTarget::~COleDropTarget() {
    // OLE keeps a pointer to m_xDropTarget while the window is registered, so the registration
    // must end before the object does.
    if (m_hWnd != NULL) Revoke();
}

BOOL COleDropTarget::Register(CWnd* pWnd) {
    // One object serves one window at a time; a second Register fails until Revoke has been
    // called.
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL || m_hWnd != NULL) return FALSE;
    if (FAILED(::RegisterDragDrop(pWnd->m_hWnd, &m_xDropTarget))) return FALSE;
    // Stored only after success, so a non-NULL m_hWnd means that there is a registration to undo.
    m_hWnd = pWnd->m_hWnd;
    return TRUE;
}

void COleDropTarget::Revoke() {
    if (m_hWnd == NULL) return;
    ::RevokeDragDrop(m_hWnd);
    m_hWnd = NULL;
    // A drag may still be over the window at this point, in which case no DragLeave will come to
    // release its data object.
    if (m_lpDataObject != NULL) {
        m_lpDataObject->Release();
        m_lpDataObject = NULL;
    }
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
    // -1 means "not handled" and makes Drop go on to OnDrop; DROPEFFECT_NONE would instead be
    // taken as the final answer.
    return (DROPEFFECT)-1;
}
void COleDropTarget::OnDragLeave(CWnd*) {}
// Asked before OnDragEnter and OnDragOver. Returning an effect with DROPEFFECT_SCROLL set skips
// them for that call.
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }

LPUNKNOWN COleDropTarget::GetInterfaceHook(const void* iid) {
    if (iid == NULL) return NULL;
    const IID& riid = *static_cast<const IID*>(iid);
    if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(IDropTarget))) return &m_xDropTarget;
    return CCmdTarget::GetInterfaceHook(iid);
}

// OLE reports screen positions, while the overridables expect client ones: with the client area's
// corner at (100, 200), the point (130, 250) becomes (30, 50).
CPoint COleDropTarget::ClientPoint(POINTL pt) const {
    CPoint point(pt.x, pt.y);
    if (m_hWnd != NULL) ::ScreenToClient(m_hWnd, &point);
    return point;
}

namespace {
// The effect the user's keys ask for, kept to what the source allows.
DROPEFFECT Allowed(DROPEFFECT dropEffect, DWORD dwAllowed) {
    if ((dropEffect & ~DROPEFFECT_SCROLL) == DROPEFFECT_NONE) return dropEffect;
    // The scroll bit isn't one of the source's choices, so it is kept apart from the mask.
    // DROPEFFECT_MOVE against a source allowing only DROPEFFECT_COPY gives DROPEFFECT_NONE, while
    // a scroll bit set beside it would remain.
    return dropEffect & (dwAllowed | DROPEFFECT_SCROLL);
}
} // namespace

STDMETHODIMP COleDropTarget::XDropTarget::QueryInterface(REFIID riid, void** ppv) {
    return (HRESULT)m_pOuter->ExternalQueryInterface(&riid, ppv);
}
STDMETHODIMP_(ULONG) COleDropTarget::XDropTarget::AddRef() { return m_pOuter->ExternalAddRef(); }
STDMETHODIMP_(ULONG) COleDropTarget::XDropTarget::Release() { return m_pOuter->ExternalRelease(); }

// On entry *pdwEffect holds the effects the source allows and on return the one chosen, so it is
// read by Allowed before it is overwritten.
STDMETHODIMP COleDropTarget::XDropTarget::DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                                    DWORD* pdwEffect) {
    COleDropTarget* p = m_pOuter;
    if (pdwEffect == NULL) return E_INVALIDARG;
    // A reference left from an earlier drag is dropped before the new one is stored.
    if (p->m_lpDataObject != NULL) p->m_lpDataObject->Release();
    p->m_lpDataObject = pDataObj;
    if (pDataObj != NULL) pDataObj->AddRef();
    CWnd* pWnd = CWnd::FromHandle(p->m_hWnd);
    CPoint point = p->ClientPoint(pt);
    COleDataObject data;
    // FALSE makes the wrapper borrow the pointer, so its destructor doesn't release the reference
    // held in m_lpDataObject.
    data.Attach(pDataObj, FALSE);
    DROPEFFECT effect = p->OnDragScroll(pWnd, grfKeyState, point);
    if (!(effect & DROPEFFECT_SCROLL)) effect = p->OnDragEnter(pWnd, &data, grfKeyState, point);
    *pdwEffect = Allowed(effect, *pdwEffect);
    return S_OK;
}

STDMETHODIMP COleDropTarget::XDropTarget::DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
    COleDropTarget* p = m_pOuter;
    if (pdwEffect == NULL) return E_INVALIDARG;
    CWnd* pWnd = CWnd::FromHandle(p->m_hWnd);
    CPoint point = p->ClientPoint(pt);
    COleDataObject data;
    // OLE passes no data object with DragOver, which is why DragEnter keeps one.
    data.Attach(p->m_lpDataObject, FALSE);
    DROPEFFECT effect = p->OnDragScroll(pWnd, grfKeyState, point);
    if (!(effect & DROPEFFECT_SCROLL)) effect = p->OnDragOver(pWnd, &data, grfKeyState, point);
    *pdwEffect = Allowed(effect, *pdwEffect);
    return S_OK;
}

STDMETHODIMP COleDropTarget::XDropTarget::DragLeave() {
    COleDropTarget* p = m_pOuter;
    // The overridable runs before the reference is released, so the data object still exists
    // during it.
    p->OnDragLeave(CWnd::FromHandle(p->m_hWnd));
    if (p->m_lpDataObject != NULL) {
        p->m_lpDataObject->Release();
        p->m_lpDataObject = NULL;
    }
    return S_OK;
}

// Ends the drag in place of DragLeave, so OnDragLeave isn't called and the stored reference is
// released here.
STDMETHODIMP COleDropTarget::XDropTarget::Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                               DWORD* pdwEffect) {
    COleDropTarget* p = m_pOuter;
    if (pdwEffect == NULL) return E_INVALIDARG;
    CWnd* pWnd = CWnd::FromHandle(p->m_hWnd);
    CPoint point = p->ClientPoint(pt);
    COleDataObject data;
    data.Attach(pDataObj, FALSE);
    // the effect the last DragOver would answer is the default; OnDropEx may choose itself
    DROPEFFECT dropDefault = Allowed(p->OnDragOver(pWnd, &data, grfKeyState, point), *pdwEffect);
    // OnDropEx is asked even when the default effect is none, and gets the full set of allowed
    // effects.
    DROPEFFECT result = p->OnDropEx(pWnd, &data, dropDefault, *pdwEffect, point);
    if (result == (DROPEFFECT)-1) {
        // OnDrop runs only with a usable default effect. With DROPEFFECT_COPY as the default, TRUE
        // reports a copy to the source and FALSE reports DROPEFFECT_NONE.
        result = dropDefault != DROPEFFECT_NONE && p->OnDrop(pWnd, &data, dropDefault, point) ? dropDefault
                                                                                                : DROPEFFECT_NONE;
    }
    *pdwEffect = result;
    if (p->m_lpDataObject != NULL) {
        p->m_lpDataObject->Release();
        p->m_lpDataObject = NULL;
    }
    return S_OK;
}

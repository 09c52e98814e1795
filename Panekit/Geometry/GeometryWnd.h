#pragma once
// Turns a dialog or form view class T into a layout-managed window: the bindings are recorded when the window
// initialises, laid out on every size change, and a dialog cannot be sized below its initial size.
#include <afxwin.h>
#include <type_traits>
#include <utility>
#include "Geometry.h"

// The five layout hooks with their do-nothing defaults. Every class that is shown resizable declares them after
// its other virtual functions and calls AddControl from its own initialisation; only CGeometryWnd gives them effect.
// They take the access of the place where the macro stands, which stays in force for what follows.
#define GEOMETRY_LAYOUT_HOOKS()                                                                                   \
    virtual BOOL AddControl(UINT /*id*/, const Geometry::CConstraint& /*constraint*/, CWnd* /*parent*/)          \
    {                                                                                                            \
        return TRUE;                                                                                             \
    }                                                                                                            \
    virtual void RemoveControl(UINT /*id*/) {}                                                                   \
    virtual void SetMaxLayoutSize(SIZE /*size*/) {}                                                              \
    virtual void EnableLayout(BOOL /*enable*/) {}                                                                \
    virtual void RecalcLayout() {}

namespace Geometry {

// A constraint parsed from an anchor string, for AddControl calls.
inline CConstraint MakeConstraint(const wchar_t* anchor)
{
    CConstraint constraint = {};
    ParseConstraint(constraint, anchor);
    return constraint;
}

template <class T>
class CGeometryWnd : public T, public IGeometryWnd
{
public:
    // Runs T's own constructor with T's arguments.
    template <class... Args>
    explicit CGeometryWnd(Args&&... args)
        : T(std::forward<Args>(args)...), m_currentClient(), m_recordedClient(), m_recordedWindow(),
          m_maxLayoutSize(), m_layoutEnabled(true), m_lastSizeParam(0), m_lastSizeType(0)
    {
    }
    ~CGeometryWnd() override {}

    BOOL AddControl(UINT id, const CConstraint& constraint, CWnd* parent) override
    {
        m_bindings.AddOrReplace(id, constraint, parent);
        return TRUE;
    }
    void RemoveControl(UINT id) override { m_bindings.Remove(id); }
    void SetMaxLayoutSize(SIZE size) override { m_maxLayoutSize = size; }
    // Takes effect at the next size change; nothing is laid out at once.
    void EnableLayout(BOOL enable) override { m_layoutEnabled = enable != FALSE; }
    // One layout pass for the last size message.
    void RecalcLayout() override
    {
        if (IsFormView())
            RecalcFormLayout();
        else
            RecalcDialogLayout();
    }
    virtual void RemoveAllControls() { m_bindings.RemoveAll(); }

    const CResizeCtlList& GetBindings() const { return m_bindings; }
    SIZE GetMaxLayoutSize() const { return m_maxLayoutSize; }
    bool IsLayoutEnabled() const { return m_layoutEnabled; }

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        switch (message) {
        case WM_INITDIALOG:
            T::OnWndMsg(message, wParam, lParam, pResult);
            RecordInitialLayout();
            return TRUE;
        case WM_SIZE:
            m_lastSizeParam = lParam;
            m_lastSizeType = wParam;
            if (m_layoutEnabled)
                RecalcLayout();
            break;
        case WM_GETMINMAXINFO:
            if (!IsFormView())
                KeepInitialMinimum(reinterpret_cast<MINMAXINFO*>(lParam));
            break;
        default:
            break;
        }
        return T::OnWndMsg(message, wParam, lParam, pResult);
    }

protected:
    static constexpr bool IsFormView() { return !std::is_base_of<CDialog, T>::value; }
    static int Width(const RECT& rect) { return rect.right - rect.left; }
    static int Height(const RECT& rect) { return rect.bottom - rect.top; }

    void RecordInitialLayout()
    {
        ::GetWindowRect(this->m_hWnd, &m_recordedWindow);
        ::GetClientRect(this->m_hWnd, &m_recordedClient);
        m_currentClient = m_recordedClient;
        ApplyGroupBoxMarkers(this);
        m_bindings.RecordOriginalRects(this->m_hWnd);
    }

    void KeepInitialMinimum(MINMAXINFO* info)
    {
        if (Width(m_recordedWindow) > 0)
            info->ptMinTrackSize.x = Width(m_recordedWindow);
        if (Height(m_recordedClient) > 0)
            info->ptMinTrackSize.y = Height(m_recordedWindow);
    }

    SIZE NewSize() const { return SIZE{LOWORD(m_lastSizeParam), HIWORD(m_lastSizeParam)}; }
    SIZE RecordedSize() const { return SIZE{Width(m_recordedClient), Height(m_recordedClient)}; }

    // A size change before the layout is recorded (a dialog that restores its stored size in OnInitDialog)
    // lays nothing out: the controls are still where the template put them, and are recorded there.
    void RecalcDialogLayout()
    {
        if (m_lastSizeType == SIZE_MINIMIZED || !::IsWindow(this->m_hWnd) || Width(m_recordedClient) == 0)
            return;
        m_bindings.ApplyAll(this->m_hWnd, NewSize(), RecordedSize(), m_maxLayoutSize);
        ::GetClientRect(this->m_hWnd, &m_currentClient);
    }

    // A form view smaller than its recorded size keeps its controls in place (the view scrolls); one that
    // shrinks back after being larger is laid out once more, which puts them back.
    void RecalcFormLayout()
    {
        SIZE size = NewSize();
        SIZE recorded = RecordedSize();
        if (m_lastSizeType == SIZE_MINIMIZED || !::IsWindow(this->m_hWnd) || recorded.cx == 0 || size.cx == 0 ||
            size.cy == 0)
            return;
        if (size.cx > recorded.cx || Width(m_currentClient) > recorded.cx || size.cy > recorded.cy ||
            Height(m_currentClient) > recorded.cy)
            m_bindings.ApplyAll(this->m_hWnd, size, recorded, m_maxLayoutSize);
        ::GetClientRect(this->m_hWnd, &m_currentClient);
        m_currentClient.right = std::max(m_currentClient.right, m_recordedClient.right);
        m_currentClient.bottom = std::max(m_currentClient.bottom, m_recordedClient.bottom);
    }

    RECT m_currentClient;
    RECT m_recordedClient;
    // Screen coordinates.
    RECT m_recordedWindow;
    CResizeCtlList m_bindings;
    // Cap passed to each layout pass; 0 means none.
    SIZE m_maxLayoutSize;
    // When false, WM_SIZE only records its parameters.
    bool m_layoutEnabled;
    LPARAM m_lastSizeParam;
    WPARAM m_lastSizeType;
};

} // namespace Geometry

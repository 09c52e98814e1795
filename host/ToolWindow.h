#pragma once
// The host's tool windows (tasks, notifications, summary, PDF pages, preview): a window owned by the main
// window whose one child fills its client area. It deletes itself when its window goes.
#include <afxwin.h>

namespace HOST {

class CToolWindow : public CWnd {
public:
    // Makes the hidden window at area (screen coordinates) with its title.
    bool MakeToolWindow(CWnd* owner, const wchar_t* title, const CRect& area);

protected:
    // The window that fills the client area; null while there is none.
    virtual HWND FillingChild() const = 0;
    void PostNcDestroy() override { delete this; }
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

} // namespace HOST

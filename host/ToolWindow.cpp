/*
 * Creates the frame shared by the tool windows and keeps its one child stretched over the client
 * area whenever the size changes.
 */
#include "ToolWindow.h"

namespace HOST {

BEGIN_MESSAGE_MAP(CToolWindow, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

bool CToolWindow::MakeToolWindow(CWnd* owner, const wchar_t* title, const CRect& area)
{
    return CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW)), title,
                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, area, owner, 0) != FALSE;
}

void CToolWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // Sizes can come before the child exists.
    if (HWND child = FillingChild())
        ::MoveWindow(child, 0, 0, cx, cy, TRUE);
}

} // namespace HOST

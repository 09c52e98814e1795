#pragma once
// A visible top-level MFC window that hosts the controls under test; programs that link MFC include it.
#include <afxwin.h>

namespace TestSupport {

class CTestHostWnd : public CWnd {
public:
    CTestHostWnd(LPCTSTR title, HBRUSH background)
    {
        CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), background), title,
                 WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(40, 40, 680, 520), NULL, 0);
        ShowWindow(SW_SHOW);
        UpdateWindow();
    }
    ~CTestHostWnd() override { DestroyWindow(); }
};

} // namespace TestSupport

#pragma once
// A visible top-level CWnd that hosts the controls under test and records the commands it receives.
#include <afxwin.h>
#include <vector>

class CCtlTestHost : public CWnd {
public:
    CCtlTestHost() {
        CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1)),
                 _T("Controls test host"), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(40, 40, 680, 520), NULL, 0);
        ShowWindow(SW_SHOW);
        UpdateWindow();
    }
    ~CCtlTestHost() override { DestroyWindow(); }

    std::vector<UINT> m_commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (lParam == 0) m_commands.push_back(LOWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

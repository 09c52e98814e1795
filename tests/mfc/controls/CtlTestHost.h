#pragma once
// A visible top-level CWnd that hosts the controls under test and records the commands it receives.
#include <afxwin.h>
#include <vector>
#include "TestHost.h"

class CCtlTestHost : public TestSupport::CTestHostWnd {
public:
    CCtlTestHost() : CTestHostWnd(_T("Controls test host"), (HBRUSH)(COLOR_WINDOW + 1)) {}

    std::vector<UINT> m_commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (lParam == 0) m_commands.push_back(LOWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

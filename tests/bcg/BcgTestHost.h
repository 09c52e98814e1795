#pragma once
// A visible top-level MFC window hosting the controls under test; it records the commands it receives
// and answers the update requests of two toolbar commands.
#include <BCGCBProInc.h>
#include <vector>
#include "BcgTestIds.h"
#include "TestHost.h"
#include "TestSupport.h"

class CBcgTestHost : public TestSupport::CTestHostWnd {
public:
    CBcgTestHost() : CTestHostWnd(_T("BCG test host"), (HBRUSH)(COLOR_BTNFACE + 1)) {}

    struct Command {
        UINT id;
        UINT code;
        HWND from;
    };
    std::vector<Command> m_commands;
    int m_nRun = 0;
    BOOL m_bStopEnabled = FALSE;
    int CountOf(UINT id, UINT code) const {
        int n = 0;
        for (auto& c : m_commands) n += c.id == id && c.code == code;
        return n;
    }

protected:
    // Commands and control notifications that reach the host's own routing (a notification that its
    // control consumed through reflection does not).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        if (pExtra == NULL && pHandlerInfo == NULL && nCode != (int)CN_UPDATE_COMMAND_UI)
            m_commands.push_back({nID, (UINT)nCode, NULL});
        return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    afx_msg void OnRun() { ++m_nRun; }
    afx_msg void OnUpdateRun(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
    afx_msg void OnUpdateStop(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bStopEnabled); }
    afx_msg void OnStop() {}
    DECLARE_MESSAGE_MAP()
};

// Loads the test resource DLL once and puts it into MFC's resource chain.
HMODULE LoadBcgTestResources();
// Counts pixels of img inside rc whose colour is within tolerance of clr.
int CountColor(const TestSupport::Image& img, const RECT& rc, COLORREF clr, int tolerance = 40);

// Commands sent to a frame go to the active view, then its document, then the frame; the first with a
// handler takes the command, and the first with an update handler sets the CCmdUI state.
#include "DocviewFixture.h"

using namespace DocviewTest;

namespace CommandRoutingTestCases {

enum : UINT {
    kViewOnly = 40200, kDocOnly, kFrameOnly, kDocAndFrame, kViewAndDoc, kNobody,
    kUiDocAndFrame,   // update handlers in the document (disables) and the frame (enables), command in the frame
    kUiFrameOnly      // update and command handler in the frame
};

class CRouteDoc : public CDocument {
    DECLARE_DYNCREATE(CRouteDoc)
protected:
    void OnDocOnly() { Log().push_back("doc"); }
    void OnDocAndFrame() { Log().push_back("doc"); }
    void OnViewAndDoc() { Log().push_back("doc"); }
    void OnUpdateUiDocAndFrame(CCmdUI* pCmdUI) {
        Log().push_back("doc ui");
        pCmdUI->Enable(FALSE);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteDoc, CDocument)
BEGIN_MESSAGE_MAP(CRouteDoc, CDocument)
    ON_COMMAND(kDocOnly, OnDocOnly)
    ON_COMMAND(kDocAndFrame, OnDocAndFrame)
    ON_COMMAND(kViewAndDoc, OnViewAndDoc)
    ON_UPDATE_COMMAND_UI(kUiDocAndFrame, OnUpdateUiDocAndFrame)
END_MESSAGE_MAP()

class CRouteView : public CView {
    DECLARE_DYNCREATE(CRouteView)
public:
    void OnDraw(CDC*) override {}
protected:
    void OnViewOnly() { Log().push_back("view"); }
    void OnViewAndDoc() { Log().push_back("view"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteView, CView)
BEGIN_MESSAGE_MAP(CRouteView, CView)
    ON_COMMAND(kViewOnly, OnViewOnly)
    ON_COMMAND(kViewAndDoc, OnViewAndDoc)
END_MESSAGE_MAP()

class CRouteFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CRouteFrame)
protected:
    void OnFrameOnly() { Log().push_back("frame"); }
    void OnDocAndFrame() { Log().push_back("frame"); }
    void OnUiCommand() { Log().push_back("frame"); }
    void OnUpdateUi(CCmdUI* pCmdUI) {
        Log().push_back("frame ui");
        pCmdUI->Enable(TRUE);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CRouteFrame, CFrameWnd)
    ON_COMMAND(kFrameOnly, OnFrameOnly)
    ON_COMMAND(kDocAndFrame, OnDocAndFrame)
    ON_COMMAND(kUiDocAndFrame, OnUiCommand)
    ON_COMMAND(kUiFrameOnly, OnUiCommand)
    ON_UPDATE_COMMAND_UI(kUiDocAndFrame, OnUpdateUi)
    ON_UPDATE_COMMAND_UI(kUiFrameOnly, OnUpdateUi)
END_MESSAGE_MAP()

// A document, a frame made as a child of the host with the document's view in it.
struct RoutedFrame {
    CRouteDoc* pDoc = nullptr;
    CRouteFrame* pFrame = nullptr;
    explicit RoutedFrame(CWnd* pParent) {
        pDoc = new CRouteDoc;
        CCreateContext context;
        context.m_pCurrentDoc = pDoc;
        context.m_pNewViewClass = RUNTIME_CLASS(CRouteView);
        pFrame = new CRouteFrame;
        EXPECT_TRUE(pFrame->Create(NULL, _T("routed"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), pParent, NULL, 0,
                                   &context));
        pFrame->InitialUpdateFrame(pDoc, TRUE);
    }
    ~RoutedFrame() { pFrame->DestroyWindow(); }
};

} // namespace CommandRoutingTestCases
using namespace CommandRoutingTestCases;

struct RouteCase {
    UINT nID;
    std::vector<std::string> handled;
};

TEST(CommandRouting, CommandGoesToFirstHandlerOfViewDocumentFrame) {
    HostWindow host;
    RoutedFrame routed(host.wnd());
    ASSERT_NE(routed.pFrame->GetActiveView(), nullptr);
    const RouteCase cases[] = {
        {kViewOnly, {"view"}},   {kDocOnly, {"doc"}},     {kFrameOnly, {"frame"}},
        {kDocAndFrame, {"doc"}}, {kViewAndDoc, {"view"}}, {kNobody, {}},
        // The command's state is asked first; a command disabled by the first update handler does not run.
        {kUiFrameOnly, {"frame ui", "frame"}},
        {kUiDocAndFrame, {"doc ui"}},
    };
    for (const RouteCase& c : cases) {
        Log().clear();
        ::SendMessage(routed.pFrame->m_hWnd, WM_COMMAND, MAKEWPARAM(c.nID, 0), 0);
        EXPECT_EQ(Log(), c.handled) << "command " << c.nID;
    }
}

TEST(CommandRouting, UpdateStateComesFromFirstUpdateHandler) {
    HostWindow host;
    RoutedFrame routed(host.wnd());
    struct UiCase {
        UINT nID;
        BOOL bEnabled;
        std::vector<std::string> asked;
    };
    const UiCase cases[] = {
        {kUiDocAndFrame, FALSE, {"doc ui"}},   // the document answers before the frame
        {kUiFrameOnly, TRUE, {"frame ui"}},
        {kViewOnly, TRUE, {}},               // a command handler without update handler stays enabled
        {kNobody, FALSE, {}},                // no handler at all: disabled
    };
    for (const UiCase& c : cases) {
        Log().clear();
        CTestCmdUI ui;
        ui.m_nID = c.nID;
        ui.DoUpdate(routed.pFrame, TRUE);
        EXPECT_EQ(ui.m_bEnabled, c.bEnabled) << "command " << c.nID;
        EXPECT_EQ(Log(), c.asked) << "command " << c.nID;
    }
}

// Print belongs to the views that map it: a view that does not leaves the command to its document and frame,
// and shows it disabled when nobody handles it.
TEST(CommandRouting, ViewsThatDoNotPrintLeavePrintToTheDocumentAndFrame) {
    HostWindow host;
    RoutedFrame routed(host.wnd());
    CView* pView = routed.pFrame->GetActiveView();
    ASSERT_NE(pView, nullptr);
    EXPECT_FALSE(pView->OnCmdMsg(ID_FILE_PRINT, CN_COMMAND, NULL, NULL));
    CTestCmdUI ui;
    ui.m_nID = ID_FILE_PRINT;
    ui.DoUpdate(routed.pFrame, TRUE);
    EXPECT_FALSE(ui.m_bEnabled);
}

// The viewer control in a real host frame: its panes, each host message and its effect on the document and
// the text view, the commands it greys, and the factories' failure paths.
#include "ViewerCtrlFixture.h"
#include <afxres.h>
#include "FileViewerDocTemplate.h"
#include "FileViewerOuterView.h"

using namespace VIEWERTEST;

namespace {

class FileViewerCtrlTest : public ViewerCtrlFixture {
protected:
    void SetUp() override
    {
        ViewerCtrlFixture::SetUp();
        Search(L"apple");
        MakeCurrent(L"a.txt");
    }
};

// The text of a.txt: "red apple\nno fruit here\ngreen apple pie\n"; its hits start at 4 and 30.
const int64_t FIRST_HIT = 4, SECOND_HIT = 30;

size_t ThreadWindowCount()
{
    size_t count = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND, LPARAM counter) -> BOOL {
            ++*reinterpret_cast<size_t*>(counter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

class CRecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL on = TRUE) override
    {
        enabled = on;
        ++calls;
    }
    BOOL enabled = TRUE;
    int calls = 0;
};

TEST_F(FileViewerCtrlTest, PanesStandInTheirSplittersAndTheFindBarRowFitsItsForm)
{
    CFileViewerCtrl* control = MakeControl();
    ASSERT_NE(nullptr, control);
    EXPECT_EQ(1, control->GetDlgCtrlID());
    EXPECT_TRUE(control->GetStyle() & WS_CLIPCHILDREN);
    ASSERT_NE(nullptr, Find());
    ASSERT_NE(nullptr, Text());
    ASSERT_NE(nullptr, control->GetLocationView());
    EXPECT_TRUE(Text()->HasEditor());
    // The host offers IFileViewerApp2: the current result is shown at once.
    EXPECT_TRUE(ShownName().Right(5) == L"a.txt") << CStringA(ShownName()).GetString();
    EXPECT_EQ(40, Text()->GetTextLength());
    int height = 0, minimum = 0;
    control->GetMainSplitter()->GetRowInfo(0, height, minimum);
    EXPECT_EQ(Find()->GetTotalSize().cy, height);
    EXPECT_EQ(height, minimum);
    CRect findRect;
    Find()->GetClientRect(&findRect);
    EXPECT_EQ(height, findRect.Height());
    // WM_SIZE: the main splitter covers the control.
    control->SetWindowPos(nullptr, 0, 0, 700, 300, SWP_NOMOVE | SWP_NOZORDER);
    CRect split;
    control->GetMainSplitter()->GetWindowRect(&split);
    control->ScreenToClient(&split);
    EXPECT_EQ(CRect(0, 0, 700, 300), split);
    TestSupport::SaveWindowPng(m_frame->GetSafeHwnd(), TestSupport::PngPath(L"viewer_ctrl_a_txt.png"));
}

TEST_F(FileViewerCtrlTest, PlainHostWithBothListsWaitsToBeTold)
{
    CPlainApp plain(m_app.get());
    plain.current = m_historyApp->GetCurrentItem();
    MakeControl(&plain);
    EXPECT_FALSE(Doc()->GetShownItem());
    m_control->SendMessage(WM_APP_RESULTS_RESET);
    EXPECT_EQ(plain.current, Doc()->GetShownItem());
    // The short form has no lists: it opens the item at once.
    std::unique_ptr<CWnd> shortForm(PANEKIT::CreateFileViewerCtrl(m_frame, &plain));
    auto* control = dynamic_cast<CFileViewerCtrl*>(shortForm.get());
    ASSERT_NE(nullptr, control);
    EXPECT_EQ(plain.current, control->m_document->GetShownItem());
    EXPECT_EQ(nullptr, control->m_document->GetFileListDocument());
    control->DestroyWindow();
}

TEST_F(FileViewerCtrlTest, ReloadMessages)
{
    MakeControl();
    auto shown = Doc()->GetShownItem();
    Text()->SendEditor(SCI_SETSEL, 12, 12);
    // The same item: the results messages refresh only the find bar, the text stays where it is.
    for (UINT message : {UINT(WM_APP_RESULTS_RESET), UINT(WM_APP_CURRENT_ITEMS_CHANGED)}) {
        EXPECT_EQ(1, m_control->SendMessage(message));
        EXPECT_EQ(shown, Doc()->GetShownItem());
        EXPECT_EQ(12, SelectionStart());
    }
    // Reload re-opens it even so, and shows the first hit.
    EXPECT_EQ(1, m_control->SendMessage(WM_APP_RELOAD_ITEM));
    EXPECT_EQ(FIRST_HIT, SelectionStart());
    // A new current item is taken by the results messages.
    MakeCurrent(L"b.txt");
    m_control->SendMessage(WM_APP_CURRENT_ITEMS_CHANGED);
    EXPECT_TRUE(ShownName().Right(5) == L"b.txt");
}

TEST_F(FileViewerCtrlTest, ASavedViewStateIsKeptAcrossAReload)
{
    MakeControl();
    Text()->SendEditor(SCI_SETSEL, 24, 29);
    EXPECT_EQ(1, m_control->SendMessage(WM_APP_SAVE_VIEWER_STATE));
    m_control->SendMessage(WM_APP_RELOAD_ITEM);
    EXPECT_EQ(24, SelectionStart());
}

TEST_F(FileViewerCtrlTest, GoToLine)
{
    MakeControl();
    m_frame->SetActiveView(nullptr);
    m_control->SendMessage(WM_APP_GOTO_LINE, WPARAM(-1));
    EXPECT_EQ(FIRST_HIT, SelectionStart());
    EXPECT_EQ(nullptr, m_frame->GetActiveView());
    m_control->SendMessage(WM_APP_GOTO_LINE, 0);
    EXPECT_EQ(Text(), m_frame->GetActiveView());
}

TEST_F(FileViewerCtrlTest, PaneActivateFocusesTheTextAndSyncsTheFindBar)
{
    MakeControl();
    m_frame->SetForegroundWindow();
    m_frame->SetActiveWindow();
    Find()->SearchCombo().SetFocus();
    m_control->SendMessage(WM_APP_GOTO_LINE, WPARAM(-1));
    // wParam 0: the caret stays, the focus goes to the editor.
    m_control->SendMessage(WM_APP_PANE_ACTIVATE, 0);
    EXPECT_EQ(FIRST_HIT, SelectionStart());
    EXPECT_EQ(Text()->GetEditorWindow(), ::GetFocus());
    // wParam 1: on to the next hit as well.
    m_control->SendMessage(WM_APP_PANE_ACTIVATE, 1);
    EXPECT_EQ(SECOND_HIT, SelectionStart());
    // The host keeps a viewer search: the find bar takes its text and type.
    m_host->SetViewerSearch(boost::make_shared<CKeptSearch>(L"pie", 1));
    m_control->SendMessage(WM_APP_PANE_ACTIVATE, 0);
    CString text;
    Find()->SearchCombo().GetWindowText(text);
    EXPECT_STREQ(L"pie", text.GetString());
    EXPECT_EQ(1, Find()->TypeCombo().GetSelectedType());
    // The wrap follows the host's setting.
    m_config->SetBool(L"Options", L"ViewerWordWrap", true);
    m_control->SendMessage(WM_APP_PANE_ACTIVATE, 0);
    EXPECT_NE(SC_WRAP_NONE, Text()->SendEditor(SCI_GETWRAPMODE));
}

TEST_F(FileViewerCtrlTest, WordWrapAndSettingsMessages)
{
    MakeControl();
    m_config->SetBool(L"Options", L"ViewerWordWrap", true);
    EXPECT_EQ(1, m_control->SendMessage(WM_APP_WORD_WRAP_CHANGED));
    EXPECT_NE(SC_WRAP_NONE, Text()->SendEditor(SCI_GETWRAPMODE));
    m_config->SetBool(L"Options", L"ViewerWordWrap", false);
    m_control->SendMessage(WM_APP_WORD_WRAP_CHANGED);
    EXPECT_EQ(SC_WRAP_NONE, Text()->SendEditor(SCI_GETWRAPMODE));
    // Settings: nothing happens while the shown item is still the host's current one.
    auto shown = Doc()->GetShownItem();
    EXPECT_EQ(1, m_control->SendMessage(WM_APP_SETTINGS_CHANGED));
    EXPECT_EQ(shown, Doc()->GetShownItem());
}

TEST_F(FileViewerCtrlTest, SaveSaveAsAndPrintAreGreyedAndOpenIsLeftAlone)
{
    MakeControl();
    for (UINT id : {UINT(ID_FILE_SAVE), UINT(ID_FILE_SAVE_AS), UINT(ID_FILE_PRINT)}) {
        CRecordingCmdUI state;
        state.m_nID = id;
        EXPECT_TRUE(m_control->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr)) << id;
        EXPECT_FALSE(state.enabled) << id;
    }
    CRecordingCmdUI open;
    open.m_nID = ID_FILE_OPEN;
    EXPECT_TRUE(m_control->OnCmdMsg(ID_FILE_OPEN, CN_UPDATE_COMMAND_UI, &open, nullptr));
    EXPECT_EQ(0, open.calls);
}

// A factory whose window cannot be made returns null and leaves no window, document or control behind.
TEST_F(FileViewerCtrlTest, FactoryWhoseWindowFailsLeavesNothingBehind)
{
    CWnd gone;
    HWND dead = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(dead);
    gone.m_hWnd = dead;
    const long documents = CFileViewerDoc::LiveCount(), controls = CFileViewerCtrl::LiveCount();
    const size_t windows = ThreadWindowCount();
    EXPECT_EQ(nullptr, PANEKIT::CreateFileViewerCtrl(&gone, m_historyApp.get(), m_host.get(), m_host.get(), true));
    EXPECT_EQ(nullptr, PANEKIT::CreateFileViewerCtrl(&gone, m_historyApp.get()));
    gone.m_hWnd = nullptr;
    EXPECT_EQ(documents, CFileViewerDoc::LiveCount());
    EXPECT_EQ(controls, CFileViewerCtrl::LiveCount());
    EXPECT_EQ(windows, ThreadWindowCount());
}

TEST_F(FileViewerCtrlTest, FrameFactoryShowsTheCurrentItemInAFrameOfItsOwn)
{
    CFrameWnd* frame = PANEKIT::CreateFileViewerFrame(m_frame, m_historyApp.get());
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(m_frame, frame->GetParent());
    auto* doc = dynamic_cast<CFileViewerDoc*>(frame->GetActiveDocument());
    ASSERT_NE(nullptr, doc);
    // The temporary template is gone and the document left it first.
    EXPECT_EQ(nullptr, doc->GetDocTemplate());
    EXPECT_EQ(m_historyApp->GetCurrentItem(), doc->GetShownItem());
    // The frame's first update reached the panes of the control its view made, once.
    auto* outer = dynamic_cast<CFileViewerOuterView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(nullptr, outer);
    ASSERT_NE(nullptr, outer->GetViewerCtrl());
    CFileViewerFind* find = outer->GetViewerCtrl()->GetFindBar();
    ASSERT_NE(nullptr, find);
    EXPECT_EQ(3, find->TypeCombo().GetCount());
    EXPECT_NE(nullptr, find->KeywordButton());
    const long documents = CFileViewerDoc::LiveCount();
    frame->DestroyWindow();
    EXPECT_EQ(documents - 1, CFileViewerDoc::LiveCount());
}

// A frame factory whose frame cannot be made returns null and keeps no document.
TEST_F(FileViewerCtrlTest, FrameFactoryWhoseFrameFailsLeavesNoDocument)
{
    CWnd gone;
    HWND dead = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(dead);
    gone.m_hWnd = dead;
    const long documents = CFileViewerDoc::LiveCount();
    TestSupport::ModalDriver driver;
    driver.Expect(L"#32770", TestSupport::ModalDriver::Press(IDOK));
    EXPECT_EQ(nullptr, PANEKIT::CreateFileViewerFrame(&gone, m_historyApp.get()));
    gone.m_hWnd = nullptr;
    EXPECT_EQ(documents, CFileViewerDoc::LiveCount());
}

// A frame view that holds nothing, for the template's own frame.
class CPlainPaneView : public CView {
    DECLARE_DYNCREATE(CPlainPaneView)
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CPlainPaneView, CView)

TEST_F(FileViewerCtrlTest, TemplateWithAndWithoutApplication)
{
    {
        CFileViewerDocTemplate plain(RUNTIME_CLASS(CFileViewerDoc), RUNTIME_CLASS(CFrameWnd),
                                     RUNTIME_CLASS(CPlainPaneView));
        std::unique_ptr<CDocument> doc(plain.CreateNewDocument());
        auto* viewer = dynamic_cast<CFileViewerDoc*>(doc.get());
        ASSERT_NE(nullptr, viewer);
        EXPECT_EQ(nullptr, viewer->m_app);
        EXPECT_FALSE(viewer->GetShownItem());
        plain.RemoveDocument(doc.get());
    }
    CFileViewerDocTemplate withApp(RUNTIME_CLASS(CFileViewerDoc), RUNTIME_CLASS(CFrameWnd),
                                   RUNTIME_CLASS(CPlainPaneView));
    CFrameWnd* frame = withApp.CreateDocViewFrame(m_frame, m_historyApp.get(), TRUE);
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(m_frame, frame->GetParent());
    auto* doc = dynamic_cast<CFileViewerDoc*>(frame->GetActiveDocument());
    ASSERT_NE(nullptr, doc);
    EXPECT_EQ(m_historyApp.get(), doc->m_app);
    EXPECT_EQ(nullptr, doc->m_listDocument);
    EXPECT_EQ(m_historyApp->GetCurrentItem(), doc->GetShownItem());
    frame->DestroyWindow();
}

} // namespace

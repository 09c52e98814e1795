// The text view over a real viewer document: the shown result's hits styled in the editor, next hit with
// wrap-around, the view state, selected texts, the editor kept or made anew on reload, and the missing editor.
#include "ViewerTestFixture.h"
#include <afxpriv.h>
#include <BCGCBProInc.h>
#include <fstream>
#include <sstream>
#include "ClipboardTestUtil.h"
#include "FileViewerView.h"
#include "SampleFiles.h"
#include "ViewerCommands.h"
#include "TestSupport.h"

using namespace VIEWERTEST;
using TestSupport::ModalDriver;
using TestSupport::SeenWindow;

namespace {

class FileViewerViewTest : public ViewerFixture {
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        m_parent = CreateWindowExW(0, L"STATIC", L"Viewer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 360, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_parent);
        Search(L"apple");
        Show(L"a.txt");
        m_doc = MakeDoc();
        ASSERT_EQ(S_OK, m_doc->OpenCurrentItem(false));
    }
    void TearDown() override
    {
        if (m_view && ::IsWindow(m_view->GetSafeHwnd()))
            m_view->DestroyWindow();
        DestroyWindow(m_parent);
        m_doc.reset();
        ViewerFixture::TearDown();
    }
    CFileViewerView* MakeView()
    {
        m_view = new CFileViewerView();
        m_doc->AddView(m_view);
        CRect rect(0, 0, 620, 320);
        EXPECT_TRUE(m_view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, rect, CWnd::FromHandle(m_parent),
                                   AFX_IDW_PANE_FIRST, nullptr));
        m_view->SendMessage(WM_INITIALUPDATE);
        return m_view;
    }
    int StyleAt(int64_t position) { return static_cast<int>(m_view->SendEditor(SCI_GETSTYLEAT, position) & 0xFF); }
    // Paints the editor until it styled everything it shows.
    void Paint()
    {
        ::UpdateWindow(m_view->GetEditorWindow());
        TestSupport::PumpFor(50);
    }

    HWND m_parent = nullptr;
    std::unique_ptr<CFileViewerDoc> m_doc;
    CFileViewerView* m_view = nullptr;
};

TEST_F(FileViewerViewTest, HitsOfTheShownResultAreStyledAndVisited)
{
    CFileViewerView* view = MakeView();
    ASSERT_TRUE(view->HasEditor());
    ASSERT_EQ(900, ::GetDlgCtrlID(view->GetEditorWindow()));
    Paint();
    // "red apple\nno fruit here\ngreen apple pie\n": the hit lines take the line colour, the hits a hit style.
    int hit = StyleAt(4);
    EXPECT_TRUE(hit == VIEWER_STYLE::STYLE_PRIMARY_HIT || hit >= VIEWER_STYLE::STYLE_FIRST_TERM) << hit;
    EXPECT_EQ(hit, StyleAt(8));
    EXPECT_EQ(VIEWER_STYLE::STYLE_PRIMARY_LINE, StyleAt(0));
    EXPECT_EQ(VIEWER_STYLE::STYLE_PLAIN, StyleAt(12));
    EXPECT_EQ(hit, StyleAt(24 + 6));

    const struct {
        bool forward;
        int64_t start, end;
    } steps[] = {{true, 4, 9}, {true, 30, 35}, {true, 4, 9}, {false, 30, 35}, {false, 4, 9}};
    for (const auto& s : steps) {
        view->GoToNextHit(s.forward);
        EXPECT_EQ(s.start, view->SendEditor(SCI_GETSELECTIONSTART));
        EXPECT_EQ(s.end, view->SendEditor(SCI_GETSELECTIONEND));
    }
    EXPECT_EQ(1, view->GetCaretLine());
    EXPECT_STREQ(L"apple", view->GetSelectedText(false, false).GetString());

    // Secondary hits hidden and shown again through the document: the primary ones stay.
    m_doc->ShowSecondaryHits(false);
    view->GoToNextHit(true);
    EXPECT_EQ(30, view->SendEditor(SCI_GETSELECTIONSTART));
    EXPECT_EQ(3, view->GetCaretLine());
}

TEST_F(FileViewerViewTest, SelectingOneWordMarksItsOccurrencesAndTheStateComesBack)
{
    CFileViewerView* view = MakeView();
    Paint();
    view->SendEditor(SCI_SETSEL, 0, 3); // "red"
    Paint();
    EXPECT_STREQ("red", view->GetMarkedWord().GetString());
    view->SendEditor(SCI_SETSEL, 4, 7); // part of a word: nothing is marked
    Paint();
    EXPECT_STREQ("", view->GetMarkedWord().GetString());
    view->SendEditor(SCI_SETSEL, 4, 9); // "apple": its other occurrence gets the box
    Paint();
    EXPECT_STREQ("apple", view->GetMarkedWord().GetString());
    EXPECT_EQ(1, view->SendEditor(SCI_INDICATORVALUEAT, VIEWER_STYLE::INDICATOR_MARKED_WORD, 31));

    boost::shared_ptr<INTERNAL_IFC::IUnknownIfc> state;
    view->SaveViewState(&state);
    view->SendEditor(SCI_SETSEL, 10, 12);
    view->Styler().SetMarkedWord("");
    ASSERT_TRUE(view->RestoreViewState(state));
    EXPECT_EQ(4, view->SendEditor(SCI_GETSELECTIONSTART));
    EXPECT_EQ(9, view->SendEditor(SCI_GETSELECTIONEND));
    EXPECT_STREQ("apple", view->GetMarkedWord().GetString());
    // A state of another kind, or one whose first line is negative, is refused and changes nothing.
    EXPECT_FALSE(view->RestoreViewState(boost::make_shared<CFakeViewState>(3)));
    auto negative = boost::make_shared<CFileViewerView::CViewState>();
    EXPECT_FALSE(view->RestoreViewState(negative));
    EXPECT_EQ(4, view->SendEditor(SCI_GETSELECTIONSTART));
}

// A restored state has the saved selection in its direction (anchor and caret) and the saved marked word with
// its boxes, also after the editor reported the selection change.
TEST_F(FileViewerViewTest, RestoredStateKeepsTheSelectionsDirectionAndTheMarkedWord)
{
    CFileViewerView* view = MakeView();
    const struct {
        int anchor, caret;
    } cases[] = {{4, 9}, {9, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anchor);
        view->SendEditor(SCI_SETSEL, c.anchor, c.caret); // "apple"
        Paint();
        ASSERT_STREQ("apple", view->GetMarkedWord().GetString());
        boost::shared_ptr<INTERNAL_IFC::IUnknownIfc> state;
        view->SaveViewState(&state);
        view->SendEditor(SCI_SETSEL, 14, 14);
        Paint();
        ASSERT_STREQ("", view->GetMarkedWord().GetString());
        ASSERT_TRUE(view->RestoreViewState(state));
        Paint();
        EXPECT_EQ(c.anchor, view->SendEditor(SCI_GETANCHOR));
        EXPECT_EQ(c.caret, view->SendEditor(SCI_GETCURRENTPOS));
        EXPECT_STREQ("apple", view->GetMarkedWord().GetString());
        EXPECT_EQ(1, view->SendEditor(SCI_INDICATORVALUEAT, VIEWER_STYLE::INDICATOR_MARKED_WORD, 31));
    }
}

// The caret keeps its slop of characters from the edge in the viewer's own font, not in the editor's built-in one.
TEST_F(FileViewerViewTest, CaretSlopIsMeasuredInTheViewersFont)
{
    m_tree->Write(L"long.txt", "apple " + std::string(400, 'x') + "\n");
    Search(L"apple");
    Show(L"long.txt");
    m_config->SetInt(L"Options", L"CharacterScrollSlop", 10);
    LOGFONTW font = *m_doc->GetContentsFont();
    font.lfHeight = 28;
    m_doc->SetContentsFont(font);
    ASSERT_EQ(S_OK, m_doc->OpenCurrentItem(true));
    CFileViewerView* view = MakeView();
    Paint();
    const int64_t end = view->SendEditor(SCI_GETLINEENDPOSITION, 0);
    view->SendEditor(SCI_GOTOPOS, static_cast<WPARAM>(end));
    Paint();
    CRect client;
    ::GetClientRect(view->GetEditorWindow(), &client);
    const int64_t slop = view->SendEditor(SCI_TEXTWIDTH, STYLE_DEFAULT, reinterpret_cast<LPARAM>("xxxxxxxxxx"));
    const int64_t caret = view->SendEditor(SCI_POINTXFROMPOSITION, 0, end);
    EXPECT_GT(slop, 150) << "the viewer's large font";
    EXPECT_GE(client.right - caret, slop - 2);
}

TEST_F(FileViewerViewTest, SelectedTextRules)
{
    CFileViewerView* view = MakeView();
    const struct {
        int anchor, caret;
        bool singleLine, selectionOnly;
        const wchar_t* expected;
    } cases[] = {
        {0, 9, false, false, L"red apple"},
        // Over two lines with the caret inside: the caret's line; the word at the caret when asked for it.
        {4, 15, true, false, L"no fruit here"},
        {4, 15, false, false, L"apple\nno fr"},
        // Nothing selected: the word at the caret, or nothing when only a selection counts.
        {14, 14, true, false, L"fruit"},
        {14, 14, true, true, L""},
    };
    for (const auto& c : cases) {
        view->SendEditor(SCI_SETSEL, c.anchor, c.caret);
        EXPECT_STREQ(c.expected, view->GetSelectedText(c.singleLine, c.selectionOnly).GetString())
            << c.anchor << ".." << c.caret;
    }
}

// With nothing selected, the document's Copy takes the word at the caret (not its line), and Find Selection
// searches nothing (not the word at the caret).
TEST_F(FileViewerViewTest, CopyAndFindSelectionWithNothingSelected)
{
    CFileViewerView* view = MakeView();
    CFakeFindBar* find = new CFakeFindBar();
    m_doc->AddView(find);
    find->searchText = L"kept";
    view->SendEditor(SCI_SETSEL, 14, 14); // inside "fruit" of "no fruit here"
    EXPECT_TRUE(m_doc->ExecuteCommand(ID_VIEWER_FIND_SELECTION));
    EXPECT_STREQ(L"kept", find->searchText.GetString());
    EXPECT_EQ(0, find->searches);

    EXPECT_TRUE(m_doc->ExecuteCommand(ID_EDIT_COPY));
    EXPECT_STREQ(L"fruit", ClipboardTest::ClipboardText().GetString());
    // A selection is taken as it is by both.
    view->SendEditor(SCI_SETSEL, 4, 9);
    EXPECT_TRUE(m_doc->ExecuteCommand(ID_VIEWER_FIND_SELECTION));
    EXPECT_STREQ(L"apple", find->searchText.GetString());
    EXPECT_EQ(1, find->searches);
    view->SendEditor(SCI_SETSEL, 0, 3);
    EXPECT_TRUE(m_doc->ExecuteCommand(ID_EDIT_COPY));
    EXPECT_STREQ(L"red", ClipboardTest::ClipboardText().GetString());
    m_doc->RemoveView(find);
    delete find;
}

TEST_F(FileViewerViewTest, ReloadKeepsOnlyATinyTextsEditorAndWrapFollowsTheCaller)
{
    CFileViewerView* view = MakeView();
    HWND first = view->GetEditorWindow();
    view->SendMessage(WM_APP_REFRESH);
    EXPECT_NE(first, view->GetEditorWindow());
    EXPECT_TRUE(view->HasEditor());

    view->ChangeWordWrap(true);
    EXPECT_EQ(SC_WRAP_WORD, view->SendEditor(SCI_GETWRAPMODE));
    view->SetWordWrap(false);
    EXPECT_EQ(SC_WRAP_NONE, view->SendEditor(SCI_GETWRAPMODE));

    // c.txt holds "apple\n" (6 bytes): its editor is kept for the next item, without its wrap mode.
    Show(L"c.txt");
    ASSERT_EQ(S_OK, m_doc->OpenCurrentItem(false));
    view->SendMessage(WM_APP_REFRESH);
    HWND tiny = view->GetEditorWindow();
    view->SetWordWrap(true);
    view->SendMessage(WM_APP_REFRESH);
    EXPECT_EQ(tiny, view->GetEditorWindow());
    EXPECT_EQ(SC_WRAP_NONE, view->SendEditor(SCI_GETWRAPMODE));
    EXPECT_EQ(0, view->SendEditor(SCI_GETLEXER));
}

TEST_F(FileViewerViewTest, MissingEditorIsToldAndLeavesAnEmptyView)
{
    std::wstring saved = CFileViewerView::EditorModuleName();
    CFileViewerView::EditorModuleName() = L"no-such-editor.dll";
    std::wstring shown;
    {
        ModalDriver driver(3000);
        driver.ExpectDialog([&](const SeenWindow& window) {
            shown = window.AllText();
            TestSupport::ModalDriver::Press(IDOK)(window);
        });
        MakeView();
        EXPECT_EQ(1u, driver.HandledCount());
    }
    CFileViewerView::EditorModuleName() = saved;
    EXPECT_NE(std::wstring::npos, shown.find(L"scintilla.dll")) << CStringA(shown.c_str()).GetString();
    EXPECT_FALSE(m_view->HasEditor());
    EXPECT_EQ(nullptr, m_view->GetEditorWindow());
    EXPECT_EQ(0, m_view->SendEditor(SCI_GETLENGTH));
    EXPECT_EQ(1, m_view->GetCaretLine());
    m_view->GoToNextHit(true);
    EXPECT_STREQ(L"", m_view->GetSelectedText(false, false).GetString());
}

} // namespace

namespace {

class FileViewerViewPictures : public FileViewerViewTest {
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        m_parent = CreateWindowExW(0, L"STATIC", L"Viewer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 520, 420, nullptr,
                                   nullptr, nullptr, nullptr);
        m_tree->Write(L"parser.cpp", SampleBytes("code/parser.cpp"));
        Search(L"Token tokens", 5);
        Show(L"parser.cpp");
        // The colours a user would have: pale hit lines, dark text on the term colours.
        m_config->SetInt(L"TextTab Settings", L"OriginalLineColor", RGB(255, 250, 215));
        m_config->SetInt(L"TextTab Settings", L"SecondaryLineColor", RGB(225, 240, 255));
        m_config->SetInt(L"TextTab Settings", L"SelectedText", RGB(180, 210, 250));
        m_config->SetInt(L"TextTab Settings", L"HighlightColor", RGB(0, 0, 0));
        m_config->SetInt(L"TextTab Settings", L"SecondaryLineColor", RGB(225, 240, 255));
        m_doc = MakeDoc();
        ASSERT_EQ(S_OK, m_doc->OpenCurrentItem(false));
    }
};

TEST_F(FileViewerViewPictures, LexedSampleWithHitsWrappedInBothThemes)
{
    CFileViewerView* view = MakeView();
    ::MoveWindow(view->GetSafeHwnd(), 0, 0, 500, 380, TRUE);
    view->ChangeWordWrap(true);
    Paint();
    Paint();
    EXPECT_EQ(SC_WRAP_WORD, view->SendEditor(SCI_GETWRAPMODE));
    EXPECT_NE(0, view->SendEditor(SCI_GETLEXER));
    const std::string& text = m_doc->GetText().GetString();
    // A keyword on a line without hits keeps the lexer's style; hit lines are filled, their hits styled.
    size_t keyword = text.find("enum");
    ASSERT_NE(std::string::npos, keyword);
    EXPECT_EQ(5, StyleAt(static_cast<int64_t>(keyword)));
    size_t first = text.find("Token");
    int a = StyleAt(static_cast<int64_t>(first));
    EXPECT_EQ(VIEWER_STYLE::STYLE_PRIMARY_HIT, a);
    EXPECT_EQ(VIEWER_STYLE::STYLE_PRIMARY_LINE, StyleAt(static_cast<int64_t>(first) - 1));
    TestSupport::SaveWindowPng(m_parent, TestSupport::PngPath(L"viewer_text_cpp_hits_light.png"));

    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
    view->SendMessage(WM_APP_SETTINGS_CHANGED);
    Paint();
    Paint();
    EXPECT_EQ(a, StyleAt(static_cast<int64_t>(first)));
    TestSupport::SaveWindowPng(m_parent, TestSupport::PngPath(L"viewer_text_cpp_hits_dark.png"));
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
}

} // namespace

// The find bar in the real viewer control: search as you type and its option, Enter, the history, the
// expression type, stale search results, the buttons and check boxes, the host's kept search, the file combo
// over 1, 2 and 20,000 results (the current one always listed), and the PDF variant.
#include "ViewerCtrlFixture.h"
#include <afxpriv.h>
#include "FileViewerFindPDF.h"
#include "GeometryDynCreateWnd.h"
#include "ResultFixture.h"
#include "resultitemwrapper.h"
#include "res/resource.h"

using namespace VIEWERTEST;

namespace {

class FileViewerFindTest : public ViewerCtrlFixture {
protected:
    void SetUp() override
    {
        ViewerCtrlFixture::SetUp();
        Search(L"apple");
        MakeCurrent(L"a.txt");
    }
    void Type(const wchar_t* text)
    {
        Find()->SearchCombo().SetWindowText(text);
        Notify(IDC_FIND_SEARCH, CBN_EDITCHANGE);
    }
    // The text in the search field, then Enter in it.
    void Enter(const wchar_t* text)
    {
        Find()->SearchCombo().SetWindowText(text);
        Notify(IDC_FIND_SEARCH, CBN_RETURNKEY);
    }
    bool WaitForSecondary(int lines)
    {
        return TestSupport::PumpUntil([&] { return Doc()->GetSecondaryHitCount() == lines; }, 20000);
    }
    int CurrentFlags()
    {
        boost::shared_ptr<INTERNAL_IFC::IFileViewerSearch> search;
        Doc()->GetSearchMgr()->FindSearch(&search, Doc()->GetSearchMgr()->GetCurrentSearchId());
        return search ? search->GetFlags() : -1;
    }
    bool Enabled(int id) { return ::IsWindowEnabled(::GetDlgItem(Find()->GetSafeHwnd(), id)) != FALSE; }
};

TEST_F(FileViewerFindTest, TypingSearchesUnlessTheOptionIsOffButAHistoryChoiceAlwaysDoes)
{
    MakeControl();
    Type(L"pie");
    ASSERT_TRUE(WaitForSecondary(1));
    Type(L"apple");
    ASSERT_TRUE(WaitForSecondary(2));
    EXPECT_TRUE(Doc()->AreSecondaryHitsShown());

    m_config->SetBool(L"Options", L"SearchAsYouTypeTextTab", false);
    Type(L"fruit");
    TestSupport::PumpFor(300);
    EXPECT_EQ(2, Doc()->GetSecondaryHitCount());
    // A choice from the history list searches whatever the option says.
    Notify(IDC_FIND_SEARCH, CBN_SELCHANGE);
    EXPECT_TRUE(WaitForSecondary(1));
}

TEST_F(FileViewerFindTest, KeysTypedIntoTheSearchFieldSearch)
{
    MakeControl();
    HWND edit = ::GetWindow(Find()->SearchCombo().GetSafeHwnd(), GW_CHILD);
    ASSERT_NE(nullptr, edit);
    for (wchar_t ch : std::wstring(L"green"))
        ::SendMessageW(edit, WM_CHAR, ch, 1);
    EXPECT_TRUE(WaitForSecondary(1));
    ::SendMessageW(edit, WM_CHAR, VK_BACK, 1);
    for (wchar_t ch : std::wstring(L"apple"))
        ::SendMessageW(edit, WM_CHAR, ch, 1);
    // "greeapple" is nowhere in the text.
    EXPECT_TRUE(WaitForSecondary(0));
}

TEST_F(FileViewerFindTest, EnterSearchesAtOnceGoesToTheFirstHitAndKeepsTheTextInTheHistory)
{
    MakeControl();
    Enter(L"green");
    EXPECT_EQ(1, Doc()->GetSecondaryHitCount());
    EXPECT_EQ(24, SelectionStart());
    ASSERT_FALSE(m_historyApp->history->texts.empty());
    EXPECT_STREQ(L"green", m_historyApp->history->texts.front().GetString());
    // No hits: nothing goes into the history. An empty text clears the secondary hits.
    Find()->SearchCombo().SetWindowText(L"banana");
    Find()->SendMessage(WM_COMMAND, ID_FIND_RUN);
    EXPECT_EQ(0, Doc()->GetSecondaryHitCount());
    EXPECT_EQ(1u, m_historyApp->history->texts.size());
    Enter(L"green");
    Enter(L"");
    EXPECT_EQ(0, Doc()->GetSecondaryHitCount());
}

TEST_F(FileViewerFindTest, TheExpressionTypeChangesWhatIsFound)
{
    MakeControl();
    EXPECT_EQ(3, Find()->TypeCombo().GetCount());
    EXPECT_EQ(0, Find()->TypeCombo().GetSelectedType());
    Enter(L"appl");
    EXPECT_EQ(2, Doc()->GetSecondaryHitCount());
    // Whole words: "appl" is no word of the text. The change of type searches through the posted message.
    Find()->TypeCombo().SelectType(1, CString());
    Notify(IDC_FIND_TYPE, CBN_SELCHANGE);
    ASSERT_TRUE(TestSupport::PumpUntil([&] { return CurrentFlags() == 1; }, 20000));
    EXPECT_TRUE(WaitForSecondary(0));
}

TEST_F(FileViewerFindTest, AnOlderSearchResultLeavesTheHitsButShowsThem)
{
    MakeControl();
    Enter(L"pie");
    ASSERT_EQ(1, Doc()->GetSecondaryHitCount());
    Doc()->ShowSecondaryHits(false);
    Text()->SendEditor(SCI_SETSEL, 0, 0);
    Find()->SendMessage(WM_APP_VIEWER_SEARCH_DONE, 0, Doc()->GetSearchMgr()->GetCurrentSearchId() - 1);
    EXPECT_EQ(1, Doc()->GetSecondaryHitCount());
    EXPECT_TRUE(Doc()->AreSecondaryHitsShown());
    // The view moves to the first secondary hit, "pie" on line 3.
    EXPECT_EQ(3, Text()->GetCaretLine());
}

TEST_F(FileViewerFindTest, ButtonsAndCheckBoxesFollowTheHitSets)
{
    MakeControl();
    HWND bar = Find()->GetSafeHwnd();
    EXPECT_TRUE(Enabled(IDC_FIND_NEXT_HIT));
    EXPECT_TRUE(Enabled(IDC_FIND_PREVIOUS_HIT));
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(bar, IDC_FIND_SHOW_PRIMARY));
    // The next-hit button walks the hits through the document's command.
    ::SendMessageW(::GetDlgItem(bar, IDC_FIND_NEXT_HIT), BM_CLICK, 0, 0);
    EXPECT_EQ(4, SelectionStart());
    ::SendMessageW(::GetDlgItem(bar, IDC_FIND_NEXT_HIT), BM_CLICK, 0, 0);
    EXPECT_EQ(30, SelectionStart());
    ::SendMessageW(::GetDlgItem(bar, IDC_FIND_PREVIOUS_HIT), BM_CLICK, 0, 0);
    EXPECT_EQ(4, SelectionStart());
    // Both sets hidden: nothing to go to.
    ::SendMessageW(::GetDlgItem(bar, IDC_FIND_SHOW_PRIMARY), BM_CLICK, 0, 0);
    EXPECT_FALSE(Doc()->ArePrimaryHitsShown());
    EXPECT_FALSE(Enabled(IDC_FIND_NEXT_HIT));
    EXPECT_FALSE(Enabled(IDC_FIND_PREVIOUS_HIT));
    Doc()->ShowPrimaryHits(true);
    EXPECT_EQ(1, Find()->SendMessage(WM_APP_HITS_CHANGED));
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(bar, IDC_FIND_SHOW_PRIMARY));
    EXPECT_TRUE(Enabled(IDC_FIND_NEXT_HIT));
    // One result only: no file before or after it.
    EXPECT_EQ(Doc()->GetFileListDocument()->GetResultList()->GetCount() > 1,
              Enabled(IDC_FIND_NEXT_FILE) || Enabled(IDC_FIND_PREVIOUS_FILE));
    TestSupport::SaveWindowPng(bar, TestSupport::PngPath(L"viewer_find_bar.png"));
}

TEST_F(FileViewerFindTest, TheKeywordButtonStandsInItsPlaceAndReachesTheHostsTerms)
{
    MakeControl();
    CKeywordColorButton* button = Find()->KeywordButton();
    ASSERT_NE(nullptr, button);
    ASSERT_TRUE(::IsWindow(button->GetSafeHwnd()));
    EXPECT_EQ(IDC_FIND_KEYWORD_BUTTON, button->GetDlgCtrlID());
    EXPECT_TRUE(button->GetStyle() & WS_VISIBLE);
    CRect place, made;
    Find()->GetDlgItem(IDC_FIND_KEYWORD_PLACE)->GetWindowRect(&place);
    button->GetWindowRect(&made);
    // Made over the hidden place, then moved right with the controls around it as the bar widened.
    EXPECT_EQ(place.Size(), made.Size());
    EXPECT_EQ(place.top, made.top);
    EXPECT_GE(made.left, place.left);
    // The provider's terms are the host's; editing the colours is notice 30 to the host.
    boost::shared_ptr<ISearchTermMgr> hostTerms;
    m_host->GetSearchTermMgr(&hostTerms);
    EXPECT_EQ(hostTerms, Find()->GetSearchTermMgr());
    Find()->EditKeywordColors();
    ASSERT_EQ(1u, m_historyApp->notices.size());
    EXPECT_EQ(30, m_historyApp->notices[0]);
    // Changed keyword colours reload the item's colours.
    EXPECT_EQ(1, Find()->SendMessage(WM_APP_KEYWORD_COLORS_CHANGED));
    // Opened by a click: the popup stands below the button, right-aligned with it.
    // The click opens it at once; it closes by itself when it loses activation, so it is looked at right away.
    button->SendMessage(BM_CLICK);
    CWnd* popup = button->GetPopup();
    ASSERT_NE(nullptr, popup);
    CRect popupRect;
    popup->GetWindowRect(&popupRect);
    EXPECT_EQ(made.right, popupRect.right);
    EXPECT_EQ(made.bottom, popupRect.top);
    popup->SendMessage(WM_CLOSE);
    TestSupport::PumpFor(50);
    EXPECT_EQ(nullptr, button->GetPopup());
}

TEST_F(FileViewerFindTest, RefreshTakesTheHostsKeptSearch)
{
    MakeControl();
    m_host->SetViewerSearch(boost::make_shared<CKeptSearch>(L"pie", 2));
    EXPECT_EQ(1, Find()->SendMessage(WM_APP_REFRESH));
    CString text;
    Find()->SearchCombo().GetWindowText(text);
    EXPECT_STREQ(L"pie", text.GetString());
    EXPECT_EQ(2, Find()->TypeCombo().GetSelectedType());
    // Only the type changed: it is taken too.
    m_host->SetViewerSearch(boost::make_shared<CKeptSearch>(L"pie", 1));
    EXPECT_TRUE(Find()->SyncWithSearchTerm());
    EXPECT_EQ(1, Find()->TypeCombo().GetSelectedType());
    EXPECT_FALSE(Find()->SyncWithSearchTerm());
    // No kept search: the text is emptied.
    m_host->SetViewerSearch(nullptr);
    Find()->SendMessage(WM_APP_REFRESH);
    Find()->SearchCombo().GetWindowText(text);
    EXPECT_TRUE(text.IsEmpty());
}

TEST(FileViewerFindWindow, TheFileComboWindowAlwaysHoldsTheCurrentRow)
{
    const struct {
        int count, current, start;
    } cases[] = {
        {1, 0, 0},        {10000, 9999, 0},     {20000, 0, 0},         {20000, 4999, 0},
        {20000, 5000, 0}, {20000, 12000, 7000}, {20000, 15000, 10000}, {20000, 19999, 10000},
        {20000, -1, 0},
    };
    for (const auto& c : cases) {
        const int start = CFileViewerFind::FileWindowStart(c.count, c.current);
        EXPECT_EQ(c.start, start) << c.count << " " << c.current;
        if (c.current >= 0) {
            EXPECT_LE(start, c.current);
            EXPECT_LT(c.current, start + CFileViewerFind::MAX_FILE_ENTRIES);
        }
    }
}

// The file combo over a list of synthetic results.
class FileComboTest : public FileViewerFindTest {
protected:
    void Show(int count, int current)
    {
        m_items = ResultFixture::SyntheticItems(count);
        m_list.SetItems(m_items);
        ASSERT_EQ(S_OK, m_historyApp->ChangeOpenFile(m_items[size_t(current)]));
        MakeControl(nullptr, &m_list);
    }
    CAutoSelectionCombo& Combo() { return Find()->FileCombo(); }
    // The item of the selected entry, as the find bar keeps it.
    INTERNAL_IFC::IContainerItem* SelectedItem()
    {
        const int index = Combo().GetCurSel();
        CString text;
        if (index < 0)
            return nullptr;
        Combo().GetLBText(index, text);
        for (const auto& item : Find()->FileItems())
            if (CResultItemWrapper(item).GetFullPath() == text)
                return item.get();
        return nullptr;
    }
    void DropDown() { Notify(IDC_FIND_FILE, CBN_DROPDOWN); }

    ResultFixture::CHostDocument m_list;
    std::vector<ResultFixture::ItemPtr> m_items;
};

TEST_F(FileComboTest, OneResultIsTheOnlyEntryOpenOrClosed)
{
    Show(1, 0);
    EXPECT_EQ(1, Combo().GetCount());
    EXPECT_EQ(0, Combo().GetCurSel());
    DropDown();
    EXPECT_EQ(1, Combo().GetCount());
    EXPECT_EQ(m_items[0].get(), SelectedItem());
    EXPECT_FALSE(Enabled(IDC_FIND_NEXT_FILE));
    EXPECT_FALSE(Enabled(IDC_FIND_PREVIOUS_FILE));
}

TEST_F(FileComboTest, TwoResultsAndChoosingTheOther)
{
    Show(2, 0);
    EXPECT_TRUE(Enabled(IDC_FIND_NEXT_FILE));
    EXPECT_FALSE(Enabled(IDC_FIND_PREVIOUS_FILE));
    DropDown();
    ASSERT_EQ(2, Combo().GetCount());
    EXPECT_EQ(m_items[0].get(), SelectedItem());
    Combo().SetCurSel(1);
    Notify(IDC_FIND_FILE, CBN_SELCHANGE);
    ASSERT_TRUE(m_historyApp->GetCurrentItem());
    EXPECT_EQ(m_items[1], m_historyApp->GetCurrentItem()->GetResultItem());
    // With two selected results only they are listed.
    m_list.selected->Assign({m_items[1], m_items[0]});
    DropDown();
    EXPECT_EQ(2, Combo().GetCount());
}

TEST_F(FileComboTest, TwentyThousandResultsListTenThousandAroundTheCurrentOne)
{
    for (int current : {0, 12000, 19999}) {
        Show(20000, current);
        DropDown();
        EXPECT_EQ(10000, Combo().GetCount()) << current;
        EXPECT_EQ(m_items[size_t(current)].get(), SelectedItem()) << current;
        m_frame->DestroyWindow();
        delete m_control;
        m_control = nullptr;
        m_frame = new CFrameWnd();
        ASSERT_TRUE(m_frame->Create(nullptr, L"Viewer host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 420)));
    }
    // A selection of several results lists only the selection.
    Show(20000, 3);
    m_list.selected->Assign({m_items[3], m_items[7], m_items[19000]});
    DropDown();
    EXPECT_EQ(3, Combo().GetCount());
    EXPECT_EQ(m_items[3].get(), SelectedItem());
}

TEST_F(FileViewerFindTest, ThePdfVariantHasNoFileControlsAndStepsTheZoom)
{
    MakeControl();
    auto* pdf = static_cast<Geometry::CGeometryDynCreateWnd<CFileViewerFindPDF>*>(
        RUNTIME_CLASS(Geometry::CGeometryDynCreateWnd<CFileViewerFindPDF>)->CreateObject());
    ASSERT_NE(nullptr, pdf);
    CCreateContext context;
    context.m_pCurrentDoc = Doc();
    ASSERT_TRUE(pdf->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 300, 800, 330), m_frame, 77, &context));
    pdf->SendMessage(WM_INITIALUPDATE);
    EXPECT_FALSE(pdf->HasFileNavigation());
    HWND bar = pdf->GetSafeHwnd();
    EXPECT_EQ(nullptr, ::GetDlgItem(bar, IDC_FIND_FILE));
    EXPECT_EQ(nullptr, ::GetDlgItem(bar, IDC_FIND_NEXT_FILE));
    EXPECT_EQ(L"", TestSupport::ItemText(bar, IDC_FIND_PAGE));
    const LRESULT zoom = Text()->SendEditor(SCI_GETZOOM);
    ::SendMessageW(::GetDlgItem(bar, IDC_FIND_ZOOM_IN), BM_CLICK, 0, 0);
    EXPECT_EQ(zoom + 1, Text()->SendEditor(SCI_GETZOOM));
    ::SendMessageW(::GetDlgItem(bar, IDC_FIND_ZOOM_OUT), BM_CLICK, 0, 0);
    ::SendMessageW(::GetDlgItem(bar, IDC_FIND_ZOOM_OUT), BM_CLICK, 0, 0);
    EXPECT_EQ(zoom - 1, Text()->SendEditor(SCI_GETZOOM));
    pdf->DestroyWindow();
}

} // namespace

// The viewer document over the host's items from a real search: opening, re-opening, notices, the size
// warning's settings, colours and font through the configuration, view state kept with the item, neighbour
// items and the document's commands.
#include <boost/make_shared.hpp>
#include "ViewerCommands.h"
#include "ViewerTestFixture.h"

using namespace VIEWERTEST;

namespace {
// Runs the viewer document on a temporary tree whose files were really searched for "apple", so
// each test starts with a result list and primary hits. The usual path is that Show makes a result
// the host's current item, MakeDoc builds a document, and OpenCurrentItem loads that item into it.
// A viewer search then adds secondary hits, which count only after ApplySearchResult is given the
// search's id. Effects are read back from the document, from the status numbers the host last
// received, from the configuration, or from fake views that record what they were told.
class FileViewerDocTest : public ViewerFixture {
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        Search(L"apple");
    }
};

// Records what an update handler set.
class CRecordCmdUI : public CCmdUI {
public:
    // DoUpdate routes by m_nID, so the id has to be set before it is called.
    explicit CRecordCmdUI(UINT id) { m_nID = id; }
    // Neither override calls the base class, whose versions act on a menu or control; this object
    // has none and only keeps the value.
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetCheck(int check) override { checked = check; }
    bool enabled = true;
    // Stays -1 when no handler sets a check mark, which keeps "never set" apart from unchecked (0)
    // and checked (1).
    int checked = -1;
};

// Sends the command's update request through the document as MFC would for a menu. FALSE stops
// DoUpdate from disabling a command that has no handler, so such a command comes back with the
// initial values, enabled and -1.
CRecordCmdUI Update(CFileViewerDoc& doc, UINT id)
{
    CRecordCmdUI ui(id);
    ui.DoUpdate(&doc, FALSE);
    return ui;
}
} // namespace

TEST_F(FileViewerDocTest, OpensTheHostsItemWithItsTextNameAndPrimaryHits)
{
    Show(L"a.txt");
    auto doc = MakeDoc();
    // Making the document opens nothing by itself; the text arrives with OpenCurrentItem.
    EXPECT_EQ(0, doc->GetLineCount());
    ASSERT_EQ(S_OK, doc->OpenCurrentItem(false));
    EXPECT_STREQ("red apple\nno fruit here\ngreen apple pie\n", doc->GetText().GetString());
    EXPECT_NE(-1, doc->GetName().Find(L"a.txt"));
    // The text has three line ends, and the empty line after the last one counts too, which makes
    // four.
    EXPECT_EQ(4, doc->GetLineCount());
    EXPECT_EQ(2, doc->GetPrimaryHitCount());
    boost::shared_ptr<std::vector<int>> lines;
    doc->GetPrimaryHitLines(&lines);
    ASSERT_TRUE(lines);
    // Hit lines are numbered from 1: "apple" stands in the first and third lines.
    EXPECT_EQ((std::vector<int>{1, 3}), *lines);
    // No viewer search yet: -1 secondary hits; both primary hits shown.
    EXPECT_EQ(-1, m_app->LastHitStatus(0));
    // Slots 1 and 2 both carry primary hits. They agree while the hits are shown, but slot 2 falls
    // to 0 once they are toggled off.
    EXPECT_EQ(2, m_app->LastHitStatus(1));
    EXPECT_EQ(2, m_app->LastHitStatus(2));
}

TEST_F(FileViewerDocTest, OpeningTheItemShownAgainChangesNothingUnlessForced)
{
    Show(L"a.txt");
    auto doc = MakeDoc();
    ASSERT_EQ(S_OK, doc->OpenCurrentItem(false));
    ASSERT_EQ(S_OK, doc->GetSearchMgr()->SearchSync(L"pie", 0, nullptr));
    // SearchSync only finds the hits. The document takes them over here, and only for the id of
    // the current search.
    doc->ApplySearchResult(doc->GetSearchMgr()->GetCurrentSearchId());
    boost::shared_ptr<ITextLineList> secondary, primaryLinesBefore;
    doc->GetSearchHits(&secondary);
    ASSERT_TRUE(secondary);
    const int id = doc->GetSearchMgr()->GetCurrentSearchId();

    // S_FALSE says that the item was already open. The hit list must then be the very same object
    // and the id unchanged, so no search ran in between.
    EXPECT_EQ(S_FALSE, doc->OpenCurrentItem(false));
    boost::shared_ptr<ITextLineList> after;
    doc->GetSearchHits(&after);
    EXPECT_EQ(secondary, after);
    EXPECT_EQ(id, doc->GetSearchMgr()->GetCurrentSearchId());

    // Forced: opened again and the host's last viewer search runs again on it.
    EXPECT_EQ(S_OK, doc->OpenCurrentItem(true));
    EXPECT_GT(doc->GetSearchMgr()->GetCurrentSearchId(), id);
    // "pie" stands only in the third line. The test does not call ApplySearchResult here: opening
    // runs the search again and also applies its result.
    EXPECT_EQ(1, doc->GetSecondaryHitCount());
}

TEST_F(FileViewerDocTest, ANewItemRepeatsTheViewerSearchOnItsText)
{
    Show(L"a.txt");
    auto doc = MakeDoc();
    ASSERT_EQ(S_OK, doc->OpenCurrentItem(false));
    ASSERT_EQ(S_OK, doc->GetSearchMgr()->SearchSync(L"apple", 0, nullptr));
    doc->ApplySearchResult(doc->GetSearchMgr()->GetCurrentSearchId());
    EXPECT_EQ(2, doc->GetSecondaryHitCount());
    Show(L"c.txt");
    ASSERT_EQ(S_OK, doc->OpenCurrentItem(false));
    // The count falls from 2 to 1 without a search call in the test, so the hits of a.txt are not
    // carried over to the new text.
    EXPECT_EQ(1, doc->GetSecondaryHitCount());
    EXPECT_EQ(1, m_app->LastHitStatus(0));
}

TEST_F(FileViewerDocTest, SizeWarningIsAskedOnlyAboveTheSetting)
{
    // Cancelled answers would be remembered, so a remembered "show it" stands in for the user here; what is
    // checked is that the document does not ask at all when it must not (no dialog can appear: none is driven).
    m_config->SetInt(L"Messages", L"msg762", 0);
    Show(L"a.txt");
    const int64_t length = 40; // characters of a.txt
    // A text of 40 characters is opened with limits of 40, 41 and -1. Equal to the limit is not
    // above it, and -1 has to mean no limit, since a plain comparison of 40 with -1 would ask.
    for (int64_t setting : {length, length + 1, int64_t(-1)}) {
        m_config->SetInt(L"Options", L"OpenFileWarnSize", int(setting));
        auto doc = MakeDoc();
        EXPECT_EQ(S_OK, doc->OpenCurrentItem(false)) << setting;
        EXPECT_EQ(4, doc->GetLineCount()) << setting;
    }
}

TEST_F(FileViewerDocTest, ANoticeIsShownWithoutHits)
{
    m_tree->Write(L"gone.txt", "apple gone\n");
    Search(L"apple");
    // The result has to be fetched while it is still an ordinary hit; the file is deleted only
    // afterwards, so the host fails when it tries to read it.
    auto gone = Result(L"gone.txt");
    ASSERT_TRUE(gone);
    DeleteFileW((m_tree->Root() + L"\\gone.txt").c_str());
    // The host makes a notice of an item whose file cannot be read any more.
    ASSERT_EQ(S_OK, m_app->ChangeOpenFile(gone));
    ASSERT_TRUE(m_app->GetCurrentItem()->IsNotice());
    auto doc = MakeDoc();
    // This search comes before the open, so there is one that opening could repeat; the secondary
    // count must be 0 all the same.
    ASSERT_EQ(S_OK, doc->GetSearchMgr()->SearchSync(L"file", 0, nullptr));
    ASSERT_EQ(S_OK, doc->OpenCurrentItem(false));
    EXPECT_EQ(0, doc->GetPrimaryHitCount());
    EXPECT_EQ(0, doc->GetSecondaryHitCount());
    EXPECT_FALSE(doc->GetText().IsEmpty());
    // A notice is not searched on request either: S_FALSE means that no background search was
    // started.
    EXPECT_EQ(S_FALSE, doc->GetSearchMgr()->SearchAsync(L"file", 0, nullptr));
}

TEST_F(FileViewerDocTest, NoCurrentItemShowsNothingOrTheNoSelectionText)
{
    auto doc = MakeDoc();
    EXPECT_EQ(S_FALSE, doc->OpenCurrentItem(false));
    std::vector<INTERNAL_IFC::IContainerItem*> selected{Result(L"a.txt").get()};
    m_host->SetSelectedItems(selected);
    // There is still no current item, but now the host has a selection and the open is forced. The
    // document shows a fixed text and counts 0 lines, so this text is not treated as the lines of
    // a file.
    EXPECT_EQ(S_OK, doc->OpenCurrentItem(true));
    EXPECT_STREQ("No item selected", doc->GetText().GetString());
    EXPECT_EQ(0, doc->GetLineCount());
}

TEST_F(FileViewerDocTest, ColoursGoThroughTheConfiguration)
{
    // A stored -1 means that no colour was chosen, and the system's window text colour is used
    // instead.
    m_config->SetInt(L"TextTab Settings", L"HighlightColor", -1);
    m_config->SetBool(L"TextTab Settings", L"HighlightBold", true);
    auto doc = MakeDoc();
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), doc->GetHighlightColor());
    EXPECT_TRUE(doc->IsHighlightBold());
    EXPECT_FALSE(doc->IsHighlightUnderline());
    doc->SetSecondaryLineColor(RGB(0, 100, 255));
    doc->SetOriginalLineColor(RGB(10, 20, 30));
    // The setter writes to the configuration at once; no separate save call is needed.
    EXPECT_EQ(int(RGB(0, 100, 255)), m_config->GetInt(L"TextTab Settings", L"SecondaryLineColor", 0));

    auto again = MakeDoc();
    EXPECT_EQ(RGB(0, 100, 255), again->GetSecondaryLineColor());
    EXPECT_EQ(RGB(10, 20, 30), again->GetOriginalLineColor());
    // Each channel goes four fifths of the way to 255: 0 becomes 204, 100 becomes 100 + 124 = 224,
    // and 255 stays.
    EXPECT_EQ(RGB(204, 224, 255), again->GetLightSecondaryColor());
    m_config->SetInt(L"TextTab Settings", L"HighlightColor", int(RGB(1, 2, 3)));
    // Makes a document that already exists read its colours from the configuration again.
    again->LoadColors();
    EXPECT_EQ(RGB(1, 2, 3), again->GetHighlightColor());
}

TEST_F(FileViewerDocTest, LightenMovesEachChannelTowardsWhite)
{
    // In the second case 1 gains four fifths of 254 and is cut to 204. The last case has its top
    // byte set, which must not reach the result.
    const struct {
        COLORREF in, out;
    } cases[] = {
        {RGB(0, 0, 0), RGB(204, 204, 204)},
        {RGB(100, 255, 1), RGB(224, 255, 204)},
        {RGB(255, 255, 255), RGB(255, 255, 255)},
        {0xFF000000 | RGB(0, 0, 0), RGB(204, 204, 204)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, CFileViewerDoc::Lighten(c.in)) << std::hex << c.in;
}

TEST_F(FileViewerDocTest, FontAndZoomGoThroughTheConfiguration)
{
    auto doc = MakeDoc();
    const LOGFONTW* font = doc->GetContentsFont();
    EXPECT_EQ(10, font->lfHeight);
    EXPECT_EQ(FW_NORMAL, font->lfWeight);
    EXPECT_STREQ(L"Courier New", font->lfFaceName);

    LOGFONTW chosen = *font;
    chosen.lfHeight = 14;
    chosen.lfWeight = FW_BOLD;
    wcscpy_s(chosen.lfFaceName, L"Tahoma");
    doc->SetContentsFont(chosen);
    doc->SetContentsFontZoom(3);
    EXPECT_EQ(3, m_config->GetInt(L"ViewerSettings", L"ContentsFontZoom", 0));
    auto again = MakeDoc();
    // Compares the whole structure, including the characters behind the end of the face name, so
    // the font has to come back byte for byte.
    EXPECT_EQ(0, memcmp(&chosen, again->GetContentsFont(), sizeof(LOGFONTW)));

    // A byte list of another length is no font.
    m_config->SetBinary(L"ViewerSettings", L"ContentsFont", boost::make_shared<CT_BYTELIST>(91, 1));
    // LOGFONTW takes 92 bytes: 28 for its numbers and 64 for 32 wide characters. The 91 stored
    // bytes are one short, so the default font is used rather than a partly filled one.
    auto third = MakeDoc();
    EXPECT_STREQ(L"Courier New", third->GetContentsFont()->lfFaceName);
}

TEST_F(FileViewerDocTest, ViewStateComesBackWhenTheItemIsOpenedAgain)
{
    Show(L"a.txt");
    auto doc = MakeDoc();
    CFakeTextView* view = new CFakeTextView();
    doc->AddView(view);
    ASSERT_EQ(S_OK, doc->OpenCurrentItem(false));
    // On its first opening the item has no saved state, and false tells the caller that the view
    // was left alone.
    EXPECT_FALSE(doc->RestoreViewState());
    view->caretLine = 3;
    EXPECT_EQ(0, doc->SaveViewState());

    Show(L"b.txt");
    ASSERT_EQ(S_OK, doc->OpenCurrentItem(false));
    // Moves the caret away from 3, so that the 3 found at the end can only come from the state
    // saved with a.txt.
    view->caretLine = 1;
    EXPECT_FALSE(doc->RestoreViewState());

    Show(L"a.txt");
    ASSERT_EQ(S_OK, doc->OpenCurrentItem(false));
    EXPECT_TRUE(doc->RestoreViewState());
    EXPECT_EQ(3, view->caretLine);
    // The test owns the view and the document only points to it, so it is taken out of the
    // document's list before it is deleted.
    doc->RemoveView(view);
    delete view;
}

TEST_F(FileViewerDocTest, NeighbourItemsWalkTheSelectionOrTheWholeList)
{
    INTERNAL_RESULT_LIST::IResultList* all = m_host->GetResultList();
    ASSERT_EQ(3, all->GetCount());
    // Neighbours are taken by position in the result list, so the test does not depend on which
    // file comes first.
    auto first = all->GetItem(0), second = all->GetItem(1), third = all->GetItem(2);
    auto doc = MakeDoc();
    INTERNAL_IFC::IFileViewerDoc::ItemPtr item;
    doc->GetNextResultItem(&item);
    EXPECT_FALSE(item) << "no current item";

    ASSERT_EQ(S_OK, m_app->ChangeOpenFile(first));
    // One selected: the whole list.
    m_host->SetSelectedItems({first.get()});
    doc->GetNextResultItem(&item);
    EXPECT_EQ(second, item);
    doc->GetPreviousResultItem(&item);
    // At the start of the list the call also clears the pointer, which still held second from the
    // call before.
    EXPECT_FALSE(item);
    EXPECT_FALSE(Update(*doc, ID_VIEWER_PREVIOUS_FILE).enabled);
    EXPECT_TRUE(Update(*doc, ID_VIEWER_NEXT_FILE).enabled);

    // Two selected: only the selection.
    m_host->SetSelectedItems({first.get(), third.get()});
    doc->GetNextResultItem(&item);
    // second lies between the two in the full list but is not selected, so it is skipped.
    EXPECT_EQ(third, item);

    // The next-file command moves the host to it.
    EXPECT_TRUE(doc->ExecuteCommand(ID_VIEWER_NEXT_FILE));
    EXPECT_EQ(third, m_app->GetCurrentItem()->GetResultItem());
    // third is the last of the selection, so there is no next file and only the way back stays
    // enabled.
    EXPECT_FALSE(Update(*doc, ID_VIEWER_NEXT_FILE).enabled);
    EXPECT_TRUE(Update(*doc, ID_VIEWER_PREVIOUS_FILE).enabled);
}

TEST_F(FileViewerDocTest, OpenResultItemNeedsAHostThatChangesFiles)
{
    CPlainApp plain(m_app.get());
    auto doc = MakeDoc(&plain);
    EXPECT_FALSE(doc->CanChangeFile());
    // A host without file changing makes the call fail with E_NOTIMPL; CanChangeFile lets callers
    // find that out beforehand.
    EXPECT_EQ(E_NOTIMPL, doc->OpenResultItem(Result(L"a.txt")));
    auto full = MakeDoc();
    EXPECT_TRUE(full->CanChangeFile());
    EXPECT_EQ(S_OK, full->OpenResultItem(Result(L"b.txt")));
    EXPECT_EQ(Result(L"b.txt"), m_app->GetCurrentItem()->GetResultItem());
}

TEST_F(FileViewerDocTest, CommandsToggleHitsWrapAndLeaveFileCommandsToOthers)
{
    Show(L"a.txt");
    auto doc = MakeDoc();
    CFakeTextView* view = new CFakeTextView();
    doc->AddView(view);
    ASSERT_EQ(S_OK, doc->OpenCurrentItem(false));

    EXPECT_EQ(1, Update(*doc, ID_VIEWER_TOGGLE_PRIMARY).checked);
    EXPECT_TRUE(doc->ExecuteCommand(ID_VIEWER_TOGGLE_PRIMARY));
    EXPECT_FALSE(doc->ArePrimaryHitsShown());
    EXPECT_EQ(0, Update(*doc, ID_VIEWER_TOGGLE_PRIMARY).checked);
    // Hiding the primary hits sets the number of shown ones to 0 in the host's status.
    EXPECT_EQ(0, m_app->LastHitStatus(2));
    EXPECT_TRUE(doc->ExecuteCommand(ID_VIEWER_TOGGLE_SECONDARY));
    EXPECT_FALSE(doc->AreSecondaryHitsShown());

    EXPECT_EQ(0, Update(*doc, ID_VIEWER_WORD_WRAP).checked);
    EXPECT_TRUE(doc->ExecuteCommand(ID_VIEWER_WORD_WRAP));
    // The toggle has to reach both places: the host, which keeps the setting, and the open view,
    // which wraps its text.
    EXPECT_TRUE(m_app->GetWordWrap());
    EXPECT_TRUE(view->wrapped);
    EXPECT_EQ(1, Update(*doc, ID_VIEWER_WORD_WRAP).checked);

    EXPECT_TRUE(doc->ExecuteCommand(ID_VIEWER_NEXT_HIT));
    EXPECT_TRUE(doc->ExecuteCommand(IDOK));
    EXPECT_TRUE(doc->ExecuteCommand(ID_VIEWER_PREVIOUS_HIT));
    // IDOK counts as a step to the next hit, so two steps forward and one back leave 1.
    EXPECT_EQ(1, view->hitSteps);

    view->caretLine = 3;
    EXPECT_TRUE(doc->ExecuteCommand(ID_VIEWER_OPEN_ITEM_AT_LINE));
    // The line comes from the text view's caret, and the host receives it unchanged.
    EXPECT_EQ(3, m_app->OpenedLine());

    // Close and save are not the viewer's: they go on along the route.
    for (UINT id : {UINT(ID_FILE_CLOSE), UINT(ID_FILE_SAVE), UINT(ID_FILE_SAVE_AS)})
        EXPECT_FALSE(doc->ExecuteCommand(id)) << id;
    doc->RemoveView(view);
    delete view;
}

TEST_F(FileViewerDocTest, WrapToggleWhileANoticeIsShownOnlyTurnsTheSettingOff)
{
    struct WrapApp : CPlainApp {
        using CPlainApp::CPlainApp;
        bool GetWordWrap() override { return wrap; }
        void SetWordWrap(bool w) override { wrap = w; }
        bool wrap = false;
    } app(m_app.get());
    // The last argument makes this item a notice.
    app.current = boost::make_shared<CTextItem>(L"a notice", nullptr, true);
    auto doc = MakeDoc(&app);
    ASSERT_EQ(S_OK, doc->OpenCurrentItem(false));
    // A notice is shown wrapped whatever the setting is, so the command is checked both times and
    // turns wrapping off. Simply inverting the setting would turn false into true in the second
    // round.
    for (bool before : {true, false}) {
        app.wrap = before;
        EXPECT_EQ(1, Update(*doc, ID_VIEWER_WORD_WRAP).checked);
        EXPECT_TRUE(doc->ExecuteCommand(ID_VIEWER_WORD_WRAP));
        EXPECT_FALSE(app.wrap) << before;
    }
}

TEST_F(FileViewerDocTest, GoToHitShowsTheFirstSecondaryHitLine)
{
    Show(L"a.txt");
    auto doc = MakeDoc();
    CFakeTextView* view = new CFakeTextView();
    doc->AddView(view);
    ASSERT_EQ(S_OK, doc->OpenCurrentItem(false));
    doc->GoToHit(false);
    // Without secondary hits GoToHit leaves the view where it is.
    EXPECT_EQ(-1, view->goneToLine);
    ASSERT_EQ(S_OK, doc->GetSearchMgr()->SearchSync(L"pie", 0, nullptr));
    doc->ApplySearchResult(doc->GetSearchMgr()->GetCurrentSearchId());
    doc->GoToHit(false);
    EXPECT_EQ(2, view->goneToLine);
    ASSERT_TRUE(view->selectedLine);
    EXPECT_EQ(3, view->selectedLine->GetLineNumber());
    // Geometry without an editor is empty.
    RECT rect = {1, 1, 1, 1};
    doc->GetLineRect(0, &rect);
    EXPECT_EQ(0, rect.bottom);
    EXPECT_EQ(0, doc->GetDocumentHeight());
    EXPECT_EQ(0, doc->Zoom(1));
    doc->RemoveView(view);
    delete view;
}

TEST_F(FileViewerDocTest, FindCommandsHandTheTextViewsWordsToTheFindBar)
{
    Show(L"a.txt");
    auto doc = MakeDoc();
    CFakeTextView* text = new CFakeTextView();
    CFakeFindBar* find = new CFakeFindBar();
    // The find bar is added first, so the document cannot simply take its first view as the source
    // of the words.
    doc->AddView(find);
    doc->AddView(text);
    ASSERT_EQ(S_OK, doc->OpenCurrentItem(false));

    // Nothing selected: the find bar keeps its text and does not search.
    find->searchText = L"kept";
    EXPECT_TRUE(doc->ExecuteCommand(ID_VIEWER_FIND_SELECTION));
    EXPECT_EQ(CString(L"kept"), find->searchText);
    EXPECT_EQ(0, find->searches);
    text->selected = L"green apple";
    EXPECT_TRUE(doc->ExecuteCommand(ID_VIEWER_FIND_SELECTION));
    EXPECT_EQ(CString(L"green apple"), find->searchText);
    EXPECT_EQ(1, find->searches);

    // With no word at the caret the command is still handled, but the search count stays at 1.
    EXPECT_TRUE(doc->ExecuteCommand(ID_VIEWER_TOGGLE_FIND_FOCUS));
    EXPECT_EQ(1, find->searches) << "no current word";
    text->word = L"pie";
    EXPECT_TRUE(doc->ExecuteCommand(ID_VIEWER_TOGGLE_FIND_FOCUS));
    EXPECT_EQ(CString(L"pie"), find->searchText);
    EXPECT_EQ(2, find->searches);

    // Zoom and searching the word elsewhere are always taken, with or without an editor or a frame.
    for (UINT id : {UINT(ID_VIEWER_ZOOM_IN), UINT(ID_VIEWER_ZOOM_OUT), UINT(ID_VIEWER_SEARCH_WORD),
                    UINT(ID_VIEWER_SEARCH_WORD_NEW)})
        EXPECT_TRUE(doc->ExecuteCommand(id)) << id;
    doc->RemoveView(text);
    doc->RemoveView(find);
    delete text;
    delete find;
}

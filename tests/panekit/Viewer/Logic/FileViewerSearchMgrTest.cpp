// Background and immediate searches of the viewer's text through the document's search manager: ids,
// stale results, cancelling while a worker searches, rejected expressions and the manager's end.
#include <thread>
#include <atomic>
#include "FileViewerSearch.h"
#include "FileViewerSearchMgr.h"
#include "ViewerTestFixture.h"

using namespace VIEWERTEST;

namespace {
// Drives the search manager that belongs to an open document. SearchAsync searches on a worker
// thread and posts the search's id to a window; the test pumps messages until that id arrives, and
// ApplySearchResult then turns the hits into the document's secondary hits. SearchSync has its
// hits ready on return, but they need the same last step. Every search takes a new, higher id, and
// only the current one can be applied. To act while a worker is busy, some tests swap in an item
// that blocks the worker when it reads the text.
class FileViewerSearchMgrTest : public ViewerFixture {
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        Search(L"apple");
        Show(L"a.txt");
        m_doc = MakeDoc();
        ASSERT_EQ(S_OK, m_doc->OpenCurrentItem(false));
        m_mgr = m_doc->GetSearchMgr();
    }
    void TearDown() override
    {
        // The document goes first, because destroying it waits for its searches, which may still
        // use m_plain's item or post to m_window. For a test that has already reset it this does
        // nothing.
        m_doc.reset();
        ViewerFixture::TearDown();
    }
    // The search the host keeps (every search is handed to it, kept or not).
    boost::shared_ptr<INTERNAL_IFC::IFileViewerSearch> HostSearch()
    {
        boost::shared_ptr<INTERNAL_IFC::ISimpleSearch> simple;
        m_host->GetViewerSearch(&simple);
        // Gives an empty pointer when the host keeps no search, so callers can test for that too.
        return boost::dynamic_pointer_cast<INTERNAL_IFC::IFileViewerSearch>(simple);
    }
    // Makes the host's current item one whose text holds the worker until released.
    boost::shared_ptr<CTextItem> ShowHeldItem(const CString& text)
    {
        auto item = boost::make_shared<CTextItem>(text, Result(L"a.txt"));
        // Must come before the item is handed out, or a worker could read the text without
        // stopping.
        item->HoldText();
        m_plain.reset(new CPlainApp(m_app.get()));
        m_plain->current = item;
        // A search takes its text from the current item of m_app, so swapping the host changes
        // what is searched without opening anything. The document keeps a plain pointer, which is
        // why m_plain is a member.
        m_doc->m_app = m_plain.get();
        return item;
    }

    std::unique_ptr<CFileViewerDoc> m_doc;
    INTERNAL_IFC::IFileViewerSearchMgr* m_mgr = nullptr;
    std::unique_ptr<CPlainApp> m_plain;
    CDoneWindow m_window;
};
} // namespace

TEST_F(FileViewerSearchMgrTest, BackgroundSearchPostsItsIdAndItsHitsBecomeTheSecondaryHits)
{
    ASSERT_EQ(S_OK, m_mgr->SearchAsync(L"apple", 0, m_window.Handle()));
    const int id = m_mgr->GetCurrentSearchId();
    // The message has to be handled before the result is applied; until then the worker may still
    // be searching.
    ASSERT_TRUE(m_window.WaitFor(id));
    m_doc->ApplySearchResult(id);
    EXPECT_EQ(2, m_doc->GetSecondaryHitCount());
    boost::shared_ptr<std::vector<int>> lines;
    m_doc->GetSecondaryHitLines(&lines);
    ASSERT_TRUE(lines);
    EXPECT_EQ((std::vector<int>{1, 3}), *lines);
    EXPECT_EQ(2, m_app->LastHitStatus(0));
    // The host keeps the search so that another viewer can repeat it.
    auto kept = HostSearch();
    ASSERT_TRUE(kept);
    CString text;
    kept->GetSearchText(&text);
    EXPECT_EQ(CString(L"apple"), text);
    // The host keeps this very search with its id, not just its text.
    EXPECT_EQ(id, kept->GetId());
}

TEST_F(FileViewerSearchMgrTest, IdsOnlyGrowAndTwoManagersNeverShareOne)
{
    auto other = MakeDoc();
    ASSERT_EQ(S_OK, other->OpenCurrentItem(false));
    std::vector<int> ids;
    for (int round = 0; round < 3; ++round) {
        (void)m_mgr->SearchAsync(L"apple", 0, m_window.Handle());
        ids.push_back(m_mgr->GetCurrentSearchId());
        (void)other->GetSearchMgr()->SearchSync(L"pie", 0, nullptr);
        ids.push_back(other->GetSearchMgr()->GetCurrentSearchId());
        (void)m_mgr->SearchSync(L"", 0, nullptr);
        ids.push_back(m_mgr->GetCurrentSearchId());
    }
    // Nine ids were taken in turn from two managers. Each must be higher than the one before,
    // which holds only if both draw from one common sequence.
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_LT(ids[i - 1], ids[i]) << "at " << i;
    EXPECT_GE(ids.front(), 1);
    m_mgr->CancelAll(true);
}

TEST_F(FileViewerSearchMgrTest, ResultOfAnOlderSearchIsIgnored)
{
    ASSERT_EQ(S_OK, m_mgr->SearchAsync(L"apple", 0, m_window.Handle()));
    const int older = m_mgr->GetCurrentSearchId();
    ASSERT_EQ(S_OK, m_mgr->SearchAsync(L"pie", 0, m_window.Handle()));
    const int newer = m_mgr->GetCurrentSearchId();
    ASSERT_TRUE(m_window.WaitFor(newer));
    m_doc->ApplySearchResult(newer);
    ASSERT_EQ(1, m_doc->GetSecondaryHitCount());
    boost::shared_ptr<ITextLineList> applied;
    m_doc->GetSearchHits(&applied);

    // Whenever the older search's message comes, applying it changes nothing.
    TestSupport::PumpUntil([&] { return m_window.Has(older); }, 5000);
    m_doc->ApplySearchResult(older);
    boost::shared_ptr<ITextLineList> after;
    m_doc->GetSearchHits(&after);
    // Compares the pointers, so the list must be untouched and not merely have equal contents.
    EXPECT_EQ(applied, after);
    // The older search was dropped when the newer one started.
    boost::shared_ptr<INTERNAL_IFC::IFileViewerSearch> found;
    m_mgr->FindSearch(&found, older);
    EXPECT_FALSE(found);
}

TEST_F(FileViewerSearchMgrTest, SearchCancelledWhileItsWorkerRunsEndsEarlyAndStillPosts)
{
    CString text;
    for (int i = 0; i < 2000; ++i)
        text += L"an apple a day\r\n";
    auto item = ShowHeldItem(text);
    ASSERT_EQ(S_OK, m_mgr->SearchAsync(L"apple", 0, m_window.Handle()));
    const int id = m_mgr->GetCurrentSearchId();
    // Keeps the search alive past the cancel, so that its hits can still be read at the end.
    auto search = HostSearch();
    ASSERT_TRUE(search);
    // Without this wait the cancel could come before the worker had begun, and the test would not
    // show a running search being stopped.
    ASSERT_TRUE(item->WaitEntered());
    // The worker is inside the search (it has its searcher): cancel from this thread, then let it go on.
    m_mgr->CancelAll(false);
    item->Release();
    ASSERT_TRUE(m_window.WaitFor(id));
    boost::shared_ptr<ITextLineList> hits;
    search->GetHits(&hits);
    ASSERT_TRUE(hits);
    EXPECT_FALSE(hits->IsComplete());
    // Each of the 2000 lines has one hit, so a search that ran to its end would have found exactly
    // 2000.
    EXPECT_LT(hits->GetCount(), 2000);
}

TEST_F(FileViewerSearchMgrTest, SearchTextAndFlagsAreTheGivenOnesFromAnyThreadAtAnyTime)
{
    auto item = ShowHeldItem(L"an apple\r\n");
    ASSERT_EQ(S_OK, m_mgr->SearchAsync(L"app*", 1, m_window.Handle()));
    const int id = m_mgr->GetCurrentSearchId();
    boost::shared_ptr<INTERNAL_IFC::ISimpleSearch> simple;
    m_host->GetViewerSearch(&simple);
    ASSERT_TRUE(simple);
    std::atomic<bool> stop(false);
    std::atomic<int> wrong(0), asked(0);
    // The reader asks while the worker is held, while it searches and after it has ended. It only
    // counts in atomics, and the checks follow on the main thread after the join, because the
    // lambda refers to locals of the test.
    std::thread reader([&] {
        while (!stop.load()) {
            CString text;
            simple->GetSearchText(&text);
            if (text != L"app*" || simple->GetFlags() != 1 || simple->GetId() != id)
                ++wrong;
            ++asked;
        }
    });
    ASSERT_TRUE(item->WaitEntered());
    item->Release();
    EXPECT_TRUE(m_window.WaitFor(id));
    TestSupport::PumpUntil([&] { return asked.load() > 100; }, 5000);
    stop = true;
    reader.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_GT(asked.load(), 0);
}

TEST_F(FileViewerSearchMgrTest, ManagerDestroyedWithSearchesRunningWaitsForThemAndNothingPostsAfterwards)
{
    CString text;
    for (int i = 0; i < 20000; ++i)
        text += L"apple and apple again\r\n";
    auto item = boost::make_shared<CTextItem>(text, Result(L"a.txt"));
    CPlainApp plain(m_app.get());
    plain.current = item;
    m_doc->m_app = &plain;
    // Counts the owners before any search starts: the local pointer and plain.current. Every
    // search that still needs the text adds to this.
    const long owners = item.use_count();
    for (int i = 0; i < 4; ++i)
        (void)m_mgr->SearchAsync(L"apple", 0, m_window.Handle());
    EXPECT_GT(item.use_count(), owners);
    // Blocks until the workers have ended, and m_mgr must not be used from here on. A worker left
    // running would still hold the item and raise the count checked next.
    m_doc.reset();
    // Every task has ended: no search holds the item any more.
    EXPECT_EQ(owners, item.use_count());
    MSG msg;
    int queued = 0;
    // Removes what was posted before the manager ended, so that a message found later must be a
    // new one. Four searches can have left four messages at most.
    while (PeekMessageW(&msg, m_window.Handle(), WM_APP_VIEWER_SEARCH_DONE, WM_APP_VIEWER_SEARCH_DONE, PM_REMOVE))
        ++queued;
    // Nothing is posted later: the queue stays empty.
    TestSupport::PumpFor(200);
    EXPECT_FALSE(
        PeekMessageW(&msg, m_window.Handle(), WM_APP_VIEWER_SEARCH_DONE, WM_APP_VIEWER_SEARCH_DONE, PM_NOREMOVE));
    EXPECT_LE(queued, 4);
}

TEST_F(FileViewerSearchMgrTest, RejectedExpressionEndsTheBackgroundSearchWithAReport)
{
    // With flags 4 the text is read as an expression, and its bracket is never closed. SearchAsync
    // still returns S_OK, because the error only shows once the worker runs.
    ASSERT_EQ(S_OK, m_mgr->SearchAsync(L"app(", 4, m_window.Handle()));
    const int id = m_mgr->GetCurrentSearchId();
    ASSERT_TRUE(m_window.WaitFor(id));
    boost::shared_ptr<INTERNAL_IFC::IFileViewerSearch> search;
    m_mgr->FindSearch(&search, id);
    ASSERT_TRUE(search);
    boost::shared_ptr<ITextLineList> hits;
    search->GetHits(&hits);
    // A rejected search has no list at all, unlike one that ran and found nothing.
    EXPECT_FALSE(hits);
    CString error;
    search->GetErrorText(&error);
    EXPECT_NE(-1, error.Find(L"The expression is not valid")) << CStringA(error).GetString();
    m_doc->ApplySearchResult(id);
    EXPECT_EQ(0, m_doc->GetSecondaryHitCount());
    // The host is told -1, the same as for no search, although the document itself counts 0 hits.
    EXPECT_EQ(-1, m_app->LastHitStatus(0));

    CString syncError;
    // The immediate search reports the same error directly, by a failing result and through the
    // string passed in.
    EXPECT_TRUE(FAILED(m_mgr->SearchSync(L"app(", 4, &syncError)));
    EXPECT_NE(-1, syncError.Find(L"The expression is not valid")) << CStringA(syncError).GetString();
}

TEST_F(FileViewerSearchMgrTest, NothingToSearchPostsAtOnce)
{
    struct Case {
        const wchar_t* what;
        boost::shared_ptr<IFileViewerItem> item;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"empty text", boost::make_shared<CTextItem>(L"apple"), L""},
        {L"no item", nullptr, L"apple"},
        {L"a notice", boost::make_shared<CTextItem>(L"apple", nullptr, true), L"apple"},
    };
    CPlainApp plain(m_app.get());
    m_doc->m_app = &plain;
    for (const Case& c : cases) {
        plain.current = c.item;
        // S_FALSE means that no worker was started. The id is still new and the message still
        // comes, so a caller waiting for it is not left hanging.
        EXPECT_EQ(S_FALSE, m_mgr->SearchAsync(c.text, 0, m_window.Handle())) << CStringA(c.what).GetString();
        const int id = m_mgr->GetCurrentSearchId();
        // Posted before SearchAsync returned: it is already in the queue.
        MSG msg;
        // PM_NOREMOVE leaves the message in the queue for WaitFor below.
        EXPECT_TRUE(
            PeekMessageW(&msg, m_window.Handle(), WM_APP_VIEWER_SEARCH_DONE, WM_APP_VIEWER_SEARCH_DONE, PM_NOREMOVE))
            << CStringA(c.what).GetString();
        EXPECT_TRUE(m_window.WaitFor(id));
        m_doc->ApplySearchResult(id);
        EXPECT_EQ(-1, m_app->LastHitStatus(0)) << CStringA(c.what).GetString();
    }
    // An empty text tells the host that there is no viewer search.
    plain.current = boost::make_shared<CTextItem>(L"apple");
    // Gives the host a search first, so that the empty pointer at the end shows it being cleared.
    ASSERT_EQ(S_OK, m_mgr->SearchSync(L"apple", 0, nullptr));
    EXPECT_TRUE(HostSearch());
    (void)m_mgr->SearchAsync(L"", 0, nullptr);
    EXPECT_FALSE(HostSearch());
}

TEST_F(FileViewerSearchMgrTest, RepeatLastSearchRunsTheHostsSearchOrNothingWithoutAContainer)
{
    ASSERT_EQ(S_OK, m_mgr->SearchSync(L"pie", 0, nullptr));
    m_doc->ApplySearchResult(m_mgr->GetCurrentSearchId());
    ASSERT_EQ(1, m_doc->GetSecondaryHitCount());
    const int before = m_mgr->GetCurrentSearchId();
    EXPECT_EQ(S_OK, m_mgr->RepeatLastSearch());
    // A repeat is a new search with its own id, so its result has to be applied again under that
    // id.
    EXPECT_GT(m_mgr->GetCurrentSearchId(), before);
    m_doc->ApplySearchResult(m_mgr->GetCurrentSearchId());
    EXPECT_EQ(1, m_doc->GetSecondaryHitCount());

    // The last search is kept by the host behind this container. Without it there is nothing to
    // repeat, and unlike a search for an empty text the call does not use up an id.
    m_doc->m_listContainer = nullptr;
    const int id = m_mgr->GetCurrentSearchId();
    EXPECT_EQ(S_FALSE, m_mgr->RepeatLastSearch());
    EXPECT_EQ(id, m_mgr->GetCurrentSearchId());
}

// The host's side of a real search of a test tree: the statistics against what the search itself counted,
// the session's current search and its state before, during and after the search, the search as a running
// task, the items completed for a report on a worker thread, and the answers the contents view, the
// summary, the preview and the reports get.
#include <gtest/gtest.h>
#include <future>
#include "Linecraft.h"
#include "PaneDocuments.h"
#include "SearchSession.h"
#include "Settler.h"
#include "TestSupport.h"
#include "TestTree.h"
#include "Treewalk.h"

using namespace HOST;
typedef IFileListDocument::ItemPtr ItemPtr;

namespace {

// A host document whose deliveries can be held, so that the search is seen while it runs.
class CHeldDocument : public CHostDocument {
public:
    // The release event starts set, so a document that nobody holds passes its results straight
    // on. The arrival event starts unset.
    explicit CHeldDocument(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config)
        : CHostDocument(config),
          m_arrived(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_release(::CreateEventW(nullptr, TRUE, TRUE, nullptr))
    {
    }
    // No delivery may be under way any more, since OnResults uses both handles; TearDown therefore
    // ends the session first.
    ~CHeldDocument() override
    {
        ::CloseHandle(m_arrived);
        ::CloseHandle(m_release);
    }
    // To be called before Start, or the first results may already have gone through.
    void Hold() { ::ResetEvent(m_release); }
    void Release() { ::SetEvent(m_release); }
    // The arrival event is never reset: it stays set from the first delivery on, also through
    // later searches on the same document.
    bool WaitForArrival() { return ::WaitForSingleObject(m_arrived, 10000) == WAIT_OBJECT_0; }

    // Tells of the arrival first, then waits, and only then hands the results to the real
    // document. While held, they are therefore not in its list yet. The wait ends after 10 seconds
    // even without a release, so that a failed test does not hang the search.
    void OnResults(const std::vector<ItemPtr>& items) override
    {
        ::SetEvent(m_arrived);
        ::WaitForSingleObject(m_release, 10000);
        CHostDocument::OnResults(items);
    }

private:
    HANDLE m_arrived, m_release;
};

// A progress that records what it was told; cancelled on request.
class CRecordingProgress : public INTERNAL_IFC::IWorkProgress {
public:
    std::atomic<bool> cancel{false};
    // -1 tells "nothing reported" from a reported 0. Atomic because the worker that completes the
    // items writes while the test reads.
    std::atomic<int64_t> position{-1}, total{-1};
    bool IsCancelled() override { return cancel.load(); }
    void SetProgress(int64_t p, int64_t t, const wchar_t*) override
    {
        position.store(p);
        total.store(t);
    }
    void Finish(const wchar_t*) override {}
    // Gives no progress of its own for single items, so what is recorded comes from SetProgress on
    // this object.
    boost::shared_ptr<IWorkProgress> CreateItemProgress(int64_t, int64_t, const wchar_t*) override { return {}; }
    boost::shared_ptr<IWorkProgress> CreateGroupProgress(int64_t, int64_t, int64_t, const wchar_t*) override
    {
        return {};
    }
};

// Each test gets a fresh tree, configuration and session. Start runs a search over the tree,
// Current and Find fetch what came of it, and the held document decides how far the search gets
// before the test looks at it.
class SearchSessionTest : public ::testing::Test {
protected:
    typedef IFileListDocument::ItemPtr ItemPtr;

    // The numbers in the tests come from this tree. "red" is in a.txt three times on two lines,
    // and once each in b.txt, sub\d.txt and z.txt inside pack.zip: 4 results with 6 hits. "blue"
    // is in a.txt and c.md: 2 results. broken.zip begins like an archive but cannot be opened,
    // which makes the one error of each search.
    void SetUp() override
    {
        ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(m_config));
        m_tree.reset(new TESTTREE::CTempTree(L"session"));
        m_tree->Write(L"a.txt", "red\nred red\nblue\n");
        m_tree->Write(L"b.txt", "red\n" + std::string(3000, 'x'));
        m_tree->Write(L"c.md", "blue only\n");
        m_tree->Write(L"sub\\d.txt", "a red line\n");
        m_tree->Write(L"pack.zip", TESTTREE::MakeZip({{"in/z.txt", "red inside\n"}, {"in/y.txt", "none\n"}}));
        m_tree->Write(L"broken.zip", "PK\x03\x04 this is no archive");
        m_document.reset(new CHeldDocument(m_config));
        m_tasks.reset(new CRunningTasks);
        m_notices.reset(new CNotificationDoc);
        m_session.reset(new CSearchSession(m_document, m_tasks, m_notices));
    }
    // The release comes first: a test that stopped at a failed assertion may have left the search
    // held, and ending the session would then wait for the delivery to time out. The session goes
    // before the document and the lists it works with.
    void TearDown() override
    {
        m_document->Release();
        m_session.reset();
    }
    // An assertion that fails here ends only this helper, not the test that called it; the test is
    // still marked as failed, with the session's own error text.
    void Start(const wchar_t* text)
    {
        SEEKWELL::SearchOptions o;
        o.locations = m_tree->Root();
        o.text = text;
        o.type = 0;
        std::wstring error;
        ASSERT_TRUE(m_session->Start(o, m_config, error)) << error;
    }
    // Goes through the interface, as the panes do, and stays null until the first search has
    // started.
    boost::shared_ptr<INTERNAL_IFC::ISessionSearch> Current()
    {
        boost::shared_ptr<INTERNAL_IFC::ISessionSearch> search;
        m_session->GetCurrentSearch(&search);
        return search;
    }
    // Looks by the bare name without folder or archive, so z.txt finds in/z.txt of pack.zip. The
    // first item of that name wins, and null means there is none. Items without these attributes
    // are passed over.
    ItemPtr Find(const wchar_t* name)
    {
        INTERNAL_RESULT_LIST::IResultList* list = m_document->GetResultList();
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* a = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(list->GetItem(i).get());
            if (a && a->GetName() == name)
                return list->GetItem(i);
        }
        return nullptr;
    }
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    std::unique_ptr<TESTTREE::CTempTree> m_tree;
    boost::shared_ptr<CHeldDocument> m_document;
    boost::shared_ptr<CRunningTasks> m_tasks;
    boost::shared_ptr<CNotificationDoc> m_notices;
    std::unique_ptr<CSearchSession> m_session;
};

} // namespace

// Looks at the same search object three times: absent, held in the middle of its delivery, and
// ended. A second search then shows that the first one's results are not touched.
TEST_F(SearchSessionTest, StateAndTaskBeforeDuringAndAfterTheSearch)
{
    EXPECT_FALSE(Current()) << "no current search before the first";
    EXPECT_FALSE(m_session->IsSearchRunning());
    EXPECT_EQ(0, m_session->GetSearchCount());
    std::vector<boost::shared_ptr<IRunningTask>> tasks;
    ASSERT_EQ(S_OK, m_tasks->GetTasks(&tasks));
    EXPECT_TRUE(tasks.empty());

    // Held before the start, so that the checks below surely see a running search, however small
    // the tree is.
    m_document->Hold();
    Start(L"red");
    ASSERT_TRUE(m_document->WaitForArrival());
    boost::shared_ptr<INTERNAL_IFC::ISessionSearch> search = Current();
    ASSERT_TRUE(search);
    EXPECT_EQ(1, search->GetId());
    EXPECT_EQ(1, m_session->GetSearchCount());
    // A plain pointer into the search, valid because the shared pointer above keeps the search
    // alive until the end of the test.
    INTERNAL_IFC::ISearchState* state = search->GetState();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->IsRunning());
    EXPECT_FALSE(state->IsComplete()) << "a running search has not completed";
    EXPECT_TRUE(m_session->IsSearchRunning());
    ASSERT_EQ(S_OK, m_tasks->GetTasks(&tasks));
    ASSERT_EQ(1u, tasks.size()) << "the search is a task while it runs";
    EXPECT_EQ(CString(L"Search \"red\""), tasks[0]->GetName());
    EXPECT_TRUE(tasks[0]->IsRunning());
    EXPECT_FALSE(tasks[0]->IsHighlighted());

    // Released before waiting, as Wait cannot end while the delivery is blocked.
    m_document->Release();
    m_session->Wait();
    EXPECT_FALSE(state->IsRunning());
    EXPECT_TRUE(state->IsComplete());
    EXPECT_FALSE(state->IsCancelled());
    EXPECT_EQ(S_OK, state->GetResult());
    EXPECT_EQ(4, state->GetFoundCount());
    // Emptied first, so that what the next call leaves in it says nothing of the earlier list.
    tasks.clear();
    ASSERT_EQ(S_OK, m_tasks->GetTasks(&tasks));
    EXPECT_TRUE(tasks.empty()) << "the task ends with its search";
    EXPECT_EQ(0, m_tasks->GetCount());

    boost::shared_ptr<INTERNAL_IFC::ISearchResults> results;
    search->GetResults(&results);
    ASSERT_TRUE(results);
    ASSERT_TRUE(results->GetResultList());
    EXPECT_EQ(4, results->GetResultList()->GetCount());
    EXPECT_EQ(4, results->GetItemCount());

    // The new search takes over as the current one and gets the next number, while results still
    // belongs to the first.
    Start(L"blue");
    m_session->Wait();
    boost::shared_ptr<INTERNAL_IFC::ISessionSearch> second = Current();
    EXPECT_EQ(2, second->GetId());
    EXPECT_NE(search, second) << "each search is its own";
    EXPECT_EQ(4, results->GetItemCount()) << "the first search keeps its own results";
    // a.txt and c.md are the two files with "blue".
    EXPECT_EQ(2, second->GetState()->GetFoundCount());
}

// Being highlighted is the state between the request to stop and the actual end. Holding the
// delivery keeps the search in that state long enough to be seen.
TEST_F(SearchSessionTest, StoppingTheTaskCancelsTheSearchAndLeavesItIncomplete)
{
    m_document->Hold();
    Start(L"red");
    ASSERT_TRUE(m_document->WaitForArrival());
    std::vector<boost::shared_ptr<IRunningTask>> tasks;
    ASSERT_EQ(S_OK, m_tasks->GetTasks(&tasks));
    ASSERT_EQ(1u, tasks.size());
    tasks[0]->Stop();
    EXPECT_TRUE(tasks[0]->IsHighlighted()) << "asked to stop, not yet ended";
    // The request alone does not wake a held delivery; the search can notice it only after the
    // release.
    m_document->Release();
    m_session->Wait();
    INTERNAL_IFC::ISearchState* state = Current()->GetState();
    EXPECT_FALSE(state->IsRunning());
    EXPECT_TRUE(state->IsCancelled());
    EXPECT_FALSE(state->IsComplete()) << "a stopped search is not complete";
    // The vector still owns the task, so it can be asked after its search has ended.
    EXPECT_FALSE(tasks[0]->IsRunning());
    EXPECT_FALSE(tasks[0]->IsHighlighted());
}

// Compares two independent counts, those of the result manager and those of the statistics. The
// figures are then checked against fixed numbers too, so that both being wrong in the same way
// would not pass.
TEST_F(SearchSessionTest, StatisticsEqualWhatTheSearchCounted)
{
    Start(L"red");
    m_session->Wait();
    boost::shared_ptr<CSessionSearch> search = m_session->Current();
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> mgr;
    ASSERT_EQ(S_OK, search->GetResultMgr(&mgr));
    boost::shared_ptr<ISearchStatistics> stats;
    search->GetStatistics(&stats);
    ASSERT_TRUE(stats);

    std::vector<ItemPtr> items;
    mgr->GetResults(&items);
    uint64_t bytes = 0;
    for (const ItemPtr& item : items)
        bytes += dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get())->GetSize();
    // Sizes are rounded up to whole KB: b.txt alone, 4 + 3000 bytes, gives (3004 + 1023) / 1024 =
    // 3. Only pack.zip counts as an archive, since broken.zip yields no result, and no folder is
    // itself a result of this search.
    struct Case {
        int kind;
        int64_t expected;
    } cases[] = {
        {ISearchStatistics::COUNT_FILES, int64_t(items.size())},
        {ISearchStatistics::COUNT_FOLDERS, 0},
        {ISearchStatistics::COUNT_HITS, mgr->GetHitCount()},
        {ISearchStatistics::COUNT_FOLDERS_SEARCHED, mgr->GetFolderCount()},
        {ISearchStatistics::COUNT_FILES_SEARCHED, mgr->GetFileCount()},
        {ISearchStatistics::COUNT_SIZE_KB, int64_t((bytes + 1023) / 1024)},
        {ISearchStatistics::COUNT_ARCHIVES, 1},
        {ISearchStatistics::COUNT_LOCATIONS, 3}, // the root, sub and the archive
        {ISearchStatistics::COUNT_DUPLICATES, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, stats->GetItemCount(c.kind)) << "kind " << c.kind;
    // From the tree itself: 4 results, 3 + 1 + 1 + 1 = 6 hits, and the root and sub as the folders
    // searched.
    EXPECT_EQ(4, stats->GetItemCount(ISearchStatistics::COUNT_FILES));
    EXPECT_EQ(6, stats->GetItemCount(ISearchStatistics::COUNT_HITS));
    EXPECT_EQ(2, stats->GetItemCount(ISearchStatistics::COUNT_FOLDERS_SEARCHED));

    // The broken archive is what the search could not do; it is counted as an error and left as a notice.
    std::vector<CString> errors, messages;
    mgr->GetErrors(&errors);
    ASSERT_EQ(1u, errors.size());
    int counted = 0;
    // Leaves open under which of these kinds the broken archive is filed: together they must hold
    // exactly one message, and it must be the manager's own text.
    for (int kind : {1, 3, 4, 5, 6, 7, 8})
        counted += stats->GetMessages(kind, &messages);
    EXPECT_EQ(1, counted);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(errors[0], messages[0]);
    // A null list is accepted when only the number is wanted.
    EXPECT_EQ(0, stats->GetMessages(ISearchStatistics::MESSAGE_WARNING, nullptr));
    // The totals are indexed by the TOTAL_ constants and repeat the figures checked above: 4
    // results, 6 hits, no warning and 1 error.
    std::vector<int> totals;
    stats->GetTotals(&totals);
    ASSERT_EQ(4u, totals.size());
    EXPECT_EQ(4, totals[ISearchStatistics::TOTAL_RESULTS]);
    EXPECT_EQ(6, totals[ISearchStatistics::TOTAL_HITS]);
    EXPECT_EQ(0, totals[ISearchStatistics::TOTAL_WARNINGS]);
    EXPECT_EQ(1, totals[ISearchStatistics::TOTAL_ERRORS]);

    // The notice names the search in its first column, in the same words as its task, and carries
    // the error text in the third.
    ASSERT_EQ(1, m_notices->GetCount());
    boost::shared_ptr<INotificationItem> notice;
    m_notices->GetItem(&notice, 0);
    ASSERT_TRUE(notice);
    EXPECT_EQ(4, notice->GetKind());
    EXPECT_EQ(CString(L"Search \"red\""), notice->GetColumnText1());
    EXPECT_EQ(errors[0], notice->GetColumnText3());
}

// Uses statistics of its own, apart from the session's, and feeds them the same items several
// times.
TEST_F(SearchSessionTest, StatisticsCountEachPathOnceAndKeepCountsBeyondTheIntRange)
{
    CSearchStatistics stats;
    Start(L"red");
    m_session->Wait();
    std::vector<ItemPtr> items;
    m_document->GetResultList()->GetItems(&items);
    stats.CountResults(items);
    // Two paths that were seen before: the files stay at 4 and the duplicates become 2.
    stats.CountResults({items[0], items[1]});
    EXPECT_EQ(4, stats.GetItemCount(ISearchStatistics::COUNT_FILES));
    EXPECT_EQ(2, stats.GetItemCount(ISearchStatistics::COUNT_DUPLICATES));
    // 2 to the power of 40 does not fit an int. GetItemCount then stops at INT_MAX instead of
    // wrapping round, and GetCount gives the full number.
    stats.SetItemCount(ISearchStatistics::COUNT_FILES_SEARCHED, int64_t(1) << 40);
    EXPECT_EQ(INT_MAX, stats.GetItemCount(ISearchStatistics::COUNT_FILES_SEARCHED));
    EXPECT_EQ(int64_t(1) << 40, stats.GetCount(ISearchStatistics::COUNT_FILES_SEARCHED));
    stats.Reset();
    EXPECT_EQ(0, stats.GetItemCount(ISearchStatistics::COUNT_FILES));
    // Were the paths still remembered, all four items would count as duplicates here.
    stats.CountResults(items);
    EXPECT_EQ(0, stats.GetItemCount(ISearchStatistics::COUNT_DUPLICATES)) << "a reset forgets the paths seen";

    // The reason after the path goes before the verb: "Cannot read" with access denied is an
    // access error, and with a wrong password a password error. It is a read error when the reason
    // names nothing more special. The folder called reading shows that "read" inside a path does
    // not count.
    struct Case {
        const wchar_t* text;
        int kind;
    } cases[] = {
        {L"Cannot read C:\\x\\a.txt: Access denied.", ISearchStatistics::MESSAGE_ACCESS},
        {L"Cannot read C:\\readme\\a.txt: The device is not ready.", ISearchStatistics::MESSAGE_READ},
        {L"Cannot list the folder C:\\reading: The system cannot find the path specified.",
         ISearchStatistics::MESSAGE_OTHER},
        {L"Cannot open the archive C:\\p.zip: The operation timed out.", ISearchStatistics::MESSAGE_TIMEOUT},
        {L"Cannot read C:\\p.zip|s.txt: The specified network password is not correct.",
         ISearchStatistics::MESSAGE_PASSWORD},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.kind, CSearchStatistics::KindOfError(c.text)) << (LPCWSTR)CString(c.text);
}

// A report completes its items on a worker while the search may still run. The held document shows
// that the completion waits for the end of the search, and then that a cancelled one does not.
TEST_F(SearchSessionTest, CompleteItemsOnAWorkerThreadWaitsForTheSearch)
{
    m_document->Hold();
    Start(L"red");
    ASSERT_TRUE(m_document->WaitForArrival());
    CRecordingProgress progress;
    // Starts as the test's own thread and is overwritten by the worker. It is read only after the
    // join, so it needs no lock.
    DWORD caller = ::GetCurrentThreadId();
    std::atomic<bool> searchEndedFirst{false};
    std::promise<HRESULT> done;
    std::future<HRESULT> result = done.get_future();
    std::thread worker([&] {
        caller = ::GetCurrentThreadId();
        HRESULT hr = m_document->CompleteItems(m_document->GetResultList(), true, &progress);
        // Looked at as soon as the completion returns, before anything else could let the search
        // finish.
        searchEndedFirst.store(!m_document->IsSearchRunning());
        // Each completion is closed before its result is handed over, so the test goes on with the
        // document free again.
        m_document->EndCompleteItems(-1);
        done.set_value(hr);
    });
    // A wait of zero only asks whether the result is there already.
    EXPECT_NE(std::future_status::ready, result.wait_for(std::chrono::milliseconds(0)))
        << "the completion waits while the search runs";
    m_document->Release();
    ASSERT_EQ(std::future_status::ready, result.wait_for(std::chrono::seconds(10)));
    worker.join();
    EXPECT_EQ(S_OK, result.get());
    EXPECT_NE(::GetCurrentThreadId(), caller);
    EXPECT_TRUE(searchEndedFirst.load());
    // All 4 results of "red" are reported, although none of them was in the list when the
    // completion was asked for.
    EXPECT_EQ(4, progress.total.load());
    EXPECT_EQ(4, progress.position.load()) << "every item was completed";
    m_session->Wait();

    // A cancelled completion stops at once, also while it waits for a search.
    m_document->Hold();
    Start(L"red");
    ASSERT_TRUE(m_document->WaitForArrival());
    CRecordingProgress cancelled;
    // Set before the call, so the completion meets the cancel at its first look.
    cancelled.cancel.store(true);
    std::future<HRESULT> stopped = std::async(
        std::launch::async, [&] { return m_document->CompleteItems(m_document->GetResultList(), true, &cancelled); });
    ASSERT_EQ(std::future_status::ready, stopped.wait_for(std::chrono::seconds(10)));
    // The document is released only below, so this answer did not need the search to end. S_FALSE
    // tells a cancelled completion from a finished one.
    EXPECT_EQ(S_FALSE, stopped.get());
    m_document->Release();
    m_session->Wait();
    EXPECT_EQ(E_POINTER, m_document->CompleteItems(nullptr, false, nullptr));
}

// One contents document is asked at each stage: before a search, during it, after one with results
// and after one without. It must follow the session by itself, as nothing tells it of the changes
// here.
TEST_F(SearchSessionTest, ContentsAndSummaryAnswersFollowTheCurrentSearch)
{
    // Takes the session as a plain pointer; being local, the contents document is gone before
    // TearDown ends the session.
    CContentsDocument contents(m_document, m_session.get());
    boost::shared_ptr<ISearchStatistics> stats;
    contents.GetStatistics(&stats);
    EXPECT_FALSE(stats);
    EXPECT_FALSE(contents.GetStatisticsContext());
    EXPECT_FALSE(contents.IsSummaryAvailable());
    // With nothing to list, the view shows a message in place of the results, and its title says
    // why.
    EXPECT_TRUE(contents.HasMessage());
    EXPECT_EQ(CString(L"No search has been made"), contents.GetMessageTitle());

    m_document->Hold();
    Start(L"red");
    ASSERT_TRUE(m_document->WaitForArrival());
    EXPECT_FALSE(contents.IsSummaryAvailable()) << "no summary while the search runs";
    EXPECT_TRUE(contents.IsSearchRunning());
    m_document->Release();
    m_session->Wait();

    EXPECT_TRUE(contents.IsSummaryAvailable());
    EXPECT_FALSE(contents.IsSummarySuppressed());
    contents.GetStatistics(&stats);
    EXPECT_EQ(m_session->Current()->Statistics(), stats);
    // Compared as the ISessionSearch part of the search, since that is the pointer handed out as
    // the context.
    EXPECT_EQ(static_cast<INTERNAL_IFC::ISessionSearch*>(m_session->Current().get()), contents.GetStatisticsContext());
    EXPECT_FALSE(contents.HasMessage());
    EXPECT_EQ(4, contents.GetResultList()->GetCount());
    EXPECT_TRUE(contents.IsResultListReady());
    EXPECT_EQ(m_config, contents.GetConfig());
    EXPECT_TRUE(contents.GetSearchTermMgr());

    // The zoom is kept in the settings and starts at 1: one step up gives 2, two steps down give
    // 0. Each of the three steps raises the change count by one.
    const int before = contents.GetChangeCount();
    contents.Zoom(+1);
    EXPECT_EQ(2, m_config->GetInt(L"Window Settings", L"ContentsFontZoom", 1));
    contents.Zoom(-1);
    contents.Zoom(-1);
    EXPECT_EQ(0, m_config->GetInt(L"Window Settings", L"ContentsFontZoom", 1));
    EXPECT_EQ(before + 3, contents.GetChangeCount()) << "each zoom is a change the view recomposes for";

    // A search that ends without results brings the message back, with another title and the
    // figures of that search.
    Start(L"nowhere-to-be-found");
    m_session->Wait();
    EXPECT_TRUE(contents.HasMessage());
    EXPECT_EQ(CString(L"Nothing was found"), contents.GetMessageTitle());
    CString details = contents.GetMessageDetails();
    // 0 is the position where the text was found, so the details have to begin with these lines.
    // The 2 folders are the root and sub.
    EXPECT_EQ(0, details.Find(L"Search: nowhere-to-be-found\r\nFolders searched: 2\r\n")) << (LPCWSTR)details;

    CPaneApp app(m_document);
    boost::shared_ptr<IFileListDocument> source;
    app.GetItemSource(&source);
    // Cast back to the document before comparing, because the interface inside it may have another
    // address.
    EXPECT_EQ(m_document.get(), static_cast<CHostDocument*>(source.get()));
    EXPECT_EQ(m_config, app.GetConfig());
    EXPECT_FALSE(app.GetColorTarget());
}

TEST_F(SearchSessionTest, ContainersGiveTheirPartsAndResolveToTheirFolders)
{
    Start(L"red");
    m_session->Wait();
    boost::shared_ptr<INTERNAL_IFC::ITreewalkData> walk;
    ASSERT_EQ(S_OK, TREEWALK::InitTreewalkData(&walk));
    std::wstring root = m_tree->Root();
    // Without the closing backslash the root can serve both as a folder and, with one added, as
    // the text of a part.
    if (root.back() == L'\\')
        root.pop_back();
    // Parts of kind 1 are folders and end in a backslash; the part of kind 2 is the archive's
    // name. z.txt has both, and its folder is the one pack.zip lies in.
    struct Case {
        const wchar_t* name;
        std::vector<std::pair<int, std::wstring>> parts;
        std::wstring folder;
    } cases[] = {
        {L"a.txt", {{1, root + L"\\"}}, root},
        {L"d.txt", {{1, root + L"\\sub\\"}}, root + L"\\sub"},
        {L"z.txt", {{1, root + L"\\"}, {2, L"pack.zip"}}, root},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemPtr item = Find(c.name);
        ASSERT_TRUE(item);
        boost::shared_ptr<INTERNAL_IFC::IContainer> container = item->GetContainer();
        ASSERT_EQ(int(c.parts.size()), container->GetPartCount());
        for (int i = 0; i < container->GetPartCount(); ++i) {
            boost::shared_ptr<INTERNAL_IFC::IContainerPart> part;
            ASSERT_EQ(S_OK, container->GetPart(i, &part));
            EXPECT_EQ(c.parts[size_t(i)].first, part->GetKind());
            // Without regard to case, as Windows treats paths.
            EXPECT_EQ(0, part->GetText().CompareNoCase(c.parts[size_t(i)].second.c_str()));
        }
        boost::shared_ptr<INTERNAL_IFC::IContainerPart> none;
        // The index just past the last part is the nearest one that must be refused.
        EXPECT_EQ(E_BOUNDS, container->GetPart(container->GetPartCount(), &none));
        boost::shared_ptr<INTERNAL_IFC::IResolvedFolder> folder;
        int last = -1;
        ASSERT_EQ(S_OK, walk->ResolveFolder(container, nullptr, &folder, &last));
        CString path;
        ASSERT_EQ(S_OK, folder->GetFolderPath(&path));
        EXPECT_EQ(0, path.CompareNoCase(c.folder.c_str())) << (LPCWSTR)path;
        // Part 0 is the folder in all three cases, so this stays 0 for z.txt as well, although it
        // has two parts.
        EXPECT_EQ(0, last);
    }
    // Asked both ways round, because an order that answered true to both would be of no use for
    // sorting.
    EXPECT_TRUE(Find(L"a.txt")->GetContainer()->IsLessThan(Find(L"d.txt")->GetContainer()));
    EXPECT_FALSE(Find(L"d.txt")->GetContainer()->IsLessThan(Find(L"a.txt")->GetContainer()));
}

// Opens the file behind a result and checks that the lines found lead back to that result, also
// for a file inside an archive. Opening it again and previewing it must both give the very same
// list.
TEST_F(SearchSessionTest, OpenItemFileGivesTheItemsHitLinesThatKnowTheirItem)
{
    Start(L"red");
    m_session->Wait();
    // In a.txt the lines "red" and "red red" make 2 lines with 3 hits; the line with "blue" is
    // left out.
    struct Case {
        const wchar_t* name;
        int lines, hits;
    } cases[] = {{L"a.txt", 2, 3}, {L"z.txt", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemPtr item = Find(c.name);
        ASSERT_TRUE(item);
        boost::shared_ptr<ITextLineList> hits;
        ASSERT_EQ(S_OK, m_document->OpenItemFile(item, &hits));
        ASSERT_TRUE(hits);
        EXPECT_EQ(c.lines, hits->GetCount());
        EXPECT_EQ(c.hits, hits->GetHitCount());
        EXPECT_EQ(item, hits->GetItem()) << "the hit source yields its own item";
        boost::shared_ptr<ITextLineList> again;
        ASSERT_EQ(S_OK, m_document->OpenItemFile(item, &again));
        // Compares the pointers: a second search of the file would give a new list, even with
        // equal lines in it.
        EXPECT_EQ(hits, again) << "an opened file is not searched twice";

        m_document->SetPreviewItem(item);
        boost::shared_ptr<ITextLineList> preview;
        m_document->GetPreviewHits(&preview);
        EXPECT_EQ(hits, preview);
    }
    // Lines given to an item by anyone else learn their item too.
    ItemPtr item = Find(L"b.txt");
    // A new, empty list knows no item; giving it to one through SetHitSource is what ties the two
    // together.
    boost::shared_ptr<ITextLineList> given = LINECRAFT::CreateTextLineList();
    dynamic_cast<INTERNAL_IFC::IContainerFile*>(item.get())->SetHitSource(given);
    EXPECT_EQ(item, given->GetItem());

    // Null takes the preview away, and its hits go with it.
    m_document->SetPreviewItem(nullptr);
    boost::shared_ptr<ITextLineList> preview;
    m_document->GetPreviewHits(&preview);
    EXPECT_FALSE(preview);
}

// Follows a task that is not a search through its whole life: listed, asked to stop, ended and
// gone from the list.
TEST(RunningTasksTest, ALongActionIsATaskUntilItEnds)
{
    CRunningTasks tasks;
    int stops = 0;
    // The second argument is what Stop calls. It only counts here, so the test can tell a request
    // passed on from one ignored.
    boost::shared_ptr<CActionTask> action(new CActionTask(L"Copying", [&stops] { ++stops; }));
    tasks.Add(action);
    tasks.Add(action);
    EXPECT_EQ(1, tasks.GetCount()) << "a task is listed once";
    // Set after the task was added, and read back through the list, which therefore hands out the
    // task itself.
    action->SetStatusText(L"3 of 10");
    std::vector<boost::shared_ptr<IRunningTask>> listed;
    ASSERT_EQ(S_OK, tasks.GetTasks(&listed));
    ASSERT_EQ(1u, listed.size());
    EXPECT_EQ(CString(L"Copying"), listed[0]->GetName());
    EXPECT_EQ(CString(L"3 of 10"), listed[0]->GetStatusText());
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> item;
    listed[0]->GetItem(&item);
    // An action of this kind belongs to no result, so there is no item to give.
    EXPECT_FALSE(item);
    listed[0]->Stop();
    EXPECT_EQ(1, stops);
    // Stop only asks: the action stays highlighted and listed until End is called.
    EXPECT_TRUE(listed[0]->IsHighlighted());
    action->End();
    // Taken after the end, to be compared with a later reading below.
    const uint64_t elapsed = action->GetElapsedMs();
    EXPECT_FALSE(action->IsRunning());
    EXPECT_FALSE(action->IsHighlighted());
    action->Stop();
    EXPECT_EQ(1, stops) << "an ended action is not stopped again";
    listed.clear();
    ASSERT_EQ(S_OK, tasks.GetTasks(&listed));
    // Nothing removes the task by hand: having ended is enough for the list to drop it.
    EXPECT_TRUE(listed.empty()) << "an ended task leaves the list";
    EXPECT_EQ(0, tasks.GetCount());
    EXPECT_EQ(elapsed, action->GetElapsedMs()) << "its time stops at its end";
    EXPECT_EQ(E_POINTER, tasks.GetTasks(nullptr));
}

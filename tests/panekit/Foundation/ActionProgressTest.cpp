// The progress tree: positions, texts, cancellation from every level, finishing and the posts to the watcher.
#include <gtest/gtest.h>

#include <afx.h>
#include <boost/make_shared.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ActionProgress.h"

namespace {

using ProgressPtr = boost::shared_ptr<INTERNAL_IFC::IWorkProgress>;

// The text may be null, which gives a root with an empty status. The root is made without work
// data.
boost::shared_ptr<CActionProgress> MakeRoot(const wchar_t* text = nullptr)
{
    return boost::make_shared<CActionProgress>(text, boost::shared_ptr<INTERNAL_IFC::IWorkData>());
}

// GetStatus fills the text and returns the percentage, so this helper and Percent each keep one
// half of the same call.
std::wstring Text(CActionProgress& p)
{
    CString text;
    p.GetStatus(&text);
    return text.GetString();
}

int Percent(CActionProgress& p)
{
    return p.GetStatus(nullptr);
}

// A message-only window whose queue collects the posted WM_APP_PROGRESS messages.
class ProgressWatcher {
public:
    // The predefined STATIC class spares a registration. Posted messages stay in the creating
    // thread's queue until Take removes them, so a watcher must be used on the thread that made
    // it.
    ProgressWatcher()
    {
        m_hwnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }
    ~ProgressWatcher()
    {
        // Removes what is still queued before the window goes, and so checks the wParam of those
        // messages as well.
        Take();
        DestroyWindow(m_hwnd);
    }
    HWND Hwnd() const { return m_hwnd; }
    // The lParams of the messages posted since the last call.
    std::vector<LPARAM> Take()
    {
        std::vector<LPARAM> ids;
        MSG msg;
        // The filter takes only the progress message and leaves others in the queue. PeekMessageW
        // does not wait, so the result is empty when nothing was posted.
        while (PeekMessageW(&msg, m_hwnd, WM_APP_PROGRESS, WM_APP_PROGRESS, PM_REMOVE)) {
            EXPECT_EQ(msg.wParam, 0u);
            ids.push_back(msg.lParam);
        }
        return ids;
    }

private:
    HWND m_hwnd;
};

// The percentage is position * 100 / total, cut towards zero: 1 of 3 gives 33. A total of zero or
// less gives 100, and the root clamps neither side, so 15 of 10 gives 150 and -2 of 10 gives -20.
// The largest case would overflow if the position were multiplied by 100 in 64-bit integers. The
// null text in the second case replaces "initial" with nothing, leaving only the suffix.
TEST(ActionProgress, RootPositionsAndTexts)
{
    const struct {
        int64_t position, total;
        const wchar_t* text;
        int percent;
        const wchar_t* status;
    } cases[] = {
        {3, 10, L"Sorting", 30, L"Sorting (3 / 10)"},
        {5, 0, nullptr, 100, L" (5 / 0)"},
        {1, 3, L"T", 33, L"T (1 / 3)"},
        {0, 1, L"", 0, L" (0 / 1)"},
        {15, 10, L"over", 150, L"over (15 / 10)"},
        {-2, 10, L"neg", -20, L"neg (-2 / 10)"},
        {7, -1, L"x", 100, L"x (7 / -1)"},
        {INT64_MAX, INT64_MAX, L"big", 100, L"big (9223372036854775807 / 9223372036854775807)"},
    };
    for (const auto& c : cases) {
        auto root = MakeRoot(L"initial");
        root->SetProgress(c.position, c.total, c.text);
        EXPECT_EQ(Percent(*root), c.percent) << c.position << " / " << c.total;
        EXPECT_EQ(Text(*root), c.status);
    }
}

// The starting text carries no position suffix until a position is set. Ids rise by one for each
// new root, so nothing else may create a progress between the two MakeRoot calls.
TEST(ActionProgress, NewRootState)
{
    auto root = MakeRoot(L"Start");
    EXPECT_EQ(Percent(*root), 0);
    EXPECT_EQ(Text(*root), L"Start");
    EXPECT_FALSE(root->IsFinished());
    EXPECT_FALSE(root->IsCancelled());
    auto next = MakeRoot();
    EXPECT_EQ(next->GetId(), root->GetId() + 1);
    EXPECT_EQ(Text(*next), L"");
}

TEST(ActionProgress, ChildrenScaleIntoTheRoot)
{
    auto root = MakeRoot(L"Work");
    ProgressPtr item = root->CreateItemProgress(2, 5, L"Item");
    // Creating the child shows the start of the item at once.
    EXPECT_EQ(Percent(*root), 40);
    // A new child counts as 0 of 100 until it reports its own numbers.
    EXPECT_EQ(Text(*root), L"Item (0 / 100)");
    // Item 2 of 5 covers 40 to 60 percent of the root; a quarter of those 20 points is 5, hence
    // 45. The null text keeps the child's own "Item".
    item->SetProgress(1, 4, nullptr);
    EXPECT_EQ(Percent(*root), 45);
    EXPECT_EQ(Text(*root), L"Item (1 / 4)");

    auto root2 = MakeRoot();
    ProgressPtr group = root2->CreateGroupProgress(50, 100, 25, L"G");
    EXPECT_EQ(Percent(*root2), 50);
    // The group starts at 50 of 100 and is 25 wide, so it covers 50 to 75 percent. Half of that is
    // 62.5, which is cut to 62.
    group->SetProgress(2, 4, L"G");
    EXPECT_EQ(Percent(*root2), 62);
    EXPECT_EQ(Text(*root2), L"G (2 / 4)");
    // Beyond its total a child is clamped to its parent's whole range.
    group->SetProgress(9, 4, L"G");
    EXPECT_EQ(Percent(*root2), 100);
}

TEST(ActionProgress, NestedChildrenCarryTheInnermostNumbers)
{
    auto root = MakeRoot(L"All");
    ProgressPtr group = root->CreateGroupProgress(0, 2, 1, L"First half");
    ProgressPtr item = group->CreateItemProgress(1, 2, L"Inner");
    item->SetProgress(5, 10, nullptr);
    // (0.5 + 1) / 2 = 0.75 of the group, which is the first half of the root.
    EXPECT_EQ(Percent(*root), 37);
    EXPECT_EQ(Text(*root), L"Inner (5 / 10)");
    // A full inner item completes (1 + 1) / 2 of the group, and the group ends at half of the
    // root, so the root reads exactly 50.
    item->SetProgress(10, 10, L"Done inner");
    EXPECT_EQ(Percent(*root), 50);
    EXPECT_EQ(Text(*root), L"Done inner (10 / 10)");
}

// With a total of zero there is no range to scale into, and the two kinds of child differ: an item
// puts the root at 100, while a group leaves it at 0 even after it reports 3 of 4.
TEST(ActionProgress, DegenerateRanges)
{
    auto root = MakeRoot();
    ProgressPtr none = root->CreateItemProgress(0, 0, L"n");
    EXPECT_EQ(Percent(*root), 100);
    auto root2 = MakeRoot();
    ProgressPtr group = root2->CreateGroupProgress(5, 0, 5, L"g");
    group->SetProgress(3, 4, L"g");
    EXPECT_EQ(Percent(*root2), 0);
}

// A child made without a text takes its parent's text, and the root's text keeps exactly one " (a / b)" suffix
// however many such children come and go.
TEST(ActionProgress, ChildWithoutTextKeepsOneSuffix)
{
    auto root = MakeRoot(L"Copying");
    root->SetProgress(0, 3, L"Copying");
    for (int i = 0; i < 3; ++i) {
        ProgressPtr item = root->CreateItemProgress(i, 3, nullptr);
        EXPECT_EQ(Text(*root), L"Copying (0 / 100)");
        item->SetProgress(1, 2, nullptr);
        EXPECT_EQ(Text(*root), L"Copying (1 / 2)");
        // The status shown at this moment is "Copying (1 / 2)". If the new child inherited it
        // whole, the next check would find "Copying (1 / 2) (3 / 7)".
        ProgressPtr inner = item->CreateItemProgress(0, 2, nullptr);
        inner->SetProgress(3, 7, nullptr);
        EXPECT_EQ(Text(*root), L"Copying (3 / 7)");
    }
    ProgressPtr group = root->CreateGroupProgress(0, 10, 5, nullptr);
    group->SetProgress(4, 8, nullptr);
    EXPECT_EQ(Text(*root), L"Copying (4 / 8)");
}

// The leaf lies three levels below the root and only the root is cancelled, so each child has to
// learn of it through its ancestors.
TEST(ActionProgress, CancelIsSeenFromEveryLevel)
{
    auto root = MakeRoot(L"r");
    ProgressPtr item = root->CreateItemProgress(0, 2, L"i");
    ProgressPtr group = item->CreateGroupProgress(0, 4, 2, L"g");
    ProgressPtr leaf = group->CreateItemProgress(1, 3, nullptr);
    for (const ProgressPtr& p : {ProgressPtr(root), item, group, leaf})
        EXPECT_FALSE(p->IsCancelled());
    root->Cancel();
    for (const ProgressPtr& p : {ProgressPtr(root), item, group, leaf})
        EXPECT_TRUE(p->IsCancelled());
}

// The watcher is attached after SetProgress, so that change leaves no message. Cancel and Finish
// together then account for exactly one post, and the closing text is dropped because the root was
// cancelled first.
TEST(ActionProgress, FinishAfterCancelKeepsPercentAndTextAndPostsOnce)
{
    ProgressWatcher watcher;
    auto root = MakeRoot(L"r");
    root->SetProgress(3, 10, L"half");
    root->SetNotifyWindow(watcher.Hwnd());
    root->Cancel();
    root->Finish(L"closing");
    EXPECT_TRUE(root->IsFinished());
    EXPECT_TRUE(root->IsCancelled());
    EXPECT_EQ(Percent(*root), 30);
    EXPECT_EQ(Text(*root), L"half (3 / 10)");
    EXPECT_EQ(watcher.Take(), std::vector<LPARAM>{static_cast<LPARAM>(root->GetId())});
}

TEST(ActionProgress, FinishSetsHundredAndTheClosingText)
{
    ProgressWatcher watcher;
    auto root = MakeRoot(L"r");
    root->SetNotifyWindow(watcher.Hwnd());
    root->SetProgress(1, 4, L"working");
    // Removes the post for the 1 of 4 update, so that the count below covers Finish alone. Finish
    // follows well within the throttling interval, which makes it a real test of the exemption.
    watcher.Take();
    root->Finish(L"Done");
    EXPECT_EQ(Percent(*root), 100);
    EXPECT_EQ(Text(*root), L"Done");
    EXPECT_TRUE(root->IsFinished());
    EXPECT_FALSE(root->IsCancelled());
    // The final post is never throttled.
    EXPECT_EQ(watcher.Take().size(), 1u);
    // A second Finish with a null text leaves the closing text in place.
    root->Finish(nullptr);
    EXPECT_EQ(Text(*root), L"Done");
    // Cancel after the finish still wins for IsCancelled.
    root->Cancel();
    EXPECT_TRUE(root->IsCancelled());
}

TEST(ActionProgress, FinishOfAChildChangesOnlyTheChild)
{
    ProgressWatcher watcher;
    auto root = MakeRoot(L"r");
    root->SetNotifyWindow(watcher.Hwnd());
    ProgressPtr item = root->CreateItemProgress(0, 2, L"i");
    // Creating the child changed the root's status and may have posted, so the queue is emptied
    // before the child finishes.
    watcher.Take();
    const int before = Percent(*root);
    item->Finish(L"child done");
    // Finishing a child does not move the root to the end of the child's range: it stays at the 0
    // percent where the item began.
    EXPECT_EQ(Percent(*root), before);
    EXPECT_FALSE(root->IsFinished());
    EXPECT_TRUE(watcher.Take().empty());
}

TEST(ActionProgress, PostsOnlyChangesAndAtMostOncePerInterval)
{
    ProgressWatcher watcher;
    auto root = MakeRoot(L"r");
    root->SetNotifyWindow(watcher.Hwnd());
    root->SetProgress(1, 10, L"a");
    EXPECT_EQ(watcher.Take(), std::vector<LPARAM>{static_cast<LPARAM>(root->GetId())});
    // An update that changes nothing is never posted, whatever the time.
    Sleep(300);
    // The wait before this call is longer than the throttling interval, so a missing post can only
    // mean that the update was seen as unchanged.
    root->SetProgress(1, 10, L"a");
    EXPECT_TRUE(watcher.Take().empty());
    // Many quick changes: posted at most once for each 250 ms that passed.
    const DWORD start = GetTickCount();
    for (int i = 0; i < 2000; ++i)
        root->SetProgress(i, 2000, L"b");
    const DWORD elapsed = GetTickCount() - start;
    // The extra one allows for a post at the very start of the run: 600 ms, for instance, permit
    // 600 / 250 + 1 = 3 messages.
    EXPECT_LE(watcher.Take().size(), elapsed / 250 + 1);
    // Throttling holds back posts, not state. The last update is 1999 of 2000, or 99.95 percent,
    // and it reads as 99 at once.
    EXPECT_EQ(Percent(*root), 99);
}

// One thread makes and updates children while another reads the root. Each pair of numbers stays
// within its range, so the percentage must lie in 0 to 100 at any moment, and the text is "r" or
// "step" with a suffix, or "end", but never empty.
TEST(ActionProgress, WorkerThreadReportsWhileWatcherReads)
{
    auto root = MakeRoot(L"r");
    // The root is captured by value, so the worker shares ownership of it.
    std::thread worker([root] {
        for (int i = 0; i <= 20000; ++i) {
            ProgressPtr item = root->CreateItemProgress(i % 10, 10, nullptr);
            item->SetProgress(i, 20000, L"step");
        }
        root->Finish(L"end");
    });
    const DWORD start = GetTickCount();
    // The time limit ends the polling after a minute if the worker never finishes the root.
    while (!root->IsFinished() && GetTickCount() - start < 60000) {
        CString text;
        const int percent = root->GetStatus(&text);
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
        EXPECT_FALSE(text.IsEmpty());
    }
    // Joining first makes sure that Finish has returned before the final text is read.
    worker.join();
    EXPECT_TRUE(root->IsFinished());
    EXPECT_EQ(Text(*root), L"end");
}

} // namespace

// SetStatusText touches the text only: the root stays at 40 percent, neither finished nor
// cancelled. The set text has no suffix until a child without its own text adds its numbers to it,
// and a null text clears it.
TEST(ActionProgress, StatusTextSetterKeepsPercentAndStateAndIsInherited)
{
    auto root = MakeRoot(L"Making the report");
    root->SetProgress(4, 10, nullptr);
    root->SetStatusText(L"Stopping");
    EXPECT_EQ(Text(*root), L"Stopping") << "the text replaces the status with its position suffix";
    EXPECT_EQ(Percent(*root), 40);
    EXPECT_FALSE(root->IsFinished());
    EXPECT_FALSE(root->IsCancelled());
    auto child = root->CreateItemProgress(1, 2, nullptr);
    child->SetProgress(0, 1, nullptr);
    EXPECT_EQ(Text(*root), L"Stopping (0 / 1)") << "a child without a text of its own carries the set text";
    root->SetStatusText(nullptr);
    EXPECT_EQ(Text(*root), L"");
}

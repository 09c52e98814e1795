// CProgressHelper: a progress made from a cancel query, another progress, or nothing.
#include <gtest/gtest.h>

#include <afx.h>
#include <boost/make_shared.hpp>

#include "ActionProgress.h"
#include "ProgressHelper.h"

namespace {

// A cancel query whose answer the test sets. It counts the questions, which shows how often a
// helper really asks.
class FakeStatus : public INTERNAL_IFC::IRunningStatus {
public:
    bool IsCancelled() override
    {
        ++asked;
        return cancelled;
    }
    bool cancelled = false;
    int asked = 0;
};

TEST(ProgressHelper, WithoutArgumentsNeverCancelledAndReportsNowhere)
{
    // With nothing to report to, each call must still be harmless, and a child progress is created
    // all the same.
    CProgressHelper helper;
    EXPECT_FALSE(helper.IsCancelled());
    helper.SetProgress(1, 2, L"x");
    helper.Finish(L"done");
    auto child = helper.CreateItemProgress(0, 3, L"c");
    ASSERT_TRUE(child);
    EXPECT_FALSE(child->IsCancelled());
}

TEST(ProgressHelper, FollowsItsStatus)
{
    FakeStatus status;
    CProgressHelper helper(&status);
    EXPECT_FALSE(helper.IsCancelled());
    // Both children are made before the status changes, so they can only follow it by asking at
    // the time of the call, not by copying the answer when they are created.
    auto child = helper.CreateGroupProgress(0, 10, 5, L"g");
    auto grandChild = child->CreateItemProgress(1, 2, nullptr);
    status.cancelled = true;
    EXPECT_TRUE(helper.IsCancelled());
    EXPECT_TRUE(child->IsCancelled());
    EXPECT_TRUE(grandChild->IsCancelled());
    // A helper can be made from a status or from a progress, so the null pointer needs the cast to
    // choose one. A null status counts as not cancelled.
    EXPECT_FALSE(CProgressHelper(static_cast<INTERNAL_IFC::IRunningStatus*>(nullptr)).IsCancelled());
}

TEST(ProgressHelper, ForwardsToItsInnerProgress)
{
    auto root = boost::make_shared<CActionProgress>(L"r", boost::shared_ptr<INTERNAL_IFC::IWorkData>());
    {
        // The cast picks the constructor for an inner progress. The helper gets a plain pointer,
        // so root has to outlive it.
        CProgressHelper helper(static_cast<INTERNAL_IFC::IWorkProgress*>(root.get()));
        helper.SetProgress(1, 4, L"quarter");
        // Step 1 of 4 is 25 percent. Creating item 1 of 2 below moves the root to 1 / 2, or 50
        // percent, before the item reports anything.
        EXPECT_EQ(root->GetStatus(nullptr), 25);
        auto item = helper.CreateItemProgress(1, 2, L"item");
        EXPECT_EQ(root->GetStatus(nullptr), 50);
        EXPECT_FALSE(item->IsCancelled());
        // Cancelling the root reaches both the helper and the item made through it, because they
        // ask upwards.
        root->Cancel();
        EXPECT_TRUE(helper.IsCancelled());
        EXPECT_TRUE(item->IsCancelled());
        helper.Finish(L"end");
    }
    // The helper does not own its inner progress; a cancelled one keeps its percent when finished.
    EXPECT_TRUE(root->IsFinished());
    EXPECT_EQ(root->GetStatus(nullptr), 50);
}

TEST(ProgressHelper, AsksThroughAChainOfHelpers)
{
    FakeStatus first;
    CProgressHelper outer(&first);
    CProgressHelper inner(static_cast<INTERNAL_IFC::IWorkProgress*>(&outer));
    first.cancelled = true;
    EXPECT_TRUE(inner.IsCancelled());
    // One question to the inner helper reaches the status exactly once. After the status is set
    // back the answer is false again, so no helper in the chain remembers a cancel.
    EXPECT_EQ(first.asked, 1);
    first.cancelled = false;
    EXPECT_FALSE(inner.IsCancelled());
    EXPECT_EQ(first.asked, 2);
}

} // namespace

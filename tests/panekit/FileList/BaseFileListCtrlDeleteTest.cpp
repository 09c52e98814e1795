// Deleting selected results on real trees that the tests make: through the shell (to the recycle bin, or for
// good with Shift), the question when some items cannot be deleted, the permanent route for paths too long for
// the recycle bin (asked first on both routes), nested and read-only entries, links whose targets survive,
// cancelling, what is left behind, the rows the host drops and the focus afterwards.
#include <gtest/gtest.h>
#include <afxwin.h>
#include "DeleteGuardFixture.h"
#include "DialogTestUtil.h"
#include "HostDocument.h"
#include "ListActionsFixture.h"
#include "ProgressHelper.h"
#include "TempTreeUtil.h"
#include "TestSupport.h"

using namespace ListActionsTest;
using TempTree::CTree;
using TestSupport::ModalDriver;

namespace {

// Answers every dialog that shows (the shell's confirmations) with one button.
void AnswerAll(ModalDriver& driver, int button, int count = 4)
{
    // The answers are queued before the delete starts, because the call that raises the dialogs
    // blocks until they are closed. The count is an upper guess: callers don't check that all of
    // them were used, since how many confirmations the shell shows can vary.
    for (int i = 0; i < count; ++i)
        driver.Expect(L"", ModalDriver::Press(button));
}

// A progress that asks to stop from the cancelAt-th question on (0: never).
class CCancelAfter : public INTERNAL_IFC::IWorkProgress {
public:
    // With cancelAt 10, the first nine questions get false and the tenth and later ones get true,
    // so a cancel stays in force once given.
    explicit CCancelAfter(int cancelAt) : cancelAt(cancelAt) {}
    // The test for a positive cancelAt comes first, so with 0 the counter isn't even raised.
    bool IsCancelled() override { return cancelAt > 0 && ++asked >= cancelAt; }
    // A null text is kept as an empty string, because building a std::wstring from null is
    // undefined.
    void SetProgress(int64_t, int64_t, const wchar_t* text) override { texts.push_back(text ? text : L""); }
    void Finish(const wchar_t*) override {}
    boost::shared_ptr<IWorkProgress> CreateItemProgress(int64_t, int64_t, const wchar_t*) override
    {
        // The helper gets a plain pointer, which can't keep this object alive. The tests hold it
        // on the stack, so a child progress must not be used after the delete call returns.
        return boost::make_shared<CProgressHelper>(static_cast<IWorkProgress*>(this));
    }
    boost::shared_ptr<IWorkProgress> CreateGroupProgress(int64_t, int64_t, int64_t, const wchar_t*) override
    {
        return boost::make_shared<CProgressHelper>(static_cast<IWorkProgress*>(this));
    }
    int cancelAt;
    int asked = 0;
    std::vector<std::wstring> texts;
};

// Holds Shift down for this thread's key state while it lives.
class CShiftDown {
public:
    // SetKeyboardState changes only the calling thread's table, so this object has to be made on
    // the thread that runs the delete and must still be alive when the key is read.
    CShiftDown()
    {
        GetKeyboardState(m_saved);
        BYTE state[256];
        memcpy(state, m_saved, sizeof(state));
        // The high bit of a key's byte means "down". It is added with OR so that the toggle bit
        // and the other keys stay as they were.
        state[VK_SHIFT] |= 0x80;
        SetKeyboardState(state);
    }
    ~CShiftDown() { SetKeyboardState(m_saved); }

private:
    // The whole table, one byte for each virtual key, so the destructor puts back exactly what was
    // there.
    BYTE m_saved[256];
};

class BaseFileListCtrlDelete : public testing::Test {
protected:
    BaseFileListCtrlDelete() : tree(L"listdelete") {}

    boost::shared_ptr<CDiskContainer> FolderOf(const std::wstring& relative)
    {
        return boost::make_shared<CDiskContainer>(tree.Folder(relative));
    }
    // A folder below the tree whose path has more than 270 characters.
    std::wstring DeepFolder()
    {
        // Each pass adds one component of 50 equal letters and makes that folder, so a parent
        // exists before its child. With a root of 40 characters the full length grows 91, 142,
        // 193, 244, 295 and the loop ends after five levels. The result is at least 270 long, so
        // whatever is put below it is also past the 260 limit, while each single name stays within
        // what the file system allows.
        std::wstring relative;
        for (int i = 0; (tree.root + L"\\" + relative).size() < 270; ++i) {
            relative += (i ? L"\\" : L"") + std::wstring(50, static_cast<wchar_t>(L'a' + i));
            tree.Folder(relative);
        }
        return relative;
    }
    std::wstring Full(const std::wstring& relative) { return tree.root + L"\\" + relative; }
    static bool Exists(const std::wstring& path) { return CTree::Exists(path); }
    // Counts the rows of the shared fixture only. Tests that build their own CListActions for each
    // pass have to ask that one instead.
    size_t RowCount() { return fixture.Rows().size(); }

    // Declared before the fixture, so it is destroyed after it and outlives the list that refers
    // to its folders.
    CTree tree;
    CListActions fixture;
};

TEST_F(BaseFileListCtrlDelete, ToTheRecycleBinAndForGoodThroughTheShell)
{
    // Each pass works in its own top folder with its own list, so the first delete can't affect
    // the counts of the second.
    for (bool toRecycleBin : {true, false}) {
        SCOPED_TRACE(toRecycleBin ? "recycle bin" : "for good");
        std::wstring top = toRecycleBin ? L"bin" : L"good";
        auto folder = FolderOf(top);
        tree.Folder(top + L"\\nested");
        tree.Folder(top + L"\\nested\\deeper");
        tree.File(top + L"\\nested\\deeper\\a.txt");
        tree.File(top + L"\\nested\\locked.txt", FILE_ATTRIBUTE_READONLY);
        tree.File(top + L"\\single.txt");
        tree.File(top + L"\\keep.txt");
        CListActions actions;
        actions.Add(folder, L"nested", INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM, true);
        actions.Add(folder, L"single.txt");
        actions.Add(folder, L"keep.txt");
        // Row 2, keep.txt, is left unselected to show that only the selection is deleted.
        actions.list.Select({0, 1});
        {
            // The driver lives in a block of its own, so it is gone before the results are
            // checked.
            ModalDriver driver(3000);
            AnswerAll(driver, IDYES);
            actions.actions.DeleteItems(toRecycleBin);
        }
        EXPECT_FALSE(Exists(Full(top + L"\\nested")));
        EXPECT_FALSE(Exists(Full(top + L"\\single.txt")));
        EXPECT_TRUE(Exists(Full(top + L"\\keep.txt")));
        // The host is told once for the whole delete, with both selected items in one call, not
        // once for each item.
        ASSERT_EQ(1u, actions.document.removeCalls.size());
        EXPECT_EQ(2u, actions.document.removeCalls[0].size());
        EXPECT_EQ(1u, actions.Rows().size()) << "the host drops the rows whose files are gone";
    }
}

TEST_F(BaseFileListCtrlDelete, ANoToTheShellDeletesNothingAndShowsNoNotice)
{
    auto folder = FolderOf(L"stay");
    tree.File(L"stay\\stay.txt");
    fixture.Add(folder, L"stay.txt");
    fixture.list.Select({0});
    ModalDriver driver(3000);
    driver.Expect(L"", ModalDriver::Press(IDNO));
    fixture.actions.DeleteItems(false);
    // One handled dialog shows that the shell did ask; together with the count below it rules out
    // a second one, such as a notice about items left over.
    ASSERT_TRUE(driver.WaitAllHandled(10000));
    EXPECT_EQ(1u, driver.HandledCount());
    EXPECT_TRUE(Exists(Full(L"stay\\stay.txt")));
    // The host is called even though nothing was deleted. The row stays because its file is still
    // on disk, not because the call was left out.
    EXPECT_EQ(1u, fixture.document.removeCalls.size());
    EXPECT_EQ(1u, RowCount());
}

TEST_F(BaseFileListCtrlDelete, ItemsThatCannotBeDeletedAreAskedAboutFirst)
{
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        std::wstring top = answer == IDYES ? L"yes" : L"no";
        auto folder = FolderOf(top);
        tree.File(top + L"\\one.txt");
        tree.File(top + L"\\two.txt");
        CListActions actions;
        actions.Add(folder, L"one.txt");
        // The virtual item stands between two real files, so passing over it must not end the
        // collecting of paths.
        actions.Add(folder, L"entry.txt", INTERNAL_IFC::ITEM_KIND_VIRTUAL);
        actions.Add(folder, L"two.txt");
        actions.list.Select({0, 1, 2});
        ModalDriver driver(3000);
        driver.Expect(L"", ModalDriver::Press(answer));
        // After a Yes the shell may ask for itself, so more answers are queued. After a No the
        // delete ends and nothing else should need one.
        if (answer == IDYES)
            AnswerAll(driver, IDYES, 3);
        actions.actions.DeleteItems(false);
        ASSERT_FALSE(driver.Seen().empty());
        // The question has to be the first window seen, before any confirmation by the shell.
        EXPECT_NE(std::wstring::npos,
                  driver.Seen()[0].AllText().find(L"Some of the selected items cannot be deleted. Delete the others?"));
        EXPECT_EQ(answer == IDNO, Exists(Full(top + L"\\one.txt")));
        EXPECT_EQ(answer == IDNO, Exists(Full(top + L"\\two.txt")));
        ASSERT_EQ(1u, actions.document.removeCalls.size());
        EXPECT_EQ(3u, actions.document.removeCalls[0].size()) << "the host sees every selected item";
        // After a Yes the two files' rows go and the virtual item's row remains, which makes 1.
        // After a No all 3 remain.
        EXPECT_EQ(answer == IDNO ? 3u : 1u, actions.Rows().size());
    }
}

// A path of 260 characters or more cannot go to the recycle bin: the items are removed for good, but only
// after a Yes, with Shift held as much as without.
TEST_F(BaseFileListCtrlDelete, PathsTooLongForTheRecycleBinAreRemovedForGoodAfterAsking)
{
    const std::wstring deep = DeepFolder();
    // Both routes are tried with both answers. The two No cases leave their trees on disk, which
    // is why each pass uses a new name, long0 to long3, in the same deep folder.
    struct Case {
        bool toRecycleBin;
        int answer;
    } cases[] = {{true, IDNO}, {false, IDNO}, {true, IDYES}, {false, IDYES}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(n));
        std::wstring name = L"long" + std::to_wstring(n++);
        auto folder = FolderOf(deep);
        tree.Folder(deep + L"\\" + name);
        tree.Folder(deep + L"\\" + name + L"\\inner");
        tree.File(deep + L"\\" + name + L"\\inner\\a.txt");
        tree.File(deep + L"\\" + name + L"\\b.txt", FILE_ATTRIBUTE_READONLY);
        CListActions actions;
        actions.Add(folder, name, INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM, true);
        // Checks the test's own premise: below 260 characters the ordinary shell route would run
        // and the checks after it would mean nothing.
        ASSERT_GE(Full(deep + L"\\" + name).size(), 260u);
        actions.list.Select({0});
        ModalDriver driver(3000);
        // n was already raised when the name was built, so this holds in the first pass only and
        // the picture is saved once.
        const bool picture = n == 1;
        driver.Expect(L"", [&](const TestSupport::SeenWindow& window) {
            if (picture)
                TestSupport::SaveWindowPng(window.hwnd, TestSupport::PngPath(L"ListDeleteTooLongQuestion.png"));
            ModalDriver::Press(c.answer)(window);
        });
        actions.actions.DeleteItems(c.toRecycleBin);
        ASSERT_TRUE(driver.WaitAllHandled(10000));
        EXPECT_EQ(1u, driver.HandledCount()) << "one question, no notice";
        EXPECT_NE(std::wstring::npos,
                  driver.Seen().at(0).AllText().find(L"Some paths are too long for the recycle bin."));
        // The tree holds a nested file and a read-only one, so after a Yes the folder can only
        // vanish if both were removed first. The deep folder around it must survive either way.
        EXPECT_EQ(c.answer == IDNO, Exists(Full(deep + L"\\" + name + L"\\inner\\a.txt")));
        EXPECT_EQ(c.answer == IDNO, Exists(Full(deep + L"\\" + name)));
        EXPECT_TRUE(Exists(Full(deep)));
        EXPECT_EQ(c.answer == IDNO ? 1u : 0u, actions.Rows().size());
    }
}

TEST_F(BaseFileListCtrlDelete, WhatCannotBeRemovedForGoodIsReported)
{
    const std::wstring deep = DeepFolder();
    auto folder = FolderOf(deep);
    tree.Folder(deep + L"\\held");
    std::wstring kept = tree.File(deep + L"\\held\\open.txt");
    tree.File(deep + L"\\held\\free.txt");
    HANDLE open =
        CreateFileW((L"\\\\?\\" + kept).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, open);
    fixture.Add(folder, L"held", INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM, true);
    fixture.list.Select({0});
    ModalDriver driver(3000);
    // Two dialogs are expected in this order: the question about the long paths, then the notice
    // about what is left.
    driver.Expect(L"", ModalDriver::Press(IDYES));
    driver.Expect(L"", ModalDriver::Press(IDOK));
    fixture.actions.DeleteItems(true);
    ASSERT_TRUE(driver.WaitAllHandled(10000));
    // Closed only after the delete has finished; closed earlier, the file could be removed and
    // there would be nothing to report.
    CloseHandle(open);
    ASSERT_EQ(2u, driver.Seen().size());
    EXPECT_NE(std::wstring::npos, driver.Seen()[1].AllText().find(L"Not all of the items could be deleted."));
    EXPECT_TRUE(Exists(kept));
    // One entry that fails doesn't stop the others: free.txt goes although its neighbour and their
    // folder have to stay.
    EXPECT_FALSE(Exists(Full(deep + L"\\held\\free.txt")));
    EXPECT_EQ(1u, RowCount()) << "the folder is still there";
}

TEST_F(BaseFileListCtrlDelete, APermanentDeleteRemovesDeepestFirstAndClearsReadOnly)
{
    tree.Folder(L"top");
    tree.Folder(L"top\\sub");
    tree.Folder(L"top\\sub\\subsub");
    tree.File(L"top\\sub\\subsub\\x.txt", FILE_ATTRIBUTE_READONLY);
    tree.File(L"top\\sub\\y.txt");
    tree.File(L"top\\z.txt", FILE_ATTRIBUTE_READONLY);
    std::wstring alone = tree.File(L"alone.txt", FILE_ATTRIBUTE_READONLY);
    // Only the two starting points are given. DeletePermanently adds what it finds below them to
    // this same vector, which the checks then read.
    std::vector<CString> paths = {Full(L"top").c_str(), alone.c_str()};
    LONG removed = 0;
    CCancelAfter progress(0);
    EXPECT_EQ(S_OK, fixture.actions.DeletePermanently(paths, &removed, &progress));
    // top, sub, subsub, x.txt, y.txt, z.txt and alone.txt make seven, and the removed count must
    // match the list.
    EXPECT_EQ(7u, paths.size());
    EXPECT_EQ(7, removed);
    // The paths must run from longest to shortest. An entry's path is longer than that of the
    // folder holding it, so each folder is reached only after its contents, when it is empty and
    // can be removed.
    for (size_t i = 1; i < paths.size(); ++i)
        EXPECT_GE(paths[i - 1].GetLength(), paths[i].GetLength());
    EXPECT_FALSE(Exists(Full(L"top")));
    EXPECT_FALSE(Exists(alone));
    // The subfolder must have been named in at least one progress text. Its place among the texts
    // is not fixed.
    bool scanned = false;
    for (const std::wstring& text : progress.texts)
        scanned = scanned || text == L"Deleting: " + Full(L"top\\sub");
    EXPECT_TRUE(scanned);
}

// Links to folders are never entered; what they lead to survives, even when empty. A link goes as a link
// where the file system lets it (DeleteFileW), or stays and is reported.
TEST_F(BaseFileListCtrlDelete, ALinkIsNeverFollowedAndWhatItLeadsToSurvives)
{
    std::wstring target = tree.Folder(L"target");
    std::wstring kept = tree.File(L"target\\kept.txt");
    // An empty target is the harder case: a folder removal that reached it through the link would
    // succeed, whereas one with a file in it would be refused.
    std::wstring empty = tree.Folder(L"empty");
    tree.Folder(L"tree");
    tree.File(L"tree\\own.txt");
    // Two links lie inside a tree and are found while it is scanned; the third is itself a
    // starting path. Neither kind may be entered.
    if (!DeleteGuard::MakeFolderLink(Full(L"tree\\inside"), target) ||
        !DeleteGuard::MakeFolderLink(Full(L"tree\\toempty"), empty) ||
        !DeleteGuard::MakeFolderLink(Full(L"direct"), target))
        GTEST_SKIP() << "the file system makes no links";
    std::vector<CString> paths = {Full(L"tree").c_str(), Full(L"direct").c_str()};
    LONG removed = 0;
    CCancelAfter progress(0);
    const HRESULT hr = fixture.actions.DeletePermanently(paths, &removed, &progress);
    EXPECT_EQ(5u, paths.size()) << "tree, its file, its two links and the direct link; nothing behind a link";
    EXPECT_TRUE(Exists(kept));
    EXPECT_TRUE(Exists(target));
    EXPECT_TRUE(Exists(empty));
    EXPECT_FALSE(Exists(Full(L"tree\\own.txt")));
    // Whether a link can be removed depends on the file system, so the outcome is read from the
    // direct link. The result code and the fate of the tree must then agree with it, as a folder
    // that still holds a link can't be removed.
    const bool linksGone = !Exists(Full(L"direct"));
    EXPECT_EQ(linksGone ? S_OK : S_FALSE, hr);
    EXPECT_EQ(linksGone, !Exists(Full(L"tree")));
}

TEST_F(BaseFileListCtrlDelete, ACancelLeavesTheRestAndIsReported)
{
    tree.Folder(L"many");
    for (int i = 0; i < 20; ++i)
        tree.File(L"many\\file" + std::to_wstring(i) + L".txt");
    std::vector<CString> paths = {Full(L"many").c_str()};
    LONG removed = 0;
    // The run has 21 entries, 20 files and their folder, and is told to stop at the tenth
    // question.
    CCancelAfter progress(10);
    // A cancelled run gives S_FALSE, which SUCCEEDED() accepts, so a caller has to compare with
    // S_OK to notice that something was left.
    EXPECT_EQ(S_FALSE, fixture.actions.DeletePermanently(paths, &removed, &progress));
    EXPECT_LT(removed, 21);
    // The folder has the shortest path and so comes last; any early stop leaves it in place.
    EXPECT_TRUE(Exists(Full(L"many")));
}

TEST_F(BaseFileListCtrlDelete, ShiftChoosesTheRouteAndTheFocusGoesToTheFormerFirstRow)
{
    auto folder = FolderOf(L"rows");
    for (const wchar_t* name : {L"r0.txt", L"r1.txt", L"r2.txt", L"r3.txt"}) {
        tree.File(std::wstring(L"rows\\") + name);
        fixture.Add(folder, name);
    }
    // The cases share one list and shrink it in turn. Deleting row 1 of 4 leaves 3 with the focus
    // on row 1; deleting rows 1 and 2 leaves one, so the focus falls back to row 0; deleting that
    // leaves no row to focus, hence -1. Their order matters.
    struct Case {
        std::vector<int> rows;
        int focused;
        size_t left;
    } cases[] = {{{1}, 1, 3}, {{1, 2}, 0, 1}, {{0}, -1, 0}};
    for (const Case& c : cases) {
        fixture.list.Select(c.rows);
        // Cleared before each delete, so a focus left by the previous case can't pass for a new
        // one.
        fixture.list.focused = -1;
        ModalDriver driver(3000);
        AnswerAll(driver, IDYES, 3);
        {
            // Shift has to be down during the call itself, because DeleteSelectedItems takes no
            // argument for the route.
            CShiftDown shift;
            fixture.actions.DeleteSelectedItems();
        }
        EXPECT_EQ(c.left, RowCount());
        EXPECT_EQ(c.focused, fixture.list.focused);
        EXPECT_TRUE(fixture.list.selection.empty());
    }
    EXPECT_FALSE(Exists(Full(L"rows\\r1.txt")));
}

TEST_F(BaseFileListCtrlDelete, OnlyPathsShorterThan260CharactersGoToTheRecycleBin)
{
    std::vector<ItemPtr> items;
    for (int length : {259, 260}) {
        // The folder is 3 + (length - 9) + 1 characters, which is length - 5, and a.txt adds the
        // other 5. For 259 that means 250 letters, for 260 it means 251. Nothing is made on disk,
        // as the paths are only collected.
        std::wstring folder = L"C:\\" + std::wstring(length - 9, L'f') + L"\\";
        auto container = boost::make_shared<ResultFixture::CContainer>(folder.c_str(), L"D:\\shown\\");
        items.push_back(boost::make_shared<ResultFixture::CItem>(container, L"a.txt"));
        ASSERT_EQ(static_cast<size_t>(length), folder.size() + 5);
    }
    // A marker value, which shows whether a call replaced the vector or left it alone.
    std::vector<CString> paths = {L"untouched"};
    EXPECT_EQ(S_OK, fixture.actions.CollectDeletePaths({items[0]}, false, &paths));
    EXPECT_EQ(259, paths.at(0).GetLength());
    paths = {L"untouched"};
    // One path that is too long fails the whole call, even though the other would fit, and the
    // vector keeps its old content. A caller therefore never gets a partial list.
    EXPECT_EQ(static_cast<HRESULT>(0x80040621), fixture.actions.CollectDeletePaths(items, false, &paths));
    EXPECT_EQ(std::vector<CString>{L"untouched"}, paths);
    // With true the container's second path is used, and those are short, so the same two items
    // succeed. Equal paths are both kept.
    EXPECT_EQ(S_OK, fixture.actions.CollectDeletePaths(items, true, &paths));
    EXPECT_EQ((std::vector<CString>{L"D:\\shown\\a.txt", L"D:\\shown\\a.txt"}), paths);
}

// Yes to every question, OK to every notice.
ModalDriver::Action YesOrOk()
{
    // The kind of dialog is told by whether it has a Yes button, so the same action can be queued
    // without knowing which window comes next.
    return [](const TestSupport::SeenWindow& window) {
        ModalDriver::Press(GetDlgItem(window.hwnd, IDYES) ? IDYES : IDOK)(window);
    };
}

bool Shows(const ModalDriver& driver, const wchar_t* text)
{
    // Looks through every window seen so far, whatever its place in the order.
    for (const TestSupport::SeenWindow& window : driver.Seen())
        if (window.AllText().find(text) != std::wstring::npos)
            return true;
    return false;
}

// The parameter says what kind of tree the target is. There is no shared list or tree here,
// because each spelling needs a new scene, host and list.
class BaseFileListCtrlDeleteSpellings : public testing::TestWithParam<DeleteGuard::Holds> {};

// Every spelling of the target as the path of a result of the host's own document, deleted with the list's
// Delete and Shift+Delete: the target goes (through the shell, or after the question for a tree the shell
// may not take), or nothing goes and the notice says so; the current folder, the folder beside, what a link
// leads to and the result beside stay, and the rows follow what is on disk.
TEST_P(BaseFileListCtrlDeleteSpellings, NothingOutsideTheTargetIsEverDeleted)
{
    const DeleteGuard::Holds holds = GetParam();
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(config));
    // The spellings depend on a scene's parent folder, so a short-lived scene is built just to
    // count them. The loop then relies on Spellings giving the same number in the same order for
    // each parent.
    const size_t count = [] {
        DeleteGuard::CScene probe(DeleteGuard::Holds::Plain, L"listguard");
        return DeleteGuard::Spellings(probe.parent).size();
    }();
    for (bool toRecycleBin : {true, false}) {
        for (size_t i = 0; i < count; ++i) {
            // Made anew for each spelling and route, since a delete changes what is on disk. The
            // spelling is then taken from this scene's own parent.
            DeleteGuard::CScene scene(holds, L"listguard");
            if (holds == DeleteGuard::Holds::Link && !scene.linked)
                GTEST_SKIP() << "the file system makes no links";
            const DeleteGuard::Spelling spelling = DeleteGuard::Spellings(scene.parent)[i];
            SCOPED_TRACE(std::string(spelling.name) + (toRecycleBin ? ", Delete" : ", Shift+Delete"));
            HOST::CHostDocument host(config);
            auto anywhere = boost::make_shared<ResultFixture::CContainer>(L"", L"");
            std::vector<ItemPtr> items;
            for (const std::wstring& entry : spelling.entries)
                items.push_back(boost::make_shared<ResultFixture::CItem>(anywhere, entry.c_str()));
            auto parent = boost::make_shared<CDiskContainer>(scene.parent);
            // Added last and left unselected, so the checks below can find it as the final row.
            items.push_back(boost::make_shared<ResultFixture::CItem>(parent, L"sibling.txt"));
            host.AddItems(items);
            CFakeList list(&host, &host);
            CBaseFileListCtrl actions(&list);
            // The list and its actions refer to each other, so the pointer back can only be set
            // once both exist.
            list.actions = &actions;
            std::vector<int> rows;
            // Selects all rows but the last: with three entries and the sibling there are 4 items
            // and rows 0, 1 and 2 are chosen. Writing row + 1 avoids subtracting from an unsigned
            // size.
            for (size_t row = 0; row + 1 < items.size(); ++row)
                rows.push_back(static_cast<int>(row));
            list.Select(rows);
            DialogTest::CLogCapture log;
            ModalDriver driver(3000);
            for (int n = 0; n < 6; ++n)
                driver.Expect(L"", YesOrOk());
            {
                // Made only for the permanent route; a null pointer leaves the keyboard alone. The
                // block ends before the checks, so Shift is restored by then.
                std::unique_ptr<CShiftDown> shift(toRecycleBin ? nullptr : new CShiftDown);
                actions.DeleteSelectedItems();
            }

            // Checked for every spelling, before the outcome is looked at. Comparing with an empty
            // list makes a failure print what was lost.
            EXPECT_EQ(std::vector<std::wstring>(), scene.LostCanaries());
            const bool noticed = Shows(driver, L"Not all of the items could be deleted.");
            switch (spelling.taken) {
            case DeleteGuard::Taken::Target:
                if (holds == DeleteGuard::Holds::Link) {
                    // Removed as far as the link lets it, or told.
                    EXPECT_TRUE(scene.TargetGone() || noticed);
                    break;
                }
                EXPECT_TRUE(scene.TargetGone());
                EXPECT_FALSE(noticed);
                // The question about long paths must appear exactly when the tree is of the
                // LongPath kind, with Delete as well as Shift+Delete.
                EXPECT_EQ(holds == DeleteGuard::Holds::LongPath,
                          Shows(driver, L"Some paths are too long for the recycle bin."));
                break;
            case DeleteGuard::Taken::Refused:
                // A refusal has to be complete and visible: the target is untouched and the user
                // is told.
                EXPECT_TRUE(scene.TargetWhole());
                EXPECT_TRUE(noticed);
                break;
            case DeleteGuard::Taken::Either:
                // Both outcomes are allowed, but not one in between: a target that is partly
                // deleted fails.
                EXPECT_TRUE(scene.TargetGone() || scene.TargetWhole());
                break;
            }
            // The result beside stays, last; the rows of a target that went go with it.
            const int left = host.GetResultList()->GetCount();
            ASSERT_GE(left, 1);
            // Compares the pointers, so it must be the very item that was added, not one with an
            // equal name.
            EXPECT_EQ(items.back(), host.GetResultList()->GetItem(left - 1));
            // The exact count holds only when the target is really gone; in the other outcomes
            // rows may remain for what is still on disk.
            if (spelling.taken == DeleteGuard::Taken::Target && scene.TargetGone()) {
                EXPECT_EQ(1, left);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTree, BaseFileListCtrlDeleteSpellings,
                         testing::Values(DeleteGuard::Holds::Plain, DeleteGuard::Holds::LongPath,
                                         DeleteGuard::Holds::Link),
                         [](const testing::TestParamInfo<DeleteGuard::Holds>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they have to differ from one another.
                             return std::string(info.param == DeleteGuard::Holds::Plain      ? "Plain"
                                                : info.param == DeleteGuard::Holds::LongPath ? "LongPath"
                                                                                             : "Link");
                         });

} // namespace

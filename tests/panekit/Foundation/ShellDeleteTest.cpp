// Deleting through the shell, to the recycle bin and for good, on trees the test makes: nested folders,
// read-only files, links whose targets must survive, paths of more than 260 characters, and the target's
// path spelled every way a caller may spell it, with canaries in the current folder, beside the target and
// behind a link. The shell's confirmation dialogs are answered by the modal driver.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <string>
#include <vector>
#include "DeleteGuardFixture.h"
#include "DialogTestUtil.h"
#include "TempTreeUtil.h"
#include "TestSupport.h"
#include "shellfunc.h"

using TempTree::CTree;
using TempTree::MakeJunction;
using TestSupport::ModalDriver;

namespace {

std::vector<BYTE> ListOf(const std::vector<std::wstring>& paths)
{
    std::vector<CString> texts;
    for (const std::wstring& path : paths)
        texts.push_back(path.c_str());
    std::vector<BYTE> list;
    MakeDoubleNulList(texts, list);
    return list;
}

// Every shell confirmation that shows is answered with its Yes button.
ModalDriver::Action Confirm()
{
    return [](const TestSupport::SeenWindow& window) { ModalDriver::Press(IDYES)(window); };
}

class ShellDelete : public testing::TestWithParam<bool>
{
};

TEST_P(ShellDelete, RemovesNestedAndReadOnlyItems)
{
    const bool toRecycleBin = GetParam();
    DialogTest::CLogCapture log;
    CTree tree;
    tree.Folder(L"top");
    tree.Folder(L"top\\inner");
    tree.File(L"top\\inner\\a.txt");
    std::wstring readOnly = tree.File(L"top\\inner\\locked.txt", FILE_ATTRIBUTE_READONLY);
    std::wstring single = tree.File(L"single.txt");
    std::wstring keep = tree.File(L"keep.txt");
    ModalDriver driver(3000);
    for (int i = 0; i < 4; ++i)
        driver.ExpectDialog(Confirm());
    HRESULT hr = ShellDeleteFiles(ListOf({tree.root + L"\\top", single}), toRecycleBin);
    EXPECT_EQ(S_OK, hr);
    EXPECT_FALSE(CTree::Exists(tree.root + L"\\top"));
    EXPECT_FALSE(CTree::Exists(readOnly));
    EXPECT_FALSE(CTree::Exists(single));
    EXPECT_TRUE(CTree::Exists(keep));
    EXPECT_TRUE(log->Errors().empty());
}

// The shell would follow a link to a folder and delete what it leads to: a tree that holds one is refused.
TEST_P(ShellDelete, ATreeHoldingALinkIsRefusedAndWhatItLeadsToSurvives)
{
    CTree tree;
    std::wstring target = tree.Folder(L"target");
    std::wstring kept = tree.File(L"target\\kept.txt");
    tree.Folder(L"tree");
    std::wstring own = tree.File(L"tree\\own.txt");
    if (!DeleteGuard::MakeFolderLink(tree.root + L"\\tree\\link", target))
        GTEST_SKIP() << "the file system makes no links";
    DialogTest::CLogCapture log;
    for (const std::wstring& entry : {tree.root + L"\\tree", tree.root + L"\\tree\\link"}) {
        EXPECT_EQ(E_SHELL_DELETE_TREE, ShellDeleteFiles(ListOf({entry}), GetParam()));
        EXPECT_TRUE(CTree::Exists(own));
        EXPECT_TRUE(CTree::Exists(kept));
    }
}

// Makes the current folder a folder of the tree for the object's lifetime, with a file in it that must stay.
class CCurrentFolderCanary {
public:
    explicit CCurrentFolderCanary(CTree& tree) : m_canary(tree.File(L"cwd\\canary.txt", FILE_ATTRIBUTE_NORMAL))
    {
        wchar_t saved[MAX_PATH] = L"";
        GetCurrentDirectoryW(MAX_PATH, saved);
        m_saved = saved;
        SetCurrentDirectoryW((tree.root + L"\\cwd").c_str());
    }
    ~CCurrentFolderCanary() { SetCurrentDirectoryW(m_saved.c_str()); }
    bool Alive() const { return CTree::Exists(m_canary); }

private:
    std::wstring m_canary;
    std::wstring m_saved;
};

TEST_P(ShellDelete, PathsLongerThan260Characters)
{
    CTree tree;
    tree.Folder(L"cwd");
    CCurrentFolderCanary canary(tree);
    std::wstring relative;
    std::wstring deep;
    for (int i = 0; (tree.root + L"\\" + relative).size() < 300; ++i)
    {
        relative += (i ? L"\\" : L"") + std::wstring(50, L'a' + i);
        deep = tree.Folder(relative);
    }
    std::wstring file = tree.File(relative + L"\\deep.txt");
    ASSERT_TRUE(CTree::Exists(file));
    ModalDriver driver(3000);
    for (int i = 0; i < 4; ++i)
        driver.ExpectDialog(Confirm());
    std::wstring top = tree.root + L"\\" + std::wstring(50, L'a');
    DialogTest::CLogCapture log;
    HRESULT hr = ShellDeleteFiles(ListOf({top}), GetParam());
    // Wine's deletion, given such a tree, deleted the contents of the current folder; its recycle bin falls
    // back to that deletion when it cannot take the tree. Neither route gets it.
    EXPECT_TRUE(canary.Alive());
    EXPECT_EQ(E_SHELL_DELETE_TREE, hr);
    EXPECT_TRUE(CTree::Exists(file));
    ASSERT_FALSE(log->Errors().empty());
    EXPECT_EQ(std::wstring(L"Delete File Operation"), log->Errors().back().m_context);
}

// An entry that is not a full path would be taken against the current folder: the list is refused whole.
TEST_P(ShellDelete, RelativeAndEmptyEntriesAreRefusedAndTheCurrentFolderIsLeftAlone)
{
    CTree tree;
    tree.Folder(L"cwd");
    CCurrentFolderCanary canary(tree);
    std::wstring full = tree.File(L"full.txt");
    const std::vector<std::vector<std::wstring>> lists = {{L"canary.txt"}, {L""}, {full, L"canary.txt"}, {L"cwd"}};
    for (const auto& list : lists) {
        DialogTest::CLogCapture log;
        EXPECT_EQ(E_INVALIDARG, ShellDeleteFiles(ListOf(list), GetParam()));
        EXPECT_TRUE(canary.Alive());
        EXPECT_TRUE(CTree::Exists(full));
    }
    EXPECT_EQ(E_INVALIDARG, ShellDeleteFiles(std::vector<BYTE>(), GetParam()));
}

INSTANTIATE_TEST_SUITE_P(RecycleBinAndForGood, ShellDelete, testing::Bool());

TEST(ShellDeleteCancel, ACancelIsNoFailureAndTheMainWindowIsEnabledAgain)
{
    CTree tree;
    std::wstring file = tree.File(L"stay.txt");
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, L"Main"));
    CWnd* saved = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = frame;
    bool disabledWhileAsked = false;
    ModalDriver driver(3000);
    driver.ExpectDialog([&](const TestSupport::SeenWindow& window) {
        disabledWhileAsked = !IsWindowEnabled(frame->GetSafeHwnd());
        ModalDriver::Press(IDNO)(window);
    });
    HRESULT hr = ShellDeleteFiles(ListOf({file}), false);
    AfxGetApp()->m_pMainWnd = saved;
    EXPECT_EQ(S_OK, hr);
    EXPECT_TRUE(CTree::Exists(file));
    EXPECT_TRUE(disabledWhileAsked);
    EXPECT_TRUE(IsWindowEnabled(frame->GetSafeHwnd()));
    frame->DestroyWindow();
}

TEST(ShellDeleteCancel, AMissingEntryIsRefusedAndLogged)
{
    DialogTest::CLogCapture log;
    CTree tree;
    HRESULT hr = ShellDeleteFiles(ListOf({tree.root + L"\\missing\\none.txt"}), false);
    EXPECT_EQ(E_INVALIDARG, hr);
    ASSERT_FALSE(log->Errors().empty());
    EXPECT_EQ(std::wstring(L"Delete File Operation"), log->Errors().back().m_context);
}

struct GuardCase {
    bool toRecycleBin;
    DeleteGuard::Holds holds;
    bool elsewhere = false; // on another file system than the recycle bin
};

std::string GuardCaseName(const testing::TestParamInfo<GuardCase>& info)
{
    std::string name = info.param.toRecycleBin ? "RecycleBin_" : "ForGood_";
    name += info.param.holds == DeleteGuard::Holds::Plain      ? "Plain"
            : info.param.holds == DeleteGuard::Holds::LongPath ? "LongPath"
                                                               : "Link";
    return name + (info.param.elsewhere ? "_OtherFileSystem" : "");
}

class ShellDeleteSpellings : public testing::TestWithParam<GuardCase> {};

// Every spelling of the target, on both routes, with the target plain, holding a path of 300 characters or
// holding a link that leads outside: the target goes, or the call is refused and logged; nothing else is
// ever touched.
TEST_P(ShellDeleteSpellings, NothingOutsideTheTargetIsEverDeleted)
{
    const GuardCase param = GetParam();
    const std::wstring base = param.elsewhere ? DeleteGuard::OtherFileSystem() : std::wstring();
    if (param.elsewhere && base.empty())
        GTEST_SKIP() << "no other file system here";
    const std::vector<DeleteGuard::Spelling> spellings = [&] {
        DeleteGuard::CScene probe(DeleteGuard::Holds::Plain, L"guard", base);
        return DeleteGuard::Spellings(probe.parent);
    }();
    for (size_t i = 0; i < spellings.size(); ++i) {
        DeleteGuard::CScene scene(param.holds, L"guard", base);
        if (param.holds == DeleteGuard::Holds::Link && !scene.linked)
            GTEST_SKIP() << "the file system makes no links";
        // Each scene has a folder of its own: the spellings are made again for it.
        const DeleteGuard::Spelling spelling = DeleteGuard::Spellings(scene.parent)[i];
        SCOPED_TRACE(spelling.name);
        DialogTest::CLogCapture log;
        ModalDriver driver(3000);
        for (int n = 0; n < 4; ++n)
            driver.ExpectDialog(Confirm());
        const HRESULT hr = ShellDeleteFiles(ListOf(spelling.entries), param.toRecycleBin);

        EXPECT_EQ(std::vector<std::wstring>(), scene.LostCanaries());
        const bool guarded = param.holds != DeleteGuard::Holds::Plain;
        switch (spelling.taken) {
        case DeleteGuard::Taken::Target:
            EXPECT_EQ(guarded ? E_SHELL_DELETE_TREE : S_OK, hr);
            EXPECT_EQ(!guarded, scene.TargetGone());
            break;
        case DeleteGuard::Taken::Refused:
            EXPECT_EQ(E_INVALIDARG, hr);
            EXPECT_TRUE(scene.TargetWhole());
            break;
        case DeleteGuard::Taken::Either:
            EXPECT_TRUE(SUCCEEDED(hr) ? !guarded && scene.TargetGone() : scene.TargetWhole()) << std::hex << hr;
            break;
        }
        if (FAILED(hr)) {
            EXPECT_TRUE(scene.TargetWhole());
            ASSERT_FALSE(log->Errors().empty());
            EXPECT_EQ(std::wstring(L"Delete File Operation"), log->Errors().back().m_context);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothRoutes, ShellDeleteSpellings,
    testing::Values(GuardCase{false, DeleteGuard::Holds::Plain}, GuardCase{true, DeleteGuard::Holds::Plain},
                    GuardCase{false, DeleteGuard::Holds::LongPath}, GuardCase{true, DeleteGuard::Holds::LongPath},
                    GuardCase{false, DeleteGuard::Holds::Link}, GuardCase{true, DeleteGuard::Holds::Link},
                    GuardCase{true, DeleteGuard::Holds::Plain, true},
                    GuardCase{true, DeleteGuard::Holds::LongPath, true},
                    GuardCase{true, DeleteGuard::Holds::Link, true}),
    GuardCaseName);

// The normalised form that every delete works on; roots and what cannot be a whole path are never taken.
TEST(ShellDeletePaths, EntriesAreNormalisedOrRefused)
{
    struct Case {
        const wchar_t* entry;
        const wchar_t* normalised; // null: refused
    } cases[] = {
        {L"C:\\a\\b", L"C:\\a\\b"},
        {L"C:\\a\\b.", L"C:\\a\\b"},
        {L"C:\\a\\b\\", L"C:\\a\\b"},
        {L"C:/a//b/./c/..", L"C:\\a\\b"},
        {L"\\\\?\\C:\\a\\b", L"C:\\a\\b"},
        {L"\\\\?\\C:\\a\\b.", nullptr},
        {L"\\\\?\\C:\\a\\..\\b", nullptr},
        {L"\\\\srv\\share\\a", L"\\\\srv\\share\\a"},
        {L"\\\\?\\UNC\\srv\\share\\a", L"\\\\srv\\share\\a"},
        {L"C:\\", nullptr},
        {L"C:\\.", nullptr},
        {L"C:\\a\\..", nullptr},
        {L"C:\\..\\..", nullptr},
        {L"C:/", nullptr},
        {L"\\\\?\\C:\\", nullptr},
        {L"\\\\srv\\share", nullptr},
        {L"\\\\srv\\share\\", nullptr},
        {L"\\\\srv", nullptr},
        {L"\\\\.\\C:\\a", nullptr},
        {L"\\\\?\\GLOBALROOT\\a", nullptr},
        {L"C:a", nullptr},
        {L"\\a", nullptr},
        {L"a", nullptr},
        {L"", nullptr},
        {L"C:\\a\\*", nullptr},
        {L"C:\\a\\b?", nullptr},
    };
    for (const Case& c : cases) {
        CString normalised = L"untouched";
        const bool taken = NormaliseDeletePath(c.entry, normalised);
        EXPECT_EQ(c.normalised != nullptr, taken) << c.entry;
        EXPECT_EQ(CString(c.normalised ? c.normalised : L"untouched"), normalised) << c.entry;
    }
}

} // namespace

// Deleting through the shell, to the recycle bin and for good, on trees the test makes: nested folders,
// read-only files, a junction whose target must survive, and paths of more than 260 characters. The shell's
// confirmation dialogs are answered by the modal driver.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <string>
#include <vector>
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

TEST_P(ShellDelete, AJunctionGoesButNotWhatItLeadsTo)
{
    CTree tree;
    std::wstring target = tree.Folder(L"target");
    std::wstring kept = tree.File(L"target\\kept.txt");
    tree.Folder(L"tree");
    std::wstring link = tree.root + L"\\tree\\link";
    if (!MakeJunction(link, target))
        GTEST_SKIP() << "the file system makes no junctions";
    ModalDriver driver(3000);
    for (int i = 0; i < 4; ++i)
        driver.ExpectDialog(Confirm());
    EXPECT_EQ(S_OK, ShellDeleteFiles(ListOf({tree.root + L"\\tree"}), GetParam()));
    EXPECT_FALSE(CTree::Exists(tree.root + L"\\tree"));
    EXPECT_TRUE(CTree::Exists(kept));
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
    // Whatever the shell does with the tree, nothing outside it goes (Wine's permanent deletion, given such a
    // tree, deleted the contents of the current folder).
    EXPECT_TRUE(canary.Alive());
    if (GetParam()) {
        EXPECT_EQ(S_OK, hr) << "the recycle bin takes the whole tree";
        EXPECT_FALSE(CTree::Exists(file));
        EXPECT_FALSE(CTree::Exists(top));
        return;
    }
    // For good, such a tree is not given to the shell: a logged failure, never a success.
    EXPECT_EQ(E_FAIL, hr);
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

TEST(ShellDeleteCancel, ACancelIsToldApartAndTheMainWindowIsEnabledAgain)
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
    EXPECT_EQ(S_FALSE, hr);
    EXPECT_TRUE(SUCCEEDED(hr));
    EXPECT_TRUE(CTree::Exists(file));
    EXPECT_TRUE(disabledWhileAsked);
    EXPECT_TRUE(IsWindowEnabled(frame->GetSafeHwnd()));
    frame->DestroyWindow();
}

TEST(ShellDeleteCancel, AFailedDeletionIsLogged)
{
    DialogTest::CLogCapture log;
    CTree tree;
    ModalDriver driver(3000);
    driver.ExpectDialog(Confirm());
    HRESULT hr = ShellDeleteFiles(ListOf({tree.root + L"\\missing\\none.txt"}), false);
    EXPECT_EQ(E_FAIL, hr);
    ASSERT_FALSE(log->Errors().empty());
    EXPECT_EQ(std::wstring(L"Delete File Operation"), log->Errors().back().m_context);
}

} // namespace

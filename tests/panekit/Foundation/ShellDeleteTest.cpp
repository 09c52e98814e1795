// Deleting through the shell, to the recycle bin and for good, on trees the test makes: nested folders,
// read-only files, a junction whose target must survive, and paths of more than 260 characters. The shell's
// confirmation dialogs are answered by the modal driver.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <winioctl.h>
#include <string>
#include <vector>
#include "DialogTestUtil.h"
#include "TestSupport.h"
#include "shellfunc.h"

using TestSupport::ModalDriver;

namespace {

class CTree
{
public:
    CTree()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        root = std::wstring(temp) + L"shelldelete-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(GetTickCount64());
        CreateDirectoryW(root.c_str(), nullptr);
    }
    // Removes whatever is left below the folder this test made, and nothing outside it; a junction is
    // removed as a link, never followed.
    ~CTree() { RemoveBelow(L"\\\\?\\" + root); }

    std::wstring Folder(const std::wstring& relative)
    {
        std::wstring path = root + L"\\" + relative;
        CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr);
        return path;
    }
    std::wstring File(const std::wstring& relative, DWORD attributes = FILE_ATTRIBUTE_NORMAL)
    {
        std::wstring path = root + L"\\" + relative;
        HANDLE file = CreateFileW((L"\\\\?\\" + path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes,
                                  nullptr);
        DWORD written = 0;
        WriteFile(file, "data", 4, &written, nullptr);
        CloseHandle(file);
        return path;
    }
    static bool Exists(const std::wstring& path)
    {
        return GetFileAttributesW((L"\\\\?\\" + path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    std::wstring root;

private:
    static void RemoveBelow(const std::wstring& folder)
    {
        DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return;
        if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        {
            WIN32_FIND_DATAW data;
            HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
            if (find != INVALID_HANDLE_VALUE)
            {
                do
                {
                    std::wstring name = data.cFileName;
                    if (name == L"." || name == L"..")
                        continue;
                    std::wstring path = folder + L"\\" + name;
                    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                        RemoveBelow(path);
                    else
                        DeleteFileW(path.c_str());
                } while (FindNextFileW(find, &data));
                FindClose(find);
            }
        }
        RemoveDirectoryW(folder.c_str());
    }
};

// A junction (mount point) at link that leads to target; false where the file system cannot make one.
bool MakeJunction(const std::wstring& link, const std::wstring& target)
{
    if (!CreateDirectoryW(link.c_str(), nullptr))
        return false;
    HANDLE handle = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    std::wstring substitute = L"\\??\\" + target;
    std::vector<BYTE> buffer(64 + (substitute.size() + target.size() + 2) * sizeof(wchar_t), 0);
    struct MountPointHeader
    {
        DWORD tag;
        WORD dataLength;
        WORD reserved;
        WORD substituteOffset;
        WORD substituteLength;
        WORD printOffset;
        WORD printLength;
    };
    auto header = reinterpret_cast<MountPointHeader*>(buffer.data());
    header->tag = IO_REPARSE_TAG_MOUNT_POINT;
    header->substituteOffset = 0;
    header->substituteLength = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    header->printOffset = static_cast<WORD>(header->substituteLength + sizeof(wchar_t));
    header->printLength = static_cast<WORD>(target.size() * sizeof(wchar_t));
    BYTE* path = buffer.data() + sizeof(MountPointHeader);
    memcpy(path, substitute.c_str(), header->substituteLength);
    memcpy(path + header->printOffset, target.c_str(), header->printLength);
    header->dataLength = static_cast<WORD>(8 + header->printOffset + header->printLength + sizeof(wchar_t));
    DWORD returned = 0;
    BOOL ok = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(), header->dataLength + 8, nullptr, 0,
                              &returned, nullptr);
    CloseHandle(handle);
    if (!ok)
        RemoveDirectoryW(link.c_str());
    return ok != FALSE;
}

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

TEST_P(ShellDelete, PathsLongerThan260Characters)
{
    CTree tree;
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
    if (hr == S_OK)
    {
        EXPECT_FALSE(CTree::Exists(file));
        EXPECT_FALSE(CTree::Exists(top));
        return;
    }
    // Wine's shell walks a permanent deletion with fixed-size path buffers and stops at the deep file: that
    // must come back as a logged failure, never as success.
    EXPECT_FALSE(GetParam()) << "the recycle bin takes the whole tree";
    EXPECT_EQ(E_FAIL, hr);
    EXPECT_TRUE(CTree::Exists(file));
    ASSERT_FALSE(log->Errors().empty());
    EXPECT_EQ(std::wstring(L"Delete File Operation"), log->Errors().back().m_context);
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

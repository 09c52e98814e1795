// Opening Explorer on result items, with the shell's call replaced: one call per folder with that folder's
// entries selected once each, the folder made from the location's parts, S_FALSE when the shell fails for
// every folder, and the paths put on the clipboard one per line.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <shlobj.h>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include "ExplorerHelper.h"
#include "TestTree.h"

namespace {

class CPart : public INTERNAL_IFC::IContainerPart {
public:
    CPart(int kind, const std::wstring& text) : m_kind(kind), m_text(text.c_str()) {}
    int GetKind() override { return m_kind; }
    CString GetText() override { return m_text; }

private:
    int m_kind;
    CString m_text;
};

class CFolder : public INTERNAL_IFC::IContainer {
public:
    explicit CFolder(const std::wstring& path) : m_path(path.c_str()) {}
    boost::shared_ptr<IContainer> GetParentContainer() override { return nullptr; }
    int GetContainerKind() override { return INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM; }
    CString GetArchivePath() override { return CString(); }
    CString GetPath() override { return m_path; }
    CString GetLocationText() override { return m_path; }
    int GetPartCount() override { return 1; }
    HRESULT GetPart(int index, boost::shared_ptr<INTERNAL_IFC::IContainerPart>* part) override
    {
        part->reset();
        if (index != 0)
            return E_BOUNDS;
        *part = boost::make_shared<CPart>(INTERNAL_IFC::IContainerPart::PART_FOLDER, (LPCWSTR)m_path);
        return S_OK;
    }

private:
    CString m_path;
};

class CItem : public INTERNAL_IFC::IContainerItem, public INTERNAL_IFC::IContainerItemAttributes {
public:
    CItem(const boost::shared_ptr<CFolder>& folder, const wchar_t* name) : m_folder(folder), m_name(name) {}
    uint64_t GetId() override { return 1; }
    boost::shared_ptr<INTERNAL_IFC::IContainer> GetContainer() override { return m_folder; }
    CString GetName() override { return m_name; }
    uint64_t GetSize() override { return 0; }
    HRESULT GetModifiedTime(FILETIME*) override { return E_FAIL; }
    HRESULT GetCreatedTime(FILETIME*) override { return E_FAIL; }
    DWORD GetAttributeFlags() override { return 0; }
    bool IsFolder() override { return false; }
    int GetItemKind() override { return INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM; }
    CString GetFullPath() override { return m_folder->GetPath() + m_name; }
    CString GetLocationSuffix() override { return CString(); }
    CString GetExtension() override { return CString(); }
    CString GetTypeName() override { return CString(); }
    bool IsReadOnly() override { return false; }
    HRESULT GetAccessedTime(FILETIME*) override { return E_FAIL; }
    uint64_t GetCompressedSize() override { return 0; }
    bool IsHidden() override { return false; }
    int GetEncoding() override { return -1; }
    boost::shared_ptr<INTERNAL_IFC::IResultSource> GetSource() override { return nullptr; }

private:
    boost::shared_ptr<CFolder> m_folder;
    CString m_name;
};

struct Call {
    std::wstring folder;
    std::vector<std::wstring> children;
};
std::vector<Call> g_calls;
HRESULT g_answer = S_OK;

std::wstring PathOf(PCIDLIST_ABSOLUTE list)
{
    wchar_t path[MAX_PATH] = {};
    return SHGetPathFromIDListW(list, path) ? path : L"?";
}

HRESULT WINAPI RecordOpen(PCIDLIST_ABSOLUTE folder, UINT count, PCUITEMID_CHILD_ARRAY children, DWORD flags)
{
    Call call;
    call.folder = PathOf(folder);
    for (UINT i = 0; i < count; ++i) {
        PIDLIST_ABSOLUTE full = ILCombine(folder, children[i]);
        call.children.push_back(PathOf(full));
        ILFree(full);
    }
    if (flags != 0 || (count == 0) != (children == nullptr))
        call.folder += L" (bad arguments)";
    g_calls.push_back(call);
    return g_answer;
}

struct ExplorerFixture : testing::Test {
    TESTTREE::CTempTree tree{L"explore"};
    OpenFolderFunction previous = nullptr;
    void SetUp() override
    {
        ::CoInitialize(nullptr);
        g_calls.clear();
        g_answer = S_OK;
        previous = SetOpenFolderFunction(&RecordOpen);
    }
    void TearDown() override
    {
        SetOpenFolderFunction(nullptr);
        ::CoUninitialize();
    }
    std::wstring Folder(const std::wstring& name)
    {
        std::wstring path = tree.Folder(name);
        if (path.back() != L'\\')
            path += L'\\';
        return path;
    }
};

} // namespace

TEST_F(ExplorerFixture, EachFolderOpensOnceWithItsEntriesSelectedOnce)
{
    const std::wstring one = Folder(L"one"), two = Folder(L"two");
    tree.Write(L"one\\a.txt", "a");
    tree.Write(L"one\\b.txt", "b");
    tree.Write(L"two\\c.txt", "c");
    auto first = boost::make_shared<CFolder>(one);
    auto second = boost::make_shared<CFolder>(two);
    ExplorerItemList items{boost::make_shared<CItem>(second, L"c.txt"), boost::make_shared<CItem>(first, L"b.txt"),
                           boost::make_shared<CItem>(first, L"a.txt"), boost::make_shared<CItem>(first, L"a.txt")};
    EXPECT_EQ(S_OK, OpenItemsInExplorer(items));
    ASSERT_EQ(2u, g_calls.size()) << "one window per folder, in the containers' order";
    auto trimmed = [](std::wstring path) { return path.substr(0, path.size() - 1); };
    EXPECT_EQ(trimmed(one), g_calls[0].folder);
    EXPECT_EQ((std::vector<std::wstring>{one + L"a.txt", one + L"b.txt"}), g_calls[0].children)
        << "the same entry is selected once";
    EXPECT_EQ(trimmed(two), g_calls[1].folder);
    EXPECT_EQ((std::vector<std::wstring>{two + L"c.txt"}), g_calls[1].children);
}

TEST_F(ExplorerFixture, AFolderWithoutItsEntriesStillOpensAndAFailingShellAnswersFalse)
{
    const std::wstring one = Folder(L"gone");
    ExplorerItemList items{boost::make_shared<CItem>(boost::make_shared<CFolder>(one), L"missing.txt")};
    EXPECT_EQ(S_OK, OpenItemsInExplorer(items));
    ASSERT_EQ(1u, g_calls.size());
    EXPECT_TRUE(g_calls[0].children.empty()) << "nothing selected, no array";

    g_calls.clear();
    g_answer = E_FAIL;
    EXPECT_EQ(S_FALSE, OpenItemsInExplorer(items)) << "no folder opened";
    EXPECT_EQ(1u, g_calls.size());
    ExplorerItemList none;
    EXPECT_EQ(S_FALSE, OpenItemsInExplorer(none));
}

TEST_F(ExplorerFixture, PathsGoToTheClipboardOnePerLine)
{
    auto folder = boost::make_shared<CFolder>(L"C:\\data\\");
    struct Case {
        std::vector<const wchar_t*> names;
        const wchar_t* text;
    };
    const Case cases[] = {{{L"a.txt"}, L"C:\\data\\a.txt"},
                          {{L"a.txt", L"b.txt"}, L"C:\\data\\a.txt\r\nC:\\data\\b.txt"}};
    for (const Case& c : cases) {
        ExplorerItemList items;
        for (const wchar_t* name : c.names)
            items.push_back(boost::make_shared<CItem>(folder, name));
        ASSERT_EQ(S_OK, CopyItemPathsToClipboard(items, nullptr));
        ASSERT_TRUE(::OpenClipboard(nullptr));
        HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
        std::wstring text = data ? static_cast<const wchar_t*>(::GlobalLock(data)) : L"";
        if (data)
            ::GlobalUnlock(data);
        ::CloseClipboard();
        EXPECT_EQ(c.text, text);
    }
}

// Opening Explorer on result items, with the shell's call replaced: one call per folder with that folder's
// entries selected once each, the folder made from the location's parts, S_FALSE when the shell fails for
// every folder, an archive entry selecting its archive, a location that names no disk folder found by walking
// the shell namespace by display names, and the paths put on the clipboard one per line.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <shlobj.h>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include "DialogTestUtil.h"
#include "ExplorerHelper.h"
#include "TestTree.h"

namespace {

// Checks which folders and entries would be shown in Explorer without opening a window. Small
// fakes form the input: a CItem points to a CFolder, whose path and parts say where the item lies.
// The fixture puts RecordOpen in place of the shell's function, so each call made by
// OpenItemsInExplorer lands in g_calls as readable paths and is answered with g_answer. The files
// are mostly real ones in a temporary tree, because the code under test looks folders and entries
// up in the shell namespace.
class CPart : public INTERNAL_IFC::IContainerPart {
public:
    CPart(int kind, const std::wstring& text) : m_kind(kind), m_text(text.c_str()) {}
    int GetKind() override { return m_kind; }
    CString GetText() override { return m_text; }

private:
    int m_kind;
    CString m_text;
};

// Pairs of part kind and text, listed from the outside in: a folder, then an archive, then a
// folder inside it.
typedef std::vector<std::pair<int, std::wstring>> PartList;

// A location made of parts; by default one folder of the file system.
class CFolder : public INTERNAL_IFC::IContainer {
public:
    explicit CFolder(const std::wstring& path) : CFolder(path, {{INTERNAL_IFC::IContainerPart::PART_FOLDER, path}}) {}
    // Path and parts are stored separately and need not agree, so a test can give a real path with
    // no parts, or with an archive part alone.
    CFolder(const std::wstring& path, const PartList& parts) : m_path(path.c_str()), m_parts(parts) {}
    boost::shared_ptr<IContainer> GetParentContainer() override { return nullptr; }
    int GetContainerKind() override { return INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM; }
    CString GetArchivePath() override { return CString(); }
    CString GetPath() override { return m_path; }
    CString GetLocationText() override { return m_path; }
    int GetPartCount() override { return static_cast<int>(m_parts.size()); }
    HRESULT GetPart(int index, boost::shared_ptr<INTERNAL_IFC::IContainerPart>* part) override
    {
        // Cleared first, so a failed call never leaves the caller with an earlier part. With one
        // part, index 0 succeeds and index 1 gives E_BOUNDS.
        part->reset();
        if (index < 0 || index >= GetPartCount())
            return E_BOUNDS;
        *part = boost::make_shared<CPart>(m_parts[index].first, m_parts[index].second);
        return S_OK;
    }

private:
    CString m_path;
    PartList m_parts;
};

// A result item in which only the container and the name vary; the other answers are fixed. Items
// that share a CFolder share one container object, as entries of the same folder do.
class CItem : public INTERNAL_IFC::IContainerItem, public INTERNAL_IFC::IContainerItemAttributes {
public:
    CItem(const boost::shared_ptr<CFolder>& folder, const wchar_t* name) : m_folder(folder), m_name(name) {}
    // The same for every item, so the id cannot tell two of them apart.
    uint64_t GetId() override { return 1; }
    boost::shared_ptr<INTERNAL_IFC::IContainer> GetContainer() override { return m_folder; }
    CString GetName() override { return m_name; }
    uint64_t GetSize() override { return 0; }
    HRESULT GetModifiedTime(FILETIME*) override { return E_FAIL; }
    HRESULT GetCreatedTime(FILETIME*) override { return E_FAIL; }
    DWORD GetAttributeFlags() override { return 0; }
    bool IsFolder() override { return false; }
    int GetItemKind() override { return INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM; }
    // Joined without a separator, so the folder's path must end in a backslash: "C:\data\" +
    // "a.txt".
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

// One recorded call, kept as text because the ID lists belong to the caller and may be freed after
// the call returns.
struct Call {
    std::wstring folder;
    std::vector<std::wstring> children;
};
// Global because the replacement is a plain function pointer and has no way to carry a test's own
// state.
std::vector<Call> g_calls;
HRESULT g_answer = S_OK;

// A list that names no file system path becomes "?", which shows up in a failed comparison where
// an empty text could be overlooked.
std::wstring PathOf(PCIDLIST_ABSOLUTE list)
{
    wchar_t path[MAX_PATH] = {};
    return SHGetPathFromIDListW(list, path) ? path : L"?";
}

// Stands in for the shell's function: turns the ID lists into paths, stores the call and returns
// whatever result the test has chosen. Everything is copied before it returns.
HRESULT WINAPI RecordOpen(PCIDLIST_ABSOLUTE folder, UINT count, PCUITEMID_CHILD_ARRAY children, DWORD flags)
{
    Call call;
    call.folder = PathOf(folder);
    for (UINT i = 0; i < count; ++i) {
        // The direct way passes lists relative to the folder, the walk of the namespace whole ones.
        if (ILIsParent(folder, children[i], TRUE)) {
            // The entry is already a whole list directly below the folder; combining it with the
            // folder again would repeat the folder's part.
            call.children.push_back(PathOf(children[i]));
            continue;
        }
        // ILCombine allocates a new list, which has to be released once its path has been read.
        PIDLIST_ABSOLUTE full = ILCombine(folder, children[i]);
        call.children.push_back(PathOf(full));
        ILFree(full);
    }
    // The flags must be zero, and the array must be null exactly when the count is zero. A breach
    // is written into the folder name, so the test's comparison of that name fails.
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
        // The globals outlive a test, so both are reset before the replacement is installed.
        g_calls.clear();
        g_answer = S_OK;
        previous = SetOpenFolderFunction(&RecordOpen);
    }
    void TearDown() override
    {
        SetOpenFolderFunction(nullptr);
        ::CoUninitialize();
    }
    // Creates the folder and returns its path with a trailing backslash, the form
    // CItem::GetFullPath needs.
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
    // Deliberately out of order: the second folder comes first, b.txt comes before a.txt, and
    // a.txt appears twice.
    ExplorerItemList items{boost::make_shared<CItem>(second, L"c.txt"), boost::make_shared<CItem>(first, L"b.txt"),
                           boost::make_shared<CItem>(first, L"a.txt"), boost::make_shared<CItem>(first, L"a.txt")};
    EXPECT_EQ(S_OK, OpenItemsInExplorer(items));
    ASSERT_EQ(2u, g_calls.size()) << "one window per folder, in the containers' order";
    // The path read back from a folder's ID list has no trailing backslash, so the last character
    // is cut off before comparing.
    auto trimmed = [](std::wstring path) { return path.substr(0, path.size() - 1); };
    EXPECT_EQ(trimmed(one), g_calls[0].folder);
    EXPECT_EQ((std::vector<std::wstring>{one + L"a.txt", one + L"b.txt"}), g_calls[0].children)
        << "the same entry is selected once";
    EXPECT_EQ(trimmed(two), g_calls[1].folder);
    EXPECT_EQ((std::vector<std::wstring>{two + L"c.txt"}), g_calls[1].children);
}

TEST_F(ExplorerFixture, AFolderWithoutItsEntriesStillOpensAndAFailingShellAnswersFalse)
{
    // The folder exists but missing.txt is never written, so there is a folder to open and nothing
    // to select in it.
    const std::wstring one = Folder(L"gone");
    ExplorerItemList items{boost::make_shared<CItem>(boost::make_shared<CFolder>(one), L"missing.txt")};
    EXPECT_EQ(S_OK, OpenItemsInExplorer(items));
    ASSERT_EQ(1u, g_calls.size());
    EXPECT_TRUE(g_calls[0].children.empty()) << "nothing selected, no array";

    g_calls.clear();
    g_answer = E_FAIL;
    EXPECT_EQ(S_FALSE, OpenItemsInExplorer(items)) << "no folder opened";
    // The failing call was still made and recorded; only its answer turned the result into
    // S_FALSE.
    EXPECT_EQ(1u, g_calls.size());
    ExplorerItemList none;
    EXPECT_EQ(S_FALSE, OpenItemsInExplorer(none));
}

TEST_F(ExplorerFixture, PathsGoToTheClipboardOnePerLine)
{
    // Need not exist on disk: the expected text is just the path and the name joined.
    auto folder = boost::make_shared<CFolder>(L"C:\\data\\");
    struct Case {
        std::vector<const wchar_t*> names;
        const wchar_t* text;
    };
    // The line break stands between paths only, so neither a single path nor the last of several
    // is followed by one.
    const Case cases[] = {{{L"a.txt"}, L"C:\\data\\a.txt"},
                          {{L"a.txt", L"b.txt"}, L"C:\\data\\a.txt\r\nC:\\data\\b.txt"}};
    for (const Case& c : cases) {
        ExplorerItemList items;
        for (const wchar_t* name : c.names)
            items.push_back(boost::make_shared<CItem>(folder, name));
        ASSERT_EQ(S_OK, CopyItemPathsToClipboard(items, nullptr));
        ASSERT_TRUE(::OpenClipboard(nullptr));
        HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
        // Copied into a string before unlocking, because the memory belongs to the clipboard and
        // must not be used after it is closed.
        std::wstring text = data ? static_cast<const wchar_t*>(::GlobalLock(data)) : L"";
        if (data)
            ::GlobalUnlock(data);
        ::CloseClipboard();
        EXPECT_EQ(c.text, text);
    }
}

TEST_F(ExplorerFixture, ArchiveItemsSelectTheirArchiveAndOtherLocationsAreFoundByWalkingTheNamespace)
{
    const std::wstring dir = Folder(L"walk");
    tree.Write(L"walk\\a.txt", "a");
    tree.Write(L"walk\\b.txt", "b");
    tree.Write(L"walk\\pack.zip", "PK");
    // The same folder in the form RecordOpen reports it, without the trailing backslash.
    const std::wstring folder = dir.substr(0, dir.size() - 1);
    const int FOLDER = INTERNAL_IFC::IContainerPart::PART_FOLDER, ARCHIVE = INTERNAL_IFC::IContainerPart::PART_ARCHIVE,
              INSIDE = INTERNAL_IFC::IContainerPart::PART_ARCHIVE_FOLDER;
    // One location with its entries and the outcome expected from it: the result, the paths
    // selected in the single recorded call, and the error logged on the way.
    struct Case {
        const wchar_t* what;
        std::wstring path;
        PartList parts;
        std::vector<const wchar_t*> names;
        HRESULT result;
        std::vector<std::wstring> selected; // empty with no call expected when result is S_FALSE
        const wchar_t* logged;              // the start of an error line written, or null
    };
    // In the first row z.txt and y.txt both lie in pack.zip, so two items lead to one selected
    // path. In the third row b.txt and a.txt are given in that order and expected as a.txt, b.txt.
    const Case cases[] = {
        {L"an archive entry: the folder holding the archive, the archive selected",
         dir,
         {{FOLDER, dir}, {ARCHIVE, L"pack.zip"}, {INSIDE, L"in\\"}},
         {L"z.txt", L"y.txt"},
         S_OK,
         {dir + L"pack.zip"},
         nullptr},
        {L"an archive named without its folder: the folder found by walking the namespace, the archive selected",
         dir,
         {{ARCHIVE, L"pack.zip"}},
         {L"z.txt"},
         S_OK,
         {dir + L"pack.zip"},
         nullptr},
        {L"a location without parts: walked by display names, its entries selected",
         dir,
         {},
         {L"b.txt", L"a.txt"},
         S_OK,
         {dir + L"a.txt", dir + L"b.txt"},
         nullptr},
        {L"walked, its entry gone: the folder opens with nothing selected",
         dir,
         {},
         {L"gone.txt"},
         S_OK,
         {},
         L"Unable to find file: gone.txt"},
        {L"walked, its folder gone: nothing opens",
         dir + L"missing\\",
         {},
         {L"a.txt"},
         S_FALSE,
         {},
         L"Explorer launch failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each row, so an error logged by one row cannot satisfy the check of a
        // later one.
        DialogTest::CLogCapture log;
        g_calls.clear();
        // One location object for all names of a row, in line with the single call expected below.
        auto location = boost::make_shared<CFolder>(c.path, c.parts);
        ExplorerItemList items;
        for (const wchar_t* name : c.names)
            items.push_back(boost::make_shared<CItem>(location, name));
        EXPECT_EQ(c.result, OpenItemsInExplorer(items));
        if (c.result == S_FALSE) {
            // S_FALSE here means no folder was found, so the shell was not even asked; in the
            // earlier test it was asked and failed.
            EXPECT_TRUE(g_calls.empty());
        } else {
            ASSERT_EQ(1u, g_calls.size());
            // Compared without regard to case, since Windows file names ignore it and the two
            // spellings may differ.
            EXPECT_EQ(0, _wcsicmp(folder.c_str(), g_calls[0].folder.c_str())) << g_calls[0].folder;
            // Fatal on a mismatch, because the loop below indexes both lists by the same number.
            ASSERT_EQ(c.selected.size(), g_calls[0].children.size());
            for (size_t i = 0; i < c.selected.size(); ++i) {
                EXPECT_EQ(0, _wcsicmp(c.selected[i].c_str(), g_calls[0].children[i].c_str())) << g_calls[0].children[i];
            }
        }
        if (c.logged) {
            // Only the start of the line is compared, for example "ERROR Unable to find file:
            // gone.txt"; text after it may vary.
            EXPECT_FALSE(log->LinesStartingWith(std::wstring(L"ERROR ") + c.logged).empty()) << c.logged;
        }
    }
}

// The search through its interfaces: parameters, location lists, the result manager with its sink and
// progress, the items it delivers and the tokens that open them.
#include <gtest/gtest.h>
#include "Seekwell.h"
#include "TestTree.h"
#include "Treewalk.h"
#include "WorkProgress.h"
#include <mutex>

namespace {
using namespace INTERNAL_IFC;

// Gathers what a search hands over. OnResults appends under the lock, so batches may come from
// several threads; the tests read the fields without it, since they look only after Search has
// returned. The manager is given a plain pointer, so the sink has to live for as long as the
// search runs.
class CCollectSink : public IResultSink
{
public:
    void OnResults(const std::vector<boost::shared_ptr<IContainerItem>>& items) override
    {
        std::lock_guard<std::mutex> hold(lock);
        received.insert(received.end(), items.begin(), items.end());
        ++batches;
    }
    void OnSearchDone(HRESULT result) override { done = result; }
    std::mutex lock;
    std::vector<boost::shared_ptr<IContainerItem>> received;
    int batches = 0;
    // Neither S_OK nor S_FALSE, the two outcomes the tests expect, so a search that never reports
    // its end fails the check.
    HRESULT done = E_PENDING;
};

// The progress of a user who pressed Cancel as soon as the search began.
class CCancelledProgress : public IWorkProgress
{
public:
    // True from the first call, so the search meets the cancellation whenever it first asks, with
    // no timing in the test.
    bool IsCancelled() override { return true; }
    void SetProgress(int64_t, int64_t, const wchar_t*) override {}
    void Finish(const wchar_t*) override { finished = true; }
    // There is no nested progress to give, so a search run with this object has to cope with null
    // here.
    boost::shared_ptr<IWorkProgress> CreateItemProgress(int64_t, int64_t, const wchar_t*) override { return nullptr; }
    boost::shared_ptr<IWorkProgress> CreateGroupProgress(int64_t, int64_t, int64_t, const wchar_t*) override
    {
        return nullptr;
    }
    bool finished = false;
};

// Builds a manager ready for Search, with one location and no sink. The checks are EXPECT, as
// gtest's ASSERT can only be used in functions that return void; a failed step is recorded and the
// next one still runs.
boost::shared_ptr<IResultMgr> MakeSearch(const std::wstring& folder, const wchar_t* text, int type, bool caseSensitive)
{
    boost::shared_ptr<ISearchParms> parms;
    EXPECT_EQ(S_OK, SEEKWELL::CreateSearchParms(nullptr, 0, &parms, false, false));
    parms->SetSearchText(text);
    parms->SetFlags(type);
    parms->SetCaseSensitive(caseSensitive);
    boost::shared_ptr<IResultMgr> mgr;
    EXPECT_EQ(S_OK, SEEKWELL::CreateResultMgr(nullptr, &mgr));
    // The parameters are filled in before they are handed over, so Initialize sees the final text,
    // flags and case setting.
    EXPECT_EQ(S_OK, mgr->Initialize(parms, true, 0));
    boost::shared_ptr<ILocationList> locations;
    ODDMENTS::CreateLocationList(&locations, false);
    EXPECT_EQ(S_OK, locations->Parse(folder.c_str()));
    mgr->SetLocations(locations);
    return mgr;
}
} // namespace

TEST(SearchParms, ValidateGivesTheReasonForTheUser)
{
    boost::shared_ptr<ISearchParms> parms;
    ASSERT_EQ(S_OK, SEEKWELL::CreateSearchParms(nullptr, 1, &parms, false, false));
    parms->SetSearchText(L"[abc");
    // With 4 the text is read as a regular expression, so the bracket opens a character class that
    // never closes.
    parms->SetFlags(4);
    CString message;
    EXPECT_EQ(0, parms->Validate(&message, 0));
    // The position counts from one and points just past the end: the pattern has 4 characters, so
    // the error stands at character 5.
    EXPECT_EQ(CString(L"The regular expression \"[abc\" is not valid: missing terminating ] for character class (at character 5)."),
              message);
    // With 0 the same text is searched literally, and an unclosed bracket is an ordinary
    // character.
    parms->SetFlags(0);
    EXPECT_NE(0, parms->Validate(&message, 0));
    // The flags have been 4 and then 0, yet the type is still the 1 given at creation: the two are
    // kept apart.
    EXPECT_EQ(1, parms->GetSearchType());
    boost::shared_ptr<ISearchTermHighlight> highlight;
    parms->GetHighlight(&highlight);
    ASSERT_TRUE(highlight);
    // Three different components, so a mix-up of red, green and blue would show.
    highlight->SetColor(RGB(1, 2, 3), COLORREF(-1));
    EXPECT_EQ(RGB(1, 2, 3), highlight->GetColor());
}

TEST(LocationList, ParsesIncludedAndExcludedFoldersAndWritesThemBack)
{
    boost::shared_ptr<ILocationList> list;
    ASSERT_EQ(S_OK, ODDMENTS::CreateLocationList(&list, false));
    // Three entries separated by semicolons. The quotes keep the semicolon in D:\b;c from
    // splitting it, the blanks around entries are dropped, and the leading minus marks a folder to
    // leave out.
    ASSERT_EQ(S_OK, list->Parse(L"C:\\a; \"D:\\b;c\" ;-C:\\a\\skip"));
    // Only the included folders are counted; the excluded one shows up again in the full text
    // below.
    ASSERT_EQ(2, list->GetCount());
    CString path;
    bool sub = false;
    ASSERT_EQ(S_OK, list->GetAt(1, &path, &sub));
    EXPECT_EQ(CString(L"D:\\b;c"), path);
    EXPECT_TRUE(sub);
    // The text is written in a normal form: no blanks around the separators, and quotes only where
    // a path contains a semicolon. It can therefore differ from what was parsed.
    EXPECT_EQ(CString(L"C:\\a;\"D:\\b;c\";-C:\\a\\skip"), list->GetText(1));
    EXPECT_EQ(CString(L"C:\\a"), list->GetText(0));
    // Only blanks and a separator, so there is no folder in it and Parse must fail.
    EXPECT_NE(S_OK, list->Parse(L" ; "));
    EXPECT_EQ(2, list->GetCount()) << "a bad text changes nothing";
}

TEST(ResultMgr, DeliversItemsWithTheirAttributesAndOpensArchiveEntries)
{
    // Declared first and so destroyed last, after the manager and the items that refer to its
    // files.
    TESTTREE::CTempTree tree(L"resultmgr");
    tree.Write(L"a\\one.txt", "alpha needle\n");
    tree.Write(L"a\\b\\two.md", TESTTREE::Utf16LE(L"needle needle\n"));
    tree.Write(L"z\\pack.zip", TESTTREE::MakeZip({{"in/three.txt", "zipped needle\n"}}));
    // The capitals match the lower case needles in the files only because the search ignores case.
    boost::shared_ptr<IResultMgr> mgr = MakeSearch(tree.Root(), L"NEEDLE", 0, false);
    CCollectSink sink;
    mgr->SetResultSink(&sink);
    // The progress is optional: null runs the search without one.
    EXPECT_EQ(S_OK, mgr->Search(nullptr));
    EXPECT_EQ(S_OK, sink.done);
    ASSERT_EQ(3u, sink.received.size());
    // Hits are counted, not items: one in one.txt, two in two.md and one in the zipped file make 4
    // for 3 items.
    EXPECT_EQ(4, mgr->GetHitCount());
    EXPECT_FALSE(mgr->WasCancelled());
    boost::shared_ptr<IContainerItem> entry;
    for (const auto& item : sink.received) {
        auto* a = dynamic_cast<IContainerItemAttributes*>(item.get());
        ASSERT_TRUE(a);
        if (a->GetName() == L"two.md") {
            // 1200 is the Windows code page number for little-endian UTF-16, the form in which
            // two.md was written.
            EXPECT_EQ(1200, a->GetEncoding());
            EXPECT_EQ(ITEM_KIND_FILE_SYSTEM, a->GetItemKind());
            int64_t hits = 0;
            EXPECT_TRUE(dynamic_cast<IContainerItemCache*>(item.get())->GetCache()->GetValue(ITEMPROP_HIT_COUNT, &hits));
            EXPECT_EQ(2, hits);
            EXPECT_EQ(CString(L"md"), a->GetExtension());
        }
        // Only the file inside the archive is virtual, so this picks out three.txt whatever the
        // order of delivery.
        if (a->GetItemKind() == ITEM_KIND_VIRTUAL)
            entry = item;
    }
    ASSERT_TRUE(entry);
    auto* a = dynamic_cast<IContainerItemAttributes*>(entry.get());
    // The path of an entry continues the archive's path as if the archive were a folder, and the
    // forward slash stored in the zip becomes a backslash. The suffix is the middle part, in\, and
    // the container names the archive itself.
    EXPECT_EQ(CString((tree.Root() + L"\\z\\pack.zip\\in\\three.txt").c_str()), a->GetFullPath());
    EXPECT_EQ(CString(L"in\\"), a->GetLocationSuffix());
    EXPECT_EQ(CString((tree.Root() + L"\\z\\pack.zip").c_str()), entry->GetContainer()->GetArchivePath());
    boost::shared_ptr<IResultMgr> back;
    EXPECT_EQ(S_OK, dynamic_cast<IContainerFile*>(entry.get())->GetResultMgr(&back));
    EXPECT_EQ(mgr, back);
    // Gives up the second reference to the manager; otherwise the reset of mgr near the end would
    // not release it.
    back.reset();

    // The token of the entry opens an extracted copy, removed with the token list.
    boost::shared_ptr<IItemTokenList> tokens = TREEWALK::CreateItemTokenList();
    boost::shared_ptr<IItemToken> token;
    ASSERT_EQ(S_OK, dynamic_cast<ITokenizableItem*>(entry.get())->CreateToken(&token, nullptr, nullptr));
    tokens->AddToken(token);
    // From here the list alone holds the token for the test, so GetToken below has to give back
    // the stored one.
    token.reset();
    boost::shared_ptr<IAccessToken> access;
    ASSERT_EQ(S_OK, tokens->GetToken(&token, 0));
    ASSERT_EQ(S_OK, token->GetAccess(&access));
    EXPECT_TRUE(access->IsTemporary());
    // The path is copied because the access object is released before the file is looked for the
    // last time.
    std::wstring copy = (LPCWSTR)access->GetPath();
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(copy.c_str()));
    // Only extracted copies may be deleted this way: a file of the searched tree is refused.
    EXPECT_EQ(E_ACCESSDENIED, TREEWALK::DeleteTempFile((tree.Root() + L"\\a\\one.txt").c_str()));
    access.reset();
    token.reset();
    tokens->Clear();
    // The item keeps the access object of the token made last until another is made.
    boost::shared_ptr<IAccessToken> last;
    dynamic_cast<ITokenizableItem*>(entry.get())->GetAccessToken(&last);
    ASSERT_TRUE(last);
    last.reset();
    // The extracted copy lives as long as anything holds its access object. The item is referenced
    // from the sink, from entry and possibly from the manager's results, so all of them must go
    // before the file can be expected to be gone.
    sink.received.clear();
    entry.reset();
    mgr.reset();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(copy.c_str()));
}

TEST(ResultMgr, CancelledThroughItsProgressStopsAndReportsWhatItFound)
{
    TESTTREE::CTempTree tree(L"resultcancel");
    // Ten files in each of 30 folders, for example number 37 as d7\f37.txt, so that there is
    // plenty left to skip when the search stops.
    for (int i = 0; i < 300; ++i)
        tree.Write(L"d" + std::to_wstring(i % 30) + L"\\f" + std::to_wstring(i) + L".txt", "needle\n");
    boost::shared_ptr<IResultMgr> mgr = MakeSearch(tree.Root(), L"needle", 0, true);
    CCollectSink sink;
    mgr->SetResultSink(&sink);
    CCancelledProgress progress;
    // S_FALSE tells a cancelled search from a complete one, and it is still a success code:
    // SUCCEEDED alone would not show the difference.
    EXPECT_EQ(S_FALSE, mgr->Search(&progress));
    EXPECT_EQ(S_FALSE, sink.done);
    EXPECT_TRUE(mgr->WasCancelled());
    EXPECT_TRUE(progress.finished);
    // How many files are found before the stop is left open; it must only fall short of all 300.
    EXPECT_LT(sink.received.size(), 300u);
    std::vector<boost::shared_ptr<IContainerItem>> results;
    mgr->GetResults(&results);
    // The items found before the stop are kept, and the manager and the sink agree on their
    // number.
    EXPECT_EQ(sink.received.size(), results.size());
}

TEST(ContentSearcher, GivesOneBasedLinesWithUtf16HitColumnsForEveryTerm)
{
    boost::shared_ptr<ISearchParms> parms;
    SEEKWELL::CreateSearchParms(nullptr, 1, &parms, false, false);
    parms->SetSearchText(L"needle pin");
    parms->SetFlags(5);  // any of the words
    boost::shared_ptr<IResultMgr> mgr;
    SEEKWELL::CreateResultMgr(nullptr, &mgr);
    // No locations are set: a content searcher works on text it is given and needs only the
    // parameters.
    ASSERT_EQ(S_OK, mgr->Initialize(parms, true, 0));
    boost::shared_ptr<IContentSearcher> searcher;
    ASSERT_EQ(S_OK, mgr->CreateContentSearcher(&searcher));
    boost::shared_ptr<ITextLineList> lines;
    ASSERT_EQ(S_OK, searcher->SearchText(L"first\r\n\U0001F600 needle and pin\r\nnothing\r\npin", &lines));
    ASSERT_TRUE(lines);
    // Only lines with a hit are listed, here the second and the fourth, while their numbers still
    // count every line of the text.
    ASSERT_EQ(2, lines->GetCount());
    EXPECT_TRUE(lines->IsComplete());
    ITextLineList::LinePtr line;
    ASSERT_EQ(S_OK, lines->GetAt(&line, 0));
    EXPECT_EQ(2, line->GetLineNumber());
    boost::shared_ptr<ITextLineHitSource> source;
    line->GetHitSource(&source);
    ASSERT_TRUE(source);
    CTextLineHits hits;
    source->GetHits(&hits);
    ASSERT_EQ(2u, hits.size());
    // Columns count UTF-16 units from zero. The emoji takes two units and the blank one, so needle
    // starts at 3 and ends before 9; after " and " comes pin at 14. Term numbers start at one, in
    // the order of the search text.
    EXPECT_EQ(3, hits[0]->m_start);
    EXPECT_EQ(6, hits[0]->m_length);
    EXPECT_EQ(1, hits[0]->m_termNumber);
    EXPECT_EQ(14, hits[1]->m_start);
    EXPECT_EQ(2, hits[1]->m_termNumber);
    ASSERT_EQ(S_OK, lines->GetAt(&line, 1));
    EXPECT_EQ(4, line->GetLineNumber());

    // Cancelling lasts: a search started afterwards stops too, although its text has a needle. It
    // still sets a list, and IsComplete is what tells that list from one without hits.
    searcher->Cancel(true);
    EXPECT_TRUE(searcher->IsCancelled());
    EXPECT_EQ(S_FALSE, searcher->SearchText(L"needle", &lines));
    EXPECT_FALSE(lines->IsComplete());
}

// The lines are built straight from the searched text: each line's text, number and position must be the
// text's own, whether the line is the whole text, its first, its last or one between any line breaks.
TEST(ContentSearcher, EachLineHoldsItsOwnTextWhereverItStandsInTheText)
{
    boost::shared_ptr<ISearchParms> parms;
    SEEKWELL::CreateSearchParms(nullptr, 1, &parms, false, false);
    parms->SetSearchText(L"pin");
    parms->SetFlags(0); // the text as it stands
    boost::shared_ptr<IResultMgr> mgr;
    SEEKWELL::CreateResultMgr(nullptr, &mgr);
    ASSERT_EQ(S_OK, mgr->Initialize(parms, true, 0));
    boost::shared_ptr<IContentSearcher> searcher;
    ASSERT_EQ(S_OK, mgr->CreateContentSearcher(&searcher));

    // What is expected of one line: its number from one, its start in the whole text from zero,
    // its text without the line break, and the column of the hit within the line.
    struct Line {
        int number;
        int position;
        const wchar_t* text;
        int column;
    };
    const struct {
        const wchar_t* text;
        std::vector<Line> lines;
    } cases[] = {
        {L"a pin", {{1, 0, L"a pin", 2}}},
        {L"pin\n", {{1, 0, L"pin", 0}}},
        {L"\r\npin", {{2, 2, L"pin", 0}}},
        {L"pin a\r\nb\rc pin\nd\n\npin", {{1, 0, L"pin a", 0}, {3, 9, L"c pin", 2}, {6, 18, L"pin", 0}}},
        {L"x\npin\r", {{2, 2, L"pin", 0}}},
    };
    // One searcher serves all cases, so nothing of an earlier text may show in a later result.
    for (const auto& c : cases) {
        CString text(c.text);
        boost::shared_ptr<ITextLineList> lines;
        ASSERT_EQ(S_OK, searcher->SearchText(text, &lines)) << CStringA(c.text).GetString();
        // The caller may change its text afterwards: the lines keep what was searched.
        text.SetAt(0, L'#');
        text += L" more";
        ASSERT_EQ(int(c.lines.size()), lines->GetCount()) << CStringA(c.text).GetString();
        for (size_t i = 0; i < c.lines.size(); ++i) {
            SCOPED_TRACE(CStringA(c.text).GetString() + std::string(" line ") + std::to_string(i));
            ITextLineList::LinePtr line;
            ASSERT_EQ(S_OK, lines->GetAt(&line, int(i)));
            CString got;
            line->GetText(&got);
            EXPECT_EQ(CString(c.lines[i].text), got);
            EXPECT_EQ(CString(c.lines[i].text), line->GetTextCopy());
            EXPECT_EQ(int(wcslen(c.lines[i].text)), line->GetLength());
            EXPECT_EQ(c.lines[i].number, line->GetLineNumber());
            EXPECT_EQ(c.lines[i].position, line->GetFilePosition());
            EXPECT_EQ(0, line->GetOffset());
            boost::shared_ptr<ITextLineHitSource> source;
            line->GetHitSource(&source);
            ASSERT_TRUE(source);
            CTextLineHits hits;
            source->GetHits(&hits);
            ASSERT_EQ(1u, hits.size());
            EXPECT_EQ(c.lines[i].column, hits[0]->m_start);
            EXPECT_EQ(3, hits[0]->m_length);
        }
    }
}

namespace {
// The file's bytes, or "<missing>".
std::string ReadAll(const std::wstring& path)
{
    // Any failure to open gives "<missing>", also when the file exists but is held open in a way
    // that forbids reading.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    char buffer[256];
    DWORD read = 0;
    std::string bytes;
    // A successful read of zero bytes marks the end of the file. The length is passed to append,
    // so zero bytes in the content are kept.
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// Restores the current folder when it goes.
class CCurrentFolder {
public:
    // The old folder is saved before the new one is set. The current folder belongs to the whole
    // process, so code on other threads sees the change as well.
    explicit CCurrentFolder(const std::wstring& folder)
    {
        GetCurrentDirectoryW(MAX_PATH, m_saved);
        SetCurrentDirectoryW(folder.c_str());
    }
    // Declared after the tree in each test, this runs first: Windows does not remove a folder that
    // is a process's current one.
    ~CCurrentFolder() { SetCurrentDirectoryW(m_saved); }

private:
    wchar_t m_saved[MAX_PATH] = {};
};

// Gives the first item with exactly this name, case included, or null when there is none; the
// callers check for null.
boost::shared_ptr<IContainerItem> FindByName(const std::vector<boost::shared_ptr<IContainerItem>>& items,
                                             const wchar_t* name)
{
    for (const auto& item : items)
        if (dynamic_cast<IContainerItemAttributes*>(item.get())->GetName() == name)
            return item;
    return nullptr;
}
} // namespace

// The found file is renamed where it is, whichever way the searched folder was spelled; nothing else moves.
TEST(ResultMgr, RenamesAFoundFileInItsFolderAndNothingElse)
{
    TESTTREE::CTempTree tree(L"rename");
    const std::wstring root = tree.Root();
    std::wstring upper = root;
    for (wchar_t& c : upper)
        c = wchar_t(towupper(c));
    std::wstring forward = root;
    for (wchar_t& c : forward)
        if (c == L'\\')
            c = L'/';
    const std::wstring spellings[] = {
        root + L"\\dir", root + L"\\dir\\", upper + L"\\DIR",         forward + L"/dir", L"\\\\?\\" + root + L"\\dir",
        L"dir",          L".\\dir\\",       root + L"\\dir\\sub\\..",
    };
    for (const std::wstring& location : spellings) {
        SCOPED_TRACE(testing::Message() << "searched " << CStringA(location.c_str()).GetString());
        // Written anew for each spelling, as the round before has renamed report.txt.
        tree.Write(L"dir\\report.txt", "needle report\n");
        tree.Write(L"dir\\canary.txt", "needle canary\n");
        tree.Write(L"dir\\sub\\report.txt", "needle below\n");
        // A bait: if the bare new name were resolved against the current folder instead of the
        // item's, the rename would meet this file.
        tree.Write(L"renamed.txt", "canary in the current folder\n");
        CCurrentFolder current(root);
        boost::shared_ptr<IResultMgr> mgr = MakeSearch(location, L"needle", 0, false);
        CCollectSink sink;
        mgr->SetResultSink(&sink);
        ASSERT_EQ(S_OK, mgr->Search(nullptr));
        boost::shared_ptr<IContainerItem> item;
        for (const auto& found : sink.received) {
            auto* a = dynamic_cast<IContainerItemAttributes*>(found.get());
            if (a->GetName() == L"report.txt" && CString(a->GetFullPath()).Find(L"\\sub\\") < 0)
                item = found;
        }
        ASSERT_TRUE(item);
        auto* modifiable = dynamic_cast<IContainerModifiable*>(item->GetContainer().get());
        ASSERT_TRUE(modifiable);
        ASSERT_TRUE(modifiable->CanModifyItem(item));
        CString finalName;
        ASSERT_EQ(S_OK, modifiable->RenameItem(item, L"renamed.txt", &finalName));
        EXPECT_EQ(CString(L"renamed.txt"), finalName);
        auto* a = dynamic_cast<IContainerItemAttributes*>(item.get());
        EXPECT_EQ(CString(L"renamed.txt"), a->GetName());
        // The last 16 characters are \dir (4) and \renamed.txt (12). Case is ignored because the
        // folder may keep the capitals it was searched with, but the separators must be
        // backslashes.
        EXPECT_EQ(0, CString(a->GetFullPath()).Right(16).CompareNoCase(L"\\dir\\renamed.txt"));
        // The contents differ from file to file, so they show which file was moved and not just
        // that some file has the name.
        EXPECT_EQ("needle report\n", ReadAll(root + L"\\dir\\renamed.txt"));
        EXPECT_EQ("<missing>", ReadAll(root + L"\\dir\\report.txt"));
        EXPECT_EQ("needle canary\n", ReadAll(root + L"\\dir\\canary.txt"));
        EXPECT_EQ("needle below\n", ReadAll(root + L"\\dir\\sub\\report.txt"));
        EXPECT_EQ("canary in the current folder\n", ReadAll(root + L"\\renamed.txt"));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((root + L"\\dir\\sub\\renamed.txt").c_str()));
        // Frees the name for the next spelling, as a rename to a name that is taken is refused.
        DeleteFileW((root + L"\\dir\\renamed.txt").c_str());
    }
}

// Names that are taken, that leave the folder or that Windows would change are refused, and nothing moves.
TEST(ResultMgr, RefusesARenameThatWouldLeaveTheFolderOrReplaceAFile)
{
    TESTTREE::CTempTree tree(L"rename-refused");
    tree.Write(L"dir\\report.txt", "needle report\n");
    tree.Write(L"dir\\canary.txt", "needle canary\n");
    tree.Write(L"outside.txt", "canary outside\n");
    tree.Write(L"dir\\pack.zip", TESTTREE::MakeZip({{"in/entry.txt", "zipped needle\n"}}));
    // With dir as the current folder, a name such as ..\outside.txt really leads to the file above
    // it, so a rename that passed names on unchecked would do visible harm.
    CCurrentFolder current(tree.Root() + L"\\dir");
    boost::shared_ptr<IResultMgr> mgr = MakeSearch(tree.Root() + L"\\dir", L"needle", 0, false);
    CCollectSink sink;
    mgr->SetResultSink(&sink);
    ASSERT_EQ(S_OK, mgr->Search(nullptr));
    boost::shared_ptr<IContainerItem> item = FindByName(sink.received, L"report.txt");
    ASSERT_TRUE(item);
    auto* modifiable = dynamic_cast<IContainerModifiable*>(item->GetContainer().get());
    ASSERT_TRUE(modifiable);
    // Taken names come first, also in other case, then paths that lead elsewhere, the dot names
    // and the empty name. Windows drops a closing dot or blank, reserves con, NUL and com1 even
    // with an extension, forbids * and ? in names, and reads a colon as the start of a stream
    // name.
    for (const wchar_t* name :
         {L"canary.txt", L"CANARY.TXT", L"..\\outside.txt", L"../moved.txt", L"sub\\x.txt", L"C:\\x.txt", L"..", L".",
          L"", L"x.txt.", L"x.txt ", L"con", L"NUL.txt", L"com1", L"a*b.txt", L"a?b", L"a:stream"}) {
        SCOPED_TRACE(testing::Message() << "new name " << CStringA(name).GetString());
        // Any failure code will do, but S_FALSE would not. The null shows that the final name need
        // not be asked for.
        EXPECT_TRUE(FAILED(modifiable->RenameItem(item, name, nullptr)));
        // A refusal must leave the item as it was too, or it would name a file that does not
        // exist.
        EXPECT_EQ(CString(L"report.txt"), dynamic_cast<IContainerItemAttributes*>(item.get())->GetName());
    }
    EXPECT_EQ("needle report\n", ReadAll(tree.Root() + L"\\dir\\report.txt"));
    EXPECT_EQ("needle canary\n", ReadAll(tree.Root() + L"\\dir\\canary.txt"));
    EXPECT_EQ("canary outside\n", ReadAll(tree.Root() + L"\\outside.txt"));
    EXPECT_EQ("<missing>", ReadAll(tree.Root() + L"\\moved.txt"));
    // An archive's entry stays as it is.
    boost::shared_ptr<IContainerItem> entry = FindByName(sink.received, L"entry.txt");
    ASSERT_TRUE(entry);
    auto* archive = dynamic_cast<IContainerModifiable*>(entry->GetContainer().get());
    // The container of an entry may either lack the interface or have it and say no.
    EXPECT_TRUE(!archive || !archive->CanModifyItem(entry));
    // Where the interface exists, the rename itself must refuse too, so that a caller who skips
    // CanModifyItem cannot change the archive.
    if (archive) {
        EXPECT_TRUE(FAILED(archive->RenameItem(entry, L"other.txt", nullptr)));
    }
}

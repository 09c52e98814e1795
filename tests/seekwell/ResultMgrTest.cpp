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
    HRESULT done = E_PENDING;
};

// The progress of a user who pressed Cancel as soon as the search began.
class CCancelledProgress : public IWorkProgress
{
public:
    bool IsCancelled() override { return true; }
    void SetProgress(int64_t, int64_t, const wchar_t*) override {}
    void Finish(const wchar_t*) override { finished = true; }
    boost::shared_ptr<IWorkProgress> CreateItemProgress(int64_t, int64_t, const wchar_t*) override { return nullptr; }
    boost::shared_ptr<IWorkProgress> CreateGroupProgress(int64_t, int64_t, int64_t, const wchar_t*) override
    {
        return nullptr;
    }
    bool finished = false;
};

boost::shared_ptr<IResultMgr> MakeSearch(const std::wstring& folder, const wchar_t* text, int type, bool caseSensitive)
{
    boost::shared_ptr<ISearchParms> parms;
    EXPECT_EQ(S_OK, SEEKWELL::CreateSearchParms(nullptr, 0, &parms, false, false));
    parms->SetSearchText(text);
    parms->SetFlags(type);
    parms->SetCaseSensitive(caseSensitive);
    boost::shared_ptr<IResultMgr> mgr;
    EXPECT_EQ(S_OK, SEEKWELL::CreateResultMgr(nullptr, &mgr));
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
    parms->SetFlags(4);
    CString message;
    EXPECT_EQ(0, parms->Validate(&message, 0));
    EXPECT_EQ(CString(L"The regular expression \"[abc\" is not valid: missing terminating ] for character class (at character 5)."),
              message);
    parms->SetFlags(0);
    EXPECT_NE(0, parms->Validate(&message, 0));
    EXPECT_EQ(1, parms->GetSearchType());
    boost::shared_ptr<ISearchTermHighlight> highlight;
    parms->GetHighlight(&highlight);
    ASSERT_TRUE(highlight);
    highlight->SetColor(RGB(1, 2, 3), COLORREF(-1));
    EXPECT_EQ(RGB(1, 2, 3), highlight->GetColor());
}

TEST(LocationList, ParsesIncludedAndExcludedFoldersAndWritesThemBack)
{
    boost::shared_ptr<ILocationList> list;
    ASSERT_EQ(S_OK, ODDMENTS::CreateLocationList(&list, false));
    ASSERT_EQ(S_OK, list->Parse(L"C:\\a; \"D:\\b;c\" ;-C:\\a\\skip"));
    ASSERT_EQ(2, list->GetCount());
    CString path;
    bool sub = false;
    ASSERT_EQ(S_OK, list->GetAt(1, &path, &sub));
    EXPECT_EQ(CString(L"D:\\b;c"), path);
    EXPECT_TRUE(sub);
    EXPECT_EQ(CString(L"C:\\a;\"D:\\b;c\";-C:\\a\\skip"), list->GetText(1));
    EXPECT_EQ(CString(L"C:\\a"), list->GetText(0));
    EXPECT_NE(S_OK, list->Parse(L" ; "));
    EXPECT_EQ(2, list->GetCount()) << "a bad text changes nothing";
}

TEST(ResultMgr, DeliversItemsWithTheirAttributesAndOpensArchiveEntries)
{
    TESTTREE::CTempTree tree(L"resultmgr");
    tree.Write(L"a\\one.txt", "alpha needle\n");
    tree.Write(L"a\\b\\two.md", TESTTREE::Utf16LE(L"needle needle\n"));
    tree.Write(L"z\\pack.zip", TESTTREE::MakeZip({{"in/three.txt", "zipped needle\n"}}));
    boost::shared_ptr<IResultMgr> mgr = MakeSearch(tree.Root(), L"NEEDLE", 0, false);
    CCollectSink sink;
    mgr->SetResultSink(&sink);
    EXPECT_EQ(S_OK, mgr->Search(nullptr));
    EXPECT_EQ(S_OK, sink.done);
    ASSERT_EQ(3u, sink.received.size());
    EXPECT_EQ(4, mgr->GetHitCount());
    EXPECT_FALSE(mgr->WasCancelled());
    boost::shared_ptr<IContainerItem> entry;
    for (const auto& item : sink.received) {
        auto* a = dynamic_cast<IContainerItemAttributes*>(item.get());
        ASSERT_TRUE(a);
        if (a->GetName() == L"two.md") {
            EXPECT_EQ(1200, a->GetEncoding());
            EXPECT_EQ(ITEM_KIND_FILE_SYSTEM, a->GetItemKind());
            int64_t hits = 0;
            EXPECT_TRUE(dynamic_cast<IContainerItemCache*>(item.get())->GetCache()->GetValue(ITEMPROP_HIT_COUNT, &hits));
            EXPECT_EQ(2, hits);
            EXPECT_EQ(CString(L"md"), a->GetExtension());
        }
        if (a->GetItemKind() == ITEM_KIND_VIRTUAL)
            entry = item;
    }
    ASSERT_TRUE(entry);
    auto* a = dynamic_cast<IContainerItemAttributes*>(entry.get());
    EXPECT_EQ(CString((tree.Root() + L"\\z\\pack.zip\\in\\three.txt").c_str()), a->GetFullPath());
    EXPECT_EQ(CString(L"in\\"), a->GetLocationSuffix());
    EXPECT_EQ(CString((tree.Root() + L"\\z\\pack.zip").c_str()), entry->GetContainer()->GetArchivePath());
    boost::shared_ptr<IResultMgr> back;
    EXPECT_EQ(S_OK, dynamic_cast<IContainerFile*>(entry.get())->GetResultMgr(&back));
    EXPECT_EQ(mgr, back);
    back.reset();

    // The token of the entry opens an extracted copy, removed with the token list.
    boost::shared_ptr<IItemTokenList> tokens = TREEWALK::CreateItemTokenList();
    boost::shared_ptr<IItemToken> token;
    ASSERT_EQ(S_OK, dynamic_cast<ITokenizableItem*>(entry.get())->CreateToken(&token, nullptr, nullptr));
    tokens->AddToken(token);
    token.reset();
    boost::shared_ptr<IAccessToken> access;
    ASSERT_EQ(S_OK, tokens->GetToken(&token, 0));
    ASSERT_EQ(S_OK, token->GetAccess(&access));
    EXPECT_TRUE(access->IsTemporary());
    std::wstring copy = (LPCWSTR)access->GetPath();
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(copy.c_str()));
    EXPECT_EQ(E_ACCESSDENIED, TREEWALK::DeleteTempFile((tree.Root() + L"\\a\\one.txt").c_str()));
    access.reset();
    token.reset();
    tokens->Clear();
    // The item keeps the access object of the token made last until another is made.
    boost::shared_ptr<IAccessToken> last;
    dynamic_cast<ITokenizableItem*>(entry.get())->GetAccessToken(&last);
    ASSERT_TRUE(last);
    last.reset();
    sink.received.clear();
    entry.reset();
    mgr.reset();
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(copy.c_str()));
}

TEST(ResultMgr, CancelledThroughItsProgressStopsAndReportsWhatItFound)
{
    TESTTREE::CTempTree tree(L"resultcancel");
    for (int i = 0; i < 300; ++i)
        tree.Write(L"d" + std::to_wstring(i % 30) + L"\\f" + std::to_wstring(i) + L".txt", "needle\n");
    boost::shared_ptr<IResultMgr> mgr = MakeSearch(tree.Root(), L"needle", 0, true);
    CCollectSink sink;
    mgr->SetResultSink(&sink);
    CCancelledProgress progress;
    EXPECT_EQ(S_FALSE, mgr->Search(&progress));
    EXPECT_EQ(S_FALSE, sink.done);
    EXPECT_TRUE(mgr->WasCancelled());
    EXPECT_TRUE(progress.finished);
    EXPECT_LT(sink.received.size(), 300u);
    std::vector<boost::shared_ptr<IContainerItem>> results;
    mgr->GetResults(&results);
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
    ASSERT_EQ(S_OK, mgr->Initialize(parms, true, 0));
    boost::shared_ptr<IContentSearcher> searcher;
    ASSERT_EQ(S_OK, mgr->CreateContentSearcher(&searcher));
    boost::shared_ptr<ITextLineList> lines;
    ASSERT_EQ(S_OK, searcher->SearchText(L"first\r\n\U0001F600 needle and pin\r\nnothing\r\npin", &lines));
    ASSERT_TRUE(lines);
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
    EXPECT_EQ(3, hits[0]->m_start);
    EXPECT_EQ(6, hits[0]->m_length);
    EXPECT_EQ(1, hits[0]->m_termNumber);
    EXPECT_EQ(14, hits[1]->m_start);
    EXPECT_EQ(2, hits[1]->m_termNumber);
    ASSERT_EQ(S_OK, lines->GetAt(&line, 1));
    EXPECT_EQ(4, line->GetLineNumber());

    searcher->Cancel(true);
    EXPECT_TRUE(searcher->IsCancelled());
    EXPECT_EQ(S_FALSE, searcher->SearchText(L"needle", &lines));
    EXPECT_FALSE(lines->IsComplete());
}

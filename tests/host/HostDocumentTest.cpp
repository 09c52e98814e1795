// The host's document filled by a real search, its terms and colours, sorting and filtering, tokens, the
// viewer's items, the command line and the generated rows.
#include <gtest/gtest.h>
#include "HostDocument.h"
#include "HostOptions.h"
#include "Linecraft.h"
#include "SearchSession.h"
#include "Settler.h"
#include "SyntheticResults.h"
#include "TestTree.h"
#include "Treewalk.h"
#include "ViewerApp.h"

using namespace HOST;

namespace {
// Each test gets its own blank settings, four small files and an empty document. All four files
// contain "red", but only small.txt and big.txt contain "apple" and only big.txt contains "pear",
// so the expected counts below follow from these texts.
class HostDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(m_config));
        m_tree.reset(new TESTTREE::CTempTree(L"host"));
        m_tree->Write(L"small.txt", "red apple\n");
        m_tree->Write(L"big.txt", "green apple and a red pear\n" + std::string(5000, '.'));
        // UTF-16 text with a letter outside ASCII, so a wrong decoding shows up in the viewer's
        // text.
        m_tree->Write(L"wide.txt", TESTTREE::Utf16LE(L"line one\r\nred \u00E4pfel\r\n"));
        m_tree->Write(L"pack.zip", TESTTREE::MakeZip({{"in/z.txt", "red inside\n"}}));
        m_document.reset(new CHostDocument(m_config));
    }
    // Runs a whole search before returning, so callers can read the results at once. A failed
    // ASSERT here leaves only this helper, and the calling test goes on.
    void Search(const wchar_t* text, int type)
    {
        CSearchSession session(m_document);
        SEEKWELL::SearchOptions o;
        o.locations = m_tree->Root();
        o.text = text;
        o.type = type;
        std::wstring error;
        ASSERT_TRUE(session.Start(o, m_config, error)) << error;
        session.Wait();
        EXPECT_FALSE(m_document->IsSearchRunning());
    }
    // The name in a row of the list as currently sorted and filtered; empty when the item has no
    // container attributes.
    CString Name(int row)
    {
        auto* a = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(m_document->GetResultList()->GetItem(row).get());
        return a ? a->GetName() : CString();
    }
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    // Members are destroyed in reverse order, so the fixture lets go of the document before the
    // tree and the settings.
    std::unique_ptr<TESTTREE::CTempTree> m_tree;
    boost::shared_ptr<CHostDocument> m_document;
};
} // namespace

TEST_F(HostDocumentTest, SearchFillsTheDocumentWithOneColouredTermPerSearchedText)
{
    Search(L"red pear", 5);  // any of the words
    // big.txt matches both words but gives one row, so the count is 4 and not 5.
    EXPECT_EQ(4, m_document->GetResultList()->GetCount());
    boost::shared_ptr<ISearchTermMgr> terms;
    m_document->GetSearchTermMgr(&terms);
    ASSERT_EQ(2, terms->GetCount());
    EXPECT_EQ(CString(L"red"), terms->GetTerm(0)->GetText());
    EXPECT_EQ(CString(L"pear"), terms->GetTerm(1)->GetText());
    EXPECT_EQ(5, terms->GetTerm(1)->GetExpressionType());
    EXPECT_NE(terms->GetTerm(0)->GetHighlight()->GetColor(), terms->GetTerm(1)->GetHighlight()->GetColor());
    // Term numbers start at 1 while GetTerm counts from 0.
    EXPECT_EQ(2, terms->GetTerm(1)->GetNumber());
    CString status = m_document->GetStatusText();
    // Find returns 0 only when the status begins with this text.
    EXPECT_EQ(0, status.Find(L"4 items")) << (LPCWSTR)status;

    Search(L"apple", 0);
    // Only small.txt and big.txt hold "apple"; rows added to the earlier four would make 6.
    EXPECT_EQ(2, m_document->GetResultList()->GetCount()) << "a new search replaces the results";
    m_document->GetSearchTermMgr(&terms);
    EXPECT_EQ(1, terms->GetCount());
}

TEST_F(HostDocumentTest, SortFilterAndSelection)
{
    Search(L"red", 0);
    ASSERT_EQ(4, m_document->GetResultList()->GetCount());
    // big.txt is the largest at 5027 bytes: a line of 27 and 5000 dots.
    m_document->Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_SIZE, false));
    EXPECT_EQ(CString(L"big.txt"), Name(0));
    // By name the rows are big.txt, small.txt, wide.txt, z.txt, so the archive entry sorts among
    // the plain files.
    m_document->Sort(LINECRAFT::CreateSortOrder(COLUMN::CT_NAME, true));
    EXPECT_EQ(CString(L"big.txt"), Name(0));
    EXPECT_EQ(CString(L"z.txt"), Name(3));
    boost::shared_ptr<INTERNAL_IFC::ICustomListColumn> name;
    m_document->GetColumn(COLUMN::CT_NAME, &name);
    ASSERT_TRUE(name);
    name->SetFilterText(L"*i*");
    EXPECT_EQ(S_OK, m_document->ApplyFilter(true, nullptr));
    EXPECT_EQ(2, m_document->GetResultList()->GetCount());  // big.txt, wide.txt
    EXPECT_EQ(4, m_document->GetUnfilteredCount());
    EXPECT_EQ(CString(L"big.txt"), Name(0)) << "the sort holds under the filter";
    // Row 1 is counted under the filter, so this selects wide.txt and not small.txt.
    m_document->SetSelectedItems({m_document->GetResultList()->GetItem(1).get()});
    EXPECT_EQ(1, m_document->GetSelectedCount());
    // The column still has its pattern; passing false is enough to bring the hidden rows back.
    EXPECT_EQ(S_OK, m_document->ApplyFilter(false, nullptr));
    EXPECT_EQ(4, m_document->GetResultList()->GetCount());
}

TEST_F(HostDocumentTest, TokensAndViewerItemsReachFilesAndArchiveEntries)
{
    Search(L"red", 0);
    std::vector<INTERNAL_RESULT_LIST::ItemPtr> items;
    m_document->GetResultList()->GetItems(&items);
    boost::shared_ptr<INTERNAL_IFC::IItemTokenList> tokens = TREEWALK::CreateItemTokenList();
    INTERNAL_IFC::CTokenExtractFailures failures;
    // S_OK is checked exactly, because other success codes such as S_FALSE would pass a SUCCEEDED
    // test.
    EXPECT_EQ(S_OK, m_document->ExtractTokens(items, tokens.get(), &failures, nullptr, nullptr));
    EXPECT_EQ(4, tokens->GetCount());
    EXPECT_TRUE(failures.empty());

    CViewerApp app(nullptr, m_config, m_document);
    // No sort was asked for here, so the items are told apart by name and not by row.
    for (const auto& item : items) {
        CString name = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get())->GetName();
        ASSERT_EQ(S_OK, app.ChangeOpenFile(item));
        boost::shared_ptr<IFileViewerItem> shown = app.GetCurrentItem();
        ASSERT_TRUE(shown);
        EXPECT_FALSE(shown->IsNotice()) << (LPCWSTR)name;
        if (name == L"wide.txt") {
            EXPECT_EQ(CString(L"line one\r\nred \u00E4pfel\r\n"), shown->GetText());
            // The line break at the end opens a third, empty line.
            EXPECT_EQ(3, shown->GetLineCount());
        }
        if (name == L"z.txt") {
            EXPECT_EQ(CString(L"red inside\n"), shown->GetText());
        }
    }
    EXPECT_EQ(app.GetSearchTermMgr()->GetCount(), 1);
    app.SetWordWrap(true);
    EXPECT_TRUE(app.GetWordWrap());
}

TEST(HostOptions, CommandLinesAndTheirMistakes)
{
    struct Case { std::vector<const wchar_t*> args; bool ok; const wchar_t* error; };
    const Case cases[] = {
        {{L"--search", L"C:\\a", L"--names", L"*.txt", L"--text", L"x", L"--type", L"4", L"--ignore-case", L"--print"}, true, L""},
        {{L"--synthetic", L"1000000"}, true, L""},
        {{L"--print"}, false, L"--print needs --search DIR."},
        {{L"--type", L"x"}, false, L"--type needs an expression type number."},
        {{L"--search"}, false, L"--search needs a value."},
        {{L"--bogus"}, false, L"Unknown argument: --bogus"},
    };
    for (const Case& c : cases) {
        // The program's name takes argv[0], so the case's own arguments start at index 1.
        std::vector<wchar_t*> argv{const_cast<wchar_t*>(L"VantrelHost")};
        for (const wchar_t* a : c.args)
            argv.push_back(const_cast<wchar_t*>(a));
        // Fresh options for each case, so nothing parsed earlier carries over.
        HostOptions o;
        std::wstring error;
        EXPECT_EQ(c.ok, ParseHostOptions(int(argv.size()), argv.data(), o, error)) << c.args[0];
        EXPECT_EQ(c.error, error);
        // Only the first case both succeeds and prints; the synthetic one has no folder or type to
        // compare.
        if (c.ok && o.print) {
            EXPECT_EQ(L"C:\\a", o.searchFolder);
            EXPECT_EQ(4, o.type);
            EXPECT_TRUE(o.ignoreCase);
        }
    }
}

TEST(SyntheticResults, RowsAreTheSameForTheSameIndex)
{
    // Two separate calls with one index must agree, so a row can be made again whenever it is
    // needed.
    SyntheticRow a = MakeSyntheticRow(999999), b = MakeSyntheticRow(999999), c = MakeSyntheticRow(0);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.size, b.size);
    EXPECT_NE(a.name, c.name);
    // The index is in the name padded to seven digits: 999999 becomes 0999999.
    EXPECT_NE(std::wstring::npos, a.name.find(L"0999999"));
}

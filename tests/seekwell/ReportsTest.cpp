// The reports manager over a real search of a real tree: every report in every format written and read back
// (CSV by a strict reader, HTML by libxml2), the stored choices, cancellation and failing streams.
#include <gtest/gtest.h>
#include "Linecraft.h"
#include "ResultItem.h"
#include <boost/make_shared.hpp>
#include "ReportsMgr.h"
#include "Seekwell.h"
#include "Settler.h"
#include "TestTree.h"
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <shlwapi.h>
#include <algorithm>
#include <mutex>
#include <set>
#include <stdexcept>

namespace {
using namespace INTERNAL_IFC;
typedef boost::shared_ptr<IContainerItem> ItemPtr;

// Keeps what is written in memory and, given a limit, acts like a disk that fills up. It still
// returns S_OK for a cut write and tells of it through the written count alone, so the writer has
// to compare that count with what it asked for.
class CMemoryStream : public IVNStream {
public:
    HRESULT Write(const void* data, ULONG count, ULONG* written) override
    {
        ULONG take = count;
        // With a limit of 10 and 8 bytes held, a write of 5 takes 2; once the limit is reached,
        // further writes take 0.
        if (limit >= 0 && bytes.size() + count > size_t(limit))
            take = ULONG(size_t(limit) > bytes.size() ? size_t(limit) - bytes.size() : 0);
        bytes.append(static_cast<const char*>(data), take);
        if (written)
            *written = take;
        ++writes;
        return S_OK;
    }
    HRESULT Read(void*, ULONG, ULONG* read) override
    {
        if (read)
            *read = 0;
        return S_FALSE;
    }
    HRESULT Seek(LONGLONG, DWORD, ULONGLONG*) override { return E_NOTIMPL; }
    std::string bytes;
    long long limit = -1; // a full disk after this many bytes
    int writes = 0;
};

// Gathers the results of a search. The lock lets OnResults come from several threads; received is
// read without it, which is right only after the search has ended and the sink is detached.
class CCollectSink : public IResultSink {
public:
    void OnResults(const std::vector<ItemPtr>& items) override
    {
        std::lock_guard<std::mutex> hold(lock);
        received.insert(received.end(), items.begin(), items.end());
    }
    void OnSearchDone(HRESULT) override {}
    std::mutex lock;
    std::vector<ItemPtr> received;
};

class CProgress : public IWorkProgress {
public:
    // The question is counted before it is compared: with cancelAfter 0 the first one already
    // answers yes, with 3 the fourth does, and the answer stays yes from then on.
    bool IsCancelled() override { return ++asked > cancelAfter; }
    void SetProgress(int64_t position, int64_t total, const wchar_t*) override
    {
        last = position;
        lastTotal = total;
    }
    void Finish(const wchar_t*) override {}
    // Both functions for nested progress answer null, so the reports may not count on getting one.
    boost::shared_ptr<IWorkProgress> CreateItemProgress(int64_t, int64_t, const wchar_t*) override { return nullptr; }
    boost::shared_ptr<IWorkProgress> CreateGroupProgress(int64_t, int64_t, int64_t, const wchar_t*) override
    {
        return nullptr;
    }
    int cancelAfter = 1 << 30;
    int asked = 0;
    int64_t last = -1, lastTotal = -1;
};

// The state of a search that ran to its end; the summary report turns it into "Complete".
class CState : public ISearchState {
public:
    bool IsRunning() override { return false; }
    bool IsCancelled() override { return false; }
    HRESULT GetResult() override { return S_OK; }
    int64_t GetFoundCount() override { return found; }
    uint64_t GetElapsedMs() override { return 1234; }
    bool IsComplete() override { return true; }
    int64_t found = 0;
};

class CResults : public ISearchResults {
public:
    int GetItemCount() override { return int(files); }
    HRESULT GetResultMgr(boost::shared_ptr<IResultMgr>* mgr) override
    {
        *mgr = resultMgr;
        return S_OK;
    }
    // Leaves the caller's pointer as it was, so a report must manage without statistics.
    void GetStatistics(boost::shared_ptr<ISearchStatistics>*) override {}
    int64_t GetHitCount() override { return hits; }
    int64_t GetFolderCount() override { return 0; }
    int64_t GetFileCount() override { return files; }
    // The message holds markup characters on purpose, to show that the summary escapes the error
    // texts too.
    void GetErrors(std::vector<CString>* errors) override { errors->push_back(L"Access <denied> to C:\\x & y"); }
    INTERNAL_RESULT_LIST::IResultList* GetResultList() override { return nullptr; }
    boost::shared_ptr<IResultMgr> resultMgr;
    int64_t hits = 0, files = 0;
};

class CSession : public ISessionSearch {
public:
    int GetId() override { return 1; }
    void GetSearchText(CString* text) override { *text = L"needle <&>\"'"; }
    int GetFlags() override { return 0; }
    void Cancel() override {}
    ISearchState* GetState() override { return &state; }
    void GetResults(boost::shared_ptr<ISearchResults>* out) override { *out = results; }
    // The state is a member and GetState hands out its address, so the pointer is good for as long
    // as the session lives.
    CState state;
    boost::shared_ptr<CResults> results = boost::shared_ptr<CResults>(new CResults);
};

std::string Utf8(const std::wstring& text)
{
    return TESTTREE::Utf8(text);
}

// The file names hold what a name can (an ampersand, an apostrophe, a comma, letters beyond ASCII); the
// characters a name cannot hold come in the lines.
struct CTreeFile {
    std::wstring name;
    std::wstring text;
};
const CTreeFile kFiles[] = {
    {L"Tom & Jerry's.txt", L"one\r\ntwo needle <b>\"bold\"</b>\r\nthree\r\nfour\r\nfive\r\nsix needle & 'seven'\r\n"},
    {L"\u00e9t\u00e9, \u65e5\u672c.txt", L"needle, \u00fcber \"quoted\", \U0001F600\nplain\n"},
    {L"tabs.txt", L"a\tneedle\tb\r\nx\r\n"},
};

// The search runs once for the suite, and its manager and sorted items are shared. Each test gets
// a new reports manager, report list, encoder and session, so a style, option or field it changes
// does not reach the next test.
class ReportsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tree = new TESTTREE::CTempTree(L"reports");
        for (const auto& file : kFiles)
            tree->Write(L"sub & 'x'\\" + file.name, Utf8(file.text));
        // Does not contain the word, so it must not turn up among the three items.
        tree->Write(L"sub & 'x'\\other.txt", "nothing here\n");
        boost::shared_ptr<ISearchParms> parms;
        ASSERT_EQ(S_OK, SEEKWELL::CreateSearchParms(nullptr, 0, &parms, false, false));
        parms->SetSearchText(L"needle");
        parms->SetFlags(0);
        ASSERT_EQ(S_OK, SEEKWELL::CreateResultMgr(nullptr, &resultMgr));
        ASSERT_EQ(S_OK, resultMgr->Initialize(parms, true, 0));
        boost::shared_ptr<ILocationList> locations;
        ODDMENTS::CreateLocationList(&locations, false);
        ASSERT_EQ(S_OK, locations->Parse(tree->Root().c_str()));
        // The locations and the sink have to be set before Search, which hands its finds to the
        // sink. The items are copied as soon as it returns, so all of them must have arrived by
        // then.
        resultMgr->SetLocations(locations);
        CCollectSink sink;
        resultMgr->SetResultSink(&sink);
        ASSERT_EQ(S_OK, resultMgr->Search(nullptr));
        // The manager outlives this function and the sink does not, so it is detached before its
        // address goes stale.
        resultMgr->SetResultSink(nullptr);
        items = new std::vector<ItemPtr>(sink.received);
        // The finds arrive in no fixed order; sorting them by name gives every run the same
        // reports. The name belongs to another interface of the same object, which is why a
        // dynamic_cast is needed.
        std::sort(items->begin(), items->end(), [](const ItemPtr& a, const ItemPtr& b) {
            return dynamic_cast<IContainerItemAttributes*>(a.get())->GetName() <
                   dynamic_cast<IContainerItemAttributes*>(b.get())->GetName();
        });
        ASSERT_EQ(3u, items->size());
    }
    static void TearDownTestSuite()
    {
        // The items and the manager are let go before the tree whose files they stand for.
        delete items;
        items = nullptr;
        resultMgr.reset();
        delete tree;
        tree = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ(S_OK, SEEKWELL::CreateReportsMgr(nullptr, &mgr));
        ASSERT_EQ(S_OK, mgr->GetReportList(nullptr, &reports));
        encoder = LINECRAFT::CreateOutputEncoder(2);
        session.reset(new CSession);
        session->results->resultMgr = resultMgr;
        // The counts are set by hand, as the session is a stand-alone object that does not ask the
        // search for them.
        session->results->files = 3;
        session->results->hits = 4;
    }

    // Returns a plain pointer that stays good because the reports list holds the object too. An
    // unknown id fails the test and gives null.
    IReport* Report(int id)
    {
        boost::shared_ptr<IReport> report;
        EXPECT_EQ(S_OK, mgr->FindReport(&reports, id, &report));
        return report.get();
    }

    // Writes a report of all items into memory and returns it as wide text, after checking that
    // its bytes are UTF-8. The style and format chosen here stay selected in the report after the
    // call.
    std::wstring Generate(int reportId, int styleId, int formatId, IWorkProgress* progress = nullptr,
                          HRESULT expected = S_OK)
    {
        IReport* report = Report(reportId);
        EXPECT_EQ(S_OK, report->SelectStyleAndFormat(styleId, formatId));
        CMemoryStream stream;
        EXPECT_EQ(expected,
                  mgr->Generate(session, *items, nullptr, report, 4, &stream, encoder.get(), false, progress));
        // With MB_ERR_INVALID_CHARS the size is 0 as soon as one sequence is bad. It is also 0 for
        // no bytes at all, which is allowed because a cancelled report may have written nothing.
        int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, stream.bytes.data(), int(stream.bytes.size()),
                                       nullptr, 0);
        EXPECT_TRUE(size > 0 || stream.bytes.empty()) << "the report is valid UTF-8";
        std::wstring text(size, L'\0');
        MultiByteToWideChar(CP_UTF8, 0, stream.bytes.data(), int(stream.bytes.size()), &text[0], size);
        return text;
    }

    static std::wstring Path(const CTreeFile& file) { return tree->Root() + L"\\sub & 'x'\\" + file.name; }

    static TESTTREE::CTempTree* tree;
    static boost::shared_ptr<IResultMgr> resultMgr;
    static std::vector<ItemPtr>* items;
    boost::shared_ptr<IReportsMgr> mgr;
    std::vector<boost::shared_ptr<IReport>> reports;
    boost::shared_ptr<IOutputEncoding> encoder;
    boost::shared_ptr<CSession> session;
};
TESTTREE::CTempTree* ReportsTest::tree;
boost::shared_ptr<IResultMgr> ReportsTest::resultMgr;
std::vector<ItemPtr>* ReportsTest::items;

// RFC 4180 read strictly: quoted fields with doubled quotes, CRLF after every record, nothing stray.
bool ReadCsv(const std::wstring& text, std::vector<std::vector<std::wstring>>* rows, std::string* error)
{
    size_t i = 0, n = text.size();
    // Each pass reads one record and the loop inside it one field at a time. That inner loop ends
    // by the CRLF after a field or by an error.
    while (i < n) {
        std::vector<std::wstring> row;
        for (;;) {
            std::wstring field;
            // Inside quotes commas and line breaks belong to the field, and just a quote that is
            // not doubled ends it. So "a ""b""" with its outer quotes reads as a "b": two pairs
            // give one quote each, and the last quote closes.
            if (i < n && text[i] == L'"') {
                ++i;
                for (;;) {
                    if (i >= n) {
                        *error = "unterminated quote";
                        return false;
                    }
                    if (text[i] == L'"') {
                        if (i + 1 < n && text[i + 1] == L'"') {
                            field += L'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    field += text[i++];
                }
            } else {
                // A lone CR or LF stops the field as well and is then refused below, since it is
                // neither a comma nor a full CRLF.
                while (i < n && text[i] != L',' && text[i] != L'\r' && text[i] != L'\n') {
                    if (text[i] == L'"') {
                        *error = "quote inside an unquoted field";
                        return false;
                    }
                    field += text[i++];
                }
            }
            // The field is added even when empty: "a,,b" has three fields, and a comma right
            // before the CRLF leaves an empty last one.
            row.push_back(field);
            if (i < n && text[i] == L',') {
                ++i;
                continue;
            }
            // The last record needs its CRLF too; text that ends without one is an error here.
            if (i + 1 < n && text[i] == L'\r' && text[i + 1] == L'\n') {
                i += 2;
                break;
            }
            *error = "record without CRLF at " + std::to_string(i);
            return false;
        }
        // The first record sets the width for the others. Rows are added to what the caller passes
        // in, so a list used before must be cleared, or the old headings would set the width.
        if (!rows->empty() && row.size() != rows->front().size()) {
            *error = "record of another width";
            return false;
        }
        rows->push_back(row);
    }
    return true;
}

std::wstring FromUtf8(const char* text)
{
    // A length of -1 makes the count include the terminator, so the string gets one character
    // less: the two bytes of é give a size of 2 and a string of 1. The second call writes its
    // final zero onto the string's own terminator.
    int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(size > 0 ? size - 1 : 0, L'\0');
    // An empty text has size 1, the terminator alone, and there is nothing to convert.
    if (size > 1)
        MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], size);
    return out;
}

// The text of every element of the parsed page, by element name ("td", "h2", ...), in document order.
struct CHtmlTexts {
    // An element's text includes that of the elements inside it, so a table row also holds its
    // cells' texts joined together. Has compares the whole text, which makes "td" and "th" exact
    // checks of a single cell.
    std::vector<std::pair<std::string, std::wstring>> elements;
    bool Has(const char* name, const std::wstring& text) const
    {
        for (const auto& e : elements)
            if (e.first == name && e.second == text)
                return true;
        return false;
    }
};

void Collect(xmlNode* node, CHtmlTexts* texts)
{
    // Goes through the siblings in a loop and into children by recursion. An element is added
    // before its children, which gives document order.
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            // The content is a copy with its entities decoded, so the tests compare it with the
            // plain text. It has to be freed with xmlFree once it is converted.
            xmlChar* content = xmlNodeGetContent(node);
            texts->elements.push_back({reinterpret_cast<const char*>(node->name),
                                       FromUtf8(content ? reinterpret_cast<const char*>(content) : "")});
            xmlFree(content);
            Collect(node->children, texts);
        }
    }
}

bool ParseHtml(const std::wstring& page, CHtmlTexts* texts)
{
    // The parser forgives bad markup and its messages are turned off, so true means no more than
    // that a page could be built. Whether the page is right is shown by the elements collected
    // from it.
    std::string bytes = Utf8(page);
    htmlDocPtr doc = htmlReadMemory(bytes.data(), int(bytes.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!doc)
        return false;
    // The texts are copied out here, so nothing points into the document when it is freed.
    Collect(xmlDocGetRootElement(doc), texts);
    xmlFreeDoc(doc);
    return true;
}

} // namespace

TEST_F(ReportsTest, ListOffersEachReportWithItsStylesAndFormats)
{
    ASSERT_EQ(3u, reports.size());
    // Reports are known by their ids 1 to 3: the file list, the matching lines and the summary.
    // The lines report alone has a second style, which adds context.
    struct {
        int id;
        bool complete, searchResults;
        size_t styles;
    } const cases[] = {{1, false, false, 1}, {2, true, false, 2}, {3, false, true, 1}};
    for (const auto& c : cases) {
        IReport* report = Report(c.id);
        ASSERT_TRUE(report);
        EXPECT_EQ(c.complete, report->NeedsCompleteSearch()) << c.id;
        EXPECT_EQ(c.searchResults, report->UsesSearchResults()) << c.id;
        std::vector<boost::shared_ptr<IReportStyle>> styles;
        ASSERT_EQ(S_OK, report->GetStyles(&styles));
        ASSERT_EQ(c.styles, styles.size());
        for (const auto& style : styles) {
            std::vector<boost::shared_ptr<IReportFormat>> formats;
            ASSERT_EQ(S_OK, style->GetFormats(&formats));
            ASSERT_EQ(3u, formats.size());
            const wchar_t* extensions[] = {L"txt", L"csv", L"htm"};
            // The format ids follow the order of the list, so index 0 is id 1 with "txt". The
            // filter must offer the same extension as the format.
            for (int f = 0; f < 3; ++f) {
                EXPECT_EQ(f + 1, formats[f]->GetId());
                EXPECT_EQ(CString(extensions[f]), formats[f]->GetExtension());
                EXPECT_NE(-1, formats[f]->GetFilter().Find(CString(L"*.") + extensions[f]));
            }
        }
    }
    IReport* files = Report(1);
    // The first call names a real style with an unknown format, the second an unknown style. Both
    // have to leave the old choice whole, not take the half that exists.
    EXPECT_EQ(S_FALSE, files->SelectStyleAndFormat(1, 9));
    EXPECT_EQ(S_FALSE, files->SelectStyleAndFormat(7, 1));
    EXPECT_EQ(1, files->GetCurrentStyle()->GetCurrentFormat()->GetId()) << "a refused choice changes nothing";
    boost::shared_ptr<IReport> none;
    EXPECT_EQ(S_FALSE, mgr->FindReport(&reports, 99, &none));
    EXPECT_FALSE(none);
}

TEST_F(ReportsTest, ChoicesOptionsAndFieldsAreKeptThroughTheConfiguration)
{
    boost::shared_ptr<IConfigDataMgr> config;
    ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(config));
    IReport* lines = Report(2);
    ASSERT_EQ(S_OK, lines->SelectStyleAndFormat(2, 3));
    // One option is switched off and the headings are left alone, so the reload can show that the
    // first is kept and the second still has its default.
    lines->GetCurrentStyle()->GetCurrentFormat()->SetOption(IReportFormat::OPTION_CONTEXT, false);
    lines->SetUsesSelectedItems(true);
    CReportFieldList fields;
    // The list hands out the report's own fields, so changing them here changes the report that is
    // saved below.
    Report(1)->GetCurrentStyle()->GetFields(&fields);
    ASSERT_EQ(5u, fields.m_fields.size());
    fields.m_fields[1]->SetActive(false);
    // The first and the last field swap places: Hits goes to position 0 and Name to 4.
    fields.m_fields[4]->SetPosition(0);
    fields.m_fields[0]->SetPosition(4);
    ASSERT_EQ(S_OK, mgr->SaveReportList(config, &reports));

    // A second list is read from the configuration, so what it shows can have come from nowhere
    // else.
    std::vector<boost::shared_ptr<IReport>> again;
    ASSERT_EQ(S_OK, mgr->GetReportList(config, &again));
    boost::shared_ptr<IReport> back;
    ASSERT_EQ(S_OK, mgr->FindReport(&again, 2, &back));
    EXPECT_EQ(2, back->GetCurrentStyle()->GetId());
    EXPECT_EQ(3, back->GetCurrentStyle()->GetCurrentFormat()->GetId());
    EXPECT_FALSE(back->GetCurrentStyle()->GetCurrentFormat()->HasOption(IReportFormat::OPTION_CONTEXT));
    EXPECT_TRUE(back->GetCurrentStyle()->GetCurrentFormat()->HasOption(IReportFormat::OPTION_HEADINGS));
    EXPECT_TRUE(back->UsesSelectedItems());
    ASSERT_EQ(S_OK, mgr->FindReport(&again, 1, &back));
    CReportFieldList backFields;
    back->GetCurrentStyle()->GetFields(&backFields);
    EXPECT_FALSE(backFields.m_fields[1]->IsActive());
    EXPECT_EQ(0, backFields.m_fields[4]->GetPosition());
    EXPECT_EQ(4, backFields.m_fields[0]->GetPosition());

    // The reset brings the defaults back; a name can never be switched off.
    ASSERT_EQ(S_OK, mgr->ResetReport(back.get()));
    // These fields were fetched before the reset and show its effect all the same, being the
    // report's own. Switching off the first one is ignored.
    backFields.m_fields[0]->SetActive(false);
    EXPECT_TRUE(backFields.m_fields[0]->IsActive());
    EXPECT_TRUE(backFields.m_fields[1]->IsActive());
    EXPECT_EQ(4, backFields.m_fields[4]->GetPosition());
}

TEST_F(ReportsTest, FileListInEveryFormatGivesEveryFileExactly)
{
    // Text: one row a file under the headings, numbers right-aligned, then the totals.
    std::wstring text = Generate(1, 1, IReportFormat::FORMAT_TEXT);
    // Position 0 means that the headings open the report, with nothing before them.
    EXPECT_EQ(0u, text.find(L"Name")) << Utf8(text);
    for (const auto& file : kFiles) {
        EXPECT_NE(std::wstring::npos, text.find(file.name)) << Utf8(file.name);
    }
    EXPECT_NE(std::wstring::npos, text.find(L"3 files, 4 hits"));

    std::vector<std::vector<std::wstring>> rows;
    std::string error;
    ASSERT_TRUE(ReadCsv(Generate(1, 1, IReportFormat::FORMAT_CSV), &rows, &error)) << error;
    // The headings and one row for each of the three files.
    ASSERT_EQ(4u, rows.size());
    EXPECT_EQ((std::vector<std::wstring>{L"Name", L"Folder", L"Size", L"Modified", L"Hits"}), rows[0]);
    std::set<std::wstring> names;
    for (size_t r = 1; r < rows.size(); ++r) {
        names.insert(rows[r][0]);
        EXPECT_EQ(tree->Root() + L"\\sub & 'x'", rows[r][1]);
        // The time depends on when the tree was written, so its width is checked and not its
        // value.
        EXPECT_EQ(16u, rows[r][3].size()) << Utf8(rows[r][3]);
    }
    for (const auto& file : kFiles)
        EXPECT_EQ(1u, names.count(file.name)) << Utf8(file.name);
    auto tom = std::find_if(rows.begin(), rows.end(),
                            [](const std::vector<std::wstring>& r) { return r[0] == L"Tom & Jerry's.txt"; });
    ASSERT_NE(rows.end(), tom);
    // The size is that of the UTF-8 bytes on disk, not the number of characters in the text.
    EXPECT_EQ(std::to_wstring(Utf8(kFiles[0].text).size()), (*tom)[2]);
    EXPECT_EQ(L"2", (*tom)[4]);

    CHtmlTexts html;
    ASSERT_TRUE(ParseHtml(Generate(1, 1, IReportFormat::FORMAT_HTML), &html));
    for (const auto& file : kFiles)
        EXPECT_TRUE(html.Has("td", file.name)) << Utf8(file.name);
    EXPECT_TRUE(html.Has("td", tree->Root() + L"\\sub & 'x'"));
    EXPECT_TRUE(html.Has("th", L"Hits"));
    EXPECT_TRUE(html.Has("title", L"List of files"));

    // Fields follow their positions and only the active ones are written.
    CReportFieldList fields;
    Report(1)->GetCurrentStyle()->GetFields(&fields);
    fields.m_fields[1]->SetActive(false);
    fields.m_fields[3]->SetActive(false);
    // Position -1 sorts before Name at 0. With Folder and Modified switched off, Hits, Name and
    // Size remain, in that order.
    fields.m_fields[4]->SetPosition(-1);
    // Needed because ReadCsv adds to the list: the five headings read before would make these rows
    // of three fields an error.
    rows.clear();
    ASSERT_TRUE(ReadCsv(Generate(1, 1, IReportFormat::FORMAT_CSV), &rows, &error)) << error;
    EXPECT_EQ((std::vector<std::wstring>{L"Hits", L"Name", L"Size"}), rows[0]);
}

TEST_F(ReportsTest, MatchingLinesInEveryFormatKeepTheirTextExactly)
{
    struct Line {
        const CTreeFile* file;
        int number;
        std::wstring text;
    };
    const std::vector<Line> expected = {
        {&kFiles[0], 2, L"two needle <b>\"bold\"</b>"},
        {&kFiles[0], 6, L"six needle & 'seven'"},
        {&kFiles[1], 1, L"needle, \u00fcber \"quoted\", \U0001F600"},
        {&kFiles[2], 1, L"a\tneedle\tb"},
    };

    std::wstring text = Generate(2, 1, IReportFormat::FORMAT_TEXT);
    EXPECT_NE(std::wstring::npos, text.find(Path(kFiles[0]) + L"\r\n  2: two needle <b>\"bold\"</b>\r\n  6: six"));
    // The a fills column 0 and its tab runs to column 4, three spaces; "needle" then ends before
    // column 10 and the next tab runs to 12, two spaces.
    EXPECT_NE(std::wstring::npos, text.find(L"  1: a   needle  b\r\n")) << "tabs stop every 4 columns";
    EXPECT_EQ(std::wstring::npos, text.find(L"three")) << "no context unless asked";

    std::vector<std::vector<std::wstring>> rows;
    std::string error;
    ASSERT_TRUE(ReadCsv(Generate(2, 1, IReportFormat::FORMAT_CSV), &rows, &error)) << error;
    ASSERT_EQ(expected.size() + 1, rows.size());
    EXPECT_EQ((std::vector<std::wstring>{L"File", L"Line", L"Kind", L"Text"}), rows[0]);
    // Whole rows are looked up, so path, number, kind and text must all be right together. Unlike
    // the text report, the CSV keeps the tabs.
    for (const auto& line : expected) {
        std::vector<std::wstring> want = {Path(*line.file), std::to_wstring(line.number), L"match", line.text};
        EXPECT_NE(rows.end(), std::find(rows.begin(), rows.end(), want)) << Utf8(line.text);
    }

    CHtmlTexts html;
    ASSERT_TRUE(ParseHtml(Generate(2, 1, IReportFormat::FORMAT_HTML), &html));
    for (const auto& file : kFiles)
        EXPECT_TRUE(html.Has("h2", Path(file))) << Utf8(file.name);
    EXPECT_TRUE(html.Has("td", L"two needle <b>\"bold\"</b>"));
    EXPECT_TRUE(html.Has("td", L"six needle & 'seven'"));
    EXPECT_TRUE(html.Has("td", L"needle, \u00fcber \"quoted\", \U0001F600"));
    // The first file contains <b> tags. If they were written unescaped, the parser would make an
    // element of them and it would show up here.
    for (const auto& e : html.elements)
        EXPECT_NE("b", e.first) << "no markup of a file's contents reaches the page";
}

TEST_F(ReportsTest, ContextLinesStandAroundEachMatchOnce)
{
    std::vector<std::vector<std::wstring>> rows;
    std::string error;
    ASSERT_TRUE(ReadCsv(Generate(2, 2, IReportFormat::FORMAT_CSV), &rows, &error)) << error;
    std::vector<std::pair<std::wstring, std::wstring>> tom;
    for (const auto& row : rows)
        if (row[0] == Path(kFiles[0]))
            tom.push_back({row[1], row[2]});
    // Lines 1 to 6: two lines before the first hit reach the file's start, the second hit's context meets
    // the first's; after line 6 the file ends.
    const std::vector<std::pair<std::wstring, std::wstring>> want = {{L"1", L"context"}, {L"2", L"match"},
                                                                     {L"3", L"context"}, {L"4", L"context"},
                                                                     {L"5", L"context"}, {L"6", L"match"}};
    EXPECT_EQ(want, tom);

    std::wstring text = Generate(2, 2, IReportFormat::FORMAT_TEXT);
    // A dash after the number marks a context line, a colon a match.
    EXPECT_NE(std::wstring::npos, text.find(L"  1- one\r\n  2: two needle")) << Utf8(text);
}

TEST_F(ReportsTest, SummaryGivesTheSearchAndItsCounts)
{
    std::vector<std::vector<std::wstring>> rows;
    std::string error;
    ASSERT_TRUE(ReadCsv(Generate(3, 1, IReportFormat::FORMAT_CSV), &rows, &error)) << error;
    // Finds a row of exactly these two fields, so an extra column or a cut value counts as
    // missing.
    auto has = [&](const wchar_t* item, const std::wstring& value) {
        return std::find(rows.begin(), rows.end(), std::vector<std::wstring>{item, value}) != rows.end();
    };
    EXPECT_TRUE(has(L"Search text", L"needle <&>\"'"));
    EXPECT_TRUE(has(L"Results", L"3"));
    EXPECT_TRUE(has(L"Hits", L"4"));
    EXPECT_TRUE(has(L"State", L"Complete"));
    EXPECT_TRUE(has(L"Not searched", L"Access <denied> to C:\\x & y"));

    CHtmlTexts html;
    ASSERT_TRUE(ParseHtml(Generate(3, 1, IReportFormat::FORMAT_HTML), &html));
    EXPECT_TRUE(html.Has("td", L"needle <&>\"'"));
    EXPECT_TRUE(html.Has("td", L"Access <denied> to C:\\x & y"));

    // Generate passes the session on as it is, so the report now gets none and must say so instead
    // of failing.
    session.reset();
    EXPECT_NE(std::wstring::npos, Generate(3, 1, IReportFormat::FORMAT_TEXT).find(L"No search has been run."));
}

TEST_F(ReportsTest, CancelledOrFailingWritesEndTheReport)
{
    // Cancelled before the first file.
    CProgress cancelled;
    // The very first question is answered with yes, and the report has to end with S_FALSE, which
    // tells a cancelled report from a finished one.
    cancelled.cancelAfter = 0;
    for (int report = 1; report <= 2; ++report)
        for (int format = 1; format <= 3; ++format)
            Generate(report, 1, format, &cancelled, S_FALSE);

    CProgress progress;
    Generate(2, 1, IReportFormat::FORMAT_HTML, &progress);
    // The last position shown equals the total, the three items.
    EXPECT_EQ(3, progress.last);
    EXPECT_EQ(3, progress.lastTotal);

    // A disk that fills up is a failure, not a shorter report.
    IReport* report = Report(2);
    CMemoryStream full;
    // Ten bytes are fewer than the page needs. The stream cuts the write but returns S_OK, so the
    // error has to come from comparing the counts. The report is still set to HTML by the call
    // above.
    full.limit = 10;
    EXPECT_EQ(STG_E_MEDIUMFULL,
              mgr->Generate(session, *items, nullptr, report, 4, &full, encoder.get(), false, nullptr));
    // A text the encoder cannot hold fails the same way it fails the encoder.
    boost::shared_ptr<IOutputEncoding> ansi = LINECRAFT::CreateOutputEncoder(0);
    CMemoryStream stream;
    // Where the system's ANSI code page is UTF-8 itself, every character of the report can be
    // encoded and there is no failure to expect.
    if (GetACP() != 65001) {
        EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION),
                  mgr->Generate(session, *items, nullptr, report, 4, &stream, ansi.get(), false, nullptr));
    }
    EXPECT_EQ(E_INVALIDARG,
              mgr->Generate(session, *items, nullptr, nullptr, 4, &stream, encoder.get(), false, nullptr));
}

TEST_F(ReportsTest, TextReportConvertedToHtmlKeepsEveryCharacter)
{
    std::wstring text = Generate(2, 2, IReportFormat::FORMAT_TEXT);
    for (bool bom : {false, true}) {
        // Run with and without a byte order mark: the mark tells the encoding and must not appear
        // as a character of the page.
        std::string bytes = (bom ? std::string("\xEF\xBB\xBF") : std::string()) + Utf8(text);
        // The system copies the bytes into the stream, and the test holds the one reference it has
        // to release.
        IStream* source = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), UINT(bytes.size()));
        ASSERT_TRUE(source);
        CMemoryStream target;
        CProgress progress;
        EXPECT_EQ(S_OK, mgr->ConvertToHtml(source, &target, encoder.get(), &progress));
        source->Release();
        std::wstring page = FromUtf8(target.bytes.c_str());
        CHtmlTexts html;
        ASSERT_TRUE(ParseHtml(page, &html));
        // The parser has decoded the entities, so an equal text shows both that the markup was
        // escaped and that nothing was lost.
        auto pre = std::find_if(html.elements.begin(), html.elements.end(),
                                [](const std::pair<std::string, std::wstring>& e) { return e.first == "pre"; });
        ASSERT_NE(html.elements.end(), pre);
        EXPECT_EQ(text, pre->second) << "with a mark: " << bom;
    }

    // The length of 3 leaves out the literal's terminator.
    IStream* source = SHCreateMemStream(reinterpret_cast<const BYTE*>("a<b"), 3);
    CMemoryStream target;
    CProgress cancelled;
    cancelled.cancelAfter = 0;
    EXPECT_EQ(S_FALSE, mgr->ConvertToHtml(source, &target, encoder.get(), &cancelled));
    source->Release();
}

// Lines held by an archive entry's hits, with characters UTF-8 cannot hold as they are: every report stays
// valid UTF-8, a lone surrogate becomes U+FFFD, a pair one four-byte character, in text and in HTML.
TEST_F(ReportsTest, LinesWithSurrogatesAreWrittenAsValidUtf8)
{
    // The item is put together by hand with its lines, so no such archive has to exist; the lines
    // set by SetHitSource are what the report shows.
    SEEKWELL::FoundItem found;
    found.path = L"C:\\x\\archive.zip";
    found.entry = L"dir\\entry \u00e9.txt";
    found.hits = 3;
    auto archive = boost::make_shared<SEEKWELL::CResultContainer>(found.path, true, nullptr);
    auto item = boost::make_shared<SEEKWELL::CResultItem>(found, archive, nullptr, true);
    boost::shared_ptr<ITextLineList> lines = LINECRAFT::CreateTextLineList();
    lines->Add(LINECRAFT::CreateTextLine(1, -1, CString(L"lone \xD800 high"), 0, 0, nullptr));
    lines->Add(LINECRAFT::CreateTextLine(2, -1, CString(L"lone \xDC00 low and a pair \U0001F600"), 0, 0, nullptr));
    lines->Add(LINECRAFT::CreateTextLine(3, -1, CString(L"\u65e5\u672c <&> \uFFFF end"), 0, 0, nullptr));
    item->SetHitSource(lines);
    std::vector<ItemPtr> one{item};
    boost::shared_ptr<IOutputEncoding> utf8 = LINECRAFT::CreateOutputEncoder(3);
    for (int format : {IReportFormat::FORMAT_TEXT, IReportFormat::FORMAT_HTML}) {
        SCOPED_TRACE(format);
        IReport* report = Report(2);
        ASSERT_EQ(S_OK, report->SelectStyleAndFormat(1, format));
        CMemoryStream stream;
        // The lines report works without a session, which is passed as null here.
        ASSERT_EQ(S_OK, mgr->Generate(nullptr, one, nullptr, report, 4, &stream, utf8.get(), false, nullptr));
        int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, stream.bytes.data(), int(stream.bytes.size()),
                                       nullptr, 0);
        ASSERT_GT(size, 0) << "valid UTF-8";
        std::wstring text(size, L'\0');
        MultiByteToWideChar(CP_UTF8, 0, stream.bytes.data(), int(stream.bytes.size()), &text[0], size);
        // The three-byte U+FFFD takes the place of a lone half of a pair, while the text around it
        // is kept. A real pair in the next line must come through unchanged.
        EXPECT_NE(std::wstring::npos, text.find(L"lone \uFFFD high"));
        EXPECT_NE(std::wstring::npos, text.find(L"lone \uFFFD low and a pair \U0001F600"));
        // U+FFFF is no surrogate, but it is replaced in both formats as well. The markup
        // characters are escaped in HTML and left as they are in text.
        EXPECT_NE(std::wstring::npos,
                  text.find(format == IReportFormat::FORMAT_HTML ? L"\u65e5\u672c &lt;&amp;&gt; \uFFFD end"
                                                                 : L"\u65e5\u672c <&> \uFFFD end"));
        EXPECT_NE(std::wstring::npos, text.find(L"entry \u00e9.txt"));
    }
}

namespace {

// A line list with the base interface alone (the lines handed out as they are): what a list of another
// library gives.
class CPlainLineList : public ITextLineList {
public:
    explicit CPlainLineList(const boost::shared_ptr<ITextLineList>& inner) : m_inner(inner) {}
    ItemPtr GetItem() override { return m_inner->GetItem(); }
    int GetCount() override { return m_inner->GetCount(); }
    HRESULT GetAt(LinePtr* line, int index) override { return m_inner->GetAt(line, index); }
    void GetLinesAt(boost::shared_ptr<ITextLineList>* lines, int number) override
    {
        m_inner->GetLinesAt(lines, number);
    }
    void Clear() override { m_inner->Clear(); }
    int GetHitCount() override { return m_inner->GetHitCount(); }
    void SetComplete(bool complete) override { m_inner->SetComplete(complete); }
    bool Contains(const LinePtr& line) override { return m_inner->Contains(line); }
    bool HasLine(int number) override { return m_inner->HasLine(number); }
    bool IsComplete() override { return m_inner->IsComplete(); }
    void GetNext(LinePtr* next, const LinePtr& line) override { m_inner->GetNext(next, line); }
    void GetPrevious(LinePtr* previous, const LinePtr& line) override { m_inner->GetPrevious(previous, line); }
    void GetFirst(LinePtr* line) override { m_inner->GetFirst(line); }
    void GetLast(LinePtr* line) override { m_inner->GetLast(line); }
    int IndexOf(const LinePtr& line) override { return m_inner->IndexOf(line); }
    void GetLineNumbers(std::vector<int>* numbers) override { m_inner->GetLineNumbers(numbers); }
    void SortByLineNumber() override { m_inner->SortByLineNumber(); }
    void SetNameLine(const LinePtr& line) override { m_inner->SetNameLine(line); }
    bool HasNameLine() override { return m_inner->HasNameLine(); }
    void GetNameLine(LinePtr* line) override { m_inner->GetNameLine(line); }
    void Add(const LinePtr& line) override { m_inner->Add(line); }
    void SetItem(const ItemPtr& item) override { m_inner->SetItem(item); }

private:
    // Calls are passed on to this list unchanged, so the texts are the same as in the library's
    // own list. What differs is the class, which leaves a writer nothing but the interface to read
    // it by.
    boost::shared_ptr<ITextLineList> m_inner;
};

// A line of another kind than the library's own, in the library's list.
class CPlainLine : public ITextLine {
public:
    explicit CPlainLine(const boost::shared_ptr<ITextLine>& inner) : m_inner(inner) {}
    void GetText(CString* text) override { m_inner->GetText(text); }
    int GetLineNumber() override { return m_inner->GetLineNumber(); }
    int64_t GetFilePosition() override { return m_inner->GetFilePosition(); }
    int GetOffset() override { return m_inner->GetOffset(); }
    void GetHitSource(boost::shared_ptr<ITextLineHitSource>* source) override { m_inner->GetHitSource(source); }
    bool IsSelected() override { return m_inner->IsSelected(); }
    void SetSelected(bool selected) override { m_inner->SetSelected(selected); }
    int GetFlags() override { return m_inner->GetFlags(); }
    int GetHitCount() override { return m_inner->GetHitCount(); }
    int GetLength() override { return m_inner->GetLength(); }
    CString GetTextCopy() override { return m_inner->GetTextCopy(); }
    void SetSurroundingLines(const boost::shared_ptr<ITextLineList>& before,
                             const boost::shared_ptr<ITextLineList>& after) override
    {
        m_inner->SetSurroundingLines(before, after);
    }
    ITextLineSurrounding* GetSurrounding() override { return m_inner->GetSurrounding(); }
    void GetColorSource(boost::shared_ptr<ITextLineColorSource>* source) override { m_inner->GetColorSource(source); }

private:
    // As with the list, the wrapped line gives the content and the wrapper just another class.
    boost::shared_ptr<ITextLine> m_inner;
};

// Texts that meet every branch of the writers: markup, tabs at each column, controls, the non-characters,
// lone and paired surrogates at a text's start and end and beside a tab, characters of two, three and four
// bytes at and across each place of an eight-character block, and lines longer than a written piece.
std::vector<std::wstring> AwkwardTexts()
{
    // The runs of eight equal markup characters fill whole blocks with escapes. The surrogate rows
    // put a half where its partner is missing, comes in the wrong order or is replaced by a tab, a
    // control or markup.
    std::vector<std::wstring> texts = {
        L"",
        L"plain ascii only",
        L"<b>\"bold\" & 'quoted'</b>",
        L"&&&&&&&&<<<<<<<<>>>>>>>>\"\"\"\"\"\"\"\"''''''''",
        L"\ta\tab\tabc\tabcd\tabcde\t\t",
        L"ctl \x01\x02\x1F\x7F del, \r and \n inside",
        L"\uFFFE\uFFFF\uFFFD end",
        L"\xD800",
        L"\xDC00",
        L"\xD800 lone high first",
        L"lone high last \xDBFF",
        L"\xDC00 lone low first, last \xDFFF",
        L"pair \xD83D\xDE00 and swapped \xDE00\xD83D",
        L"high then tab \xD800\tlow \xDC00",
        L"high then control \xD800\x01 then markup \xD800<",
        L"\xD83D\xDE00\xD83D\xDE00\xD83D\xDE00\xD83D\xDE00\xD83D\xDE00",
        L"\u00e9t\u00e9 \u65e5\u672c\u8a9e \u0416\u0436 \u00a0nbsp \u0080\u07FF\u0800\uFFFD",
    };
    // A character of each width at every place of an eight-character block, and a pair across a block's end.
    const wchar_t* odd[] = {L"\u00e9", L"\u65e5", L"\xD83D\xDE00", L"<", L"\t", L"\x01", L"\xDC00"};
    // Places 0 to 17 cover two blocks of eight and the start of a third. At 7 and 15 a surrogate
    // pair lies across a block's end, one half on each side.
    for (const wchar_t* c : odd)
        for (int at = 0; at < 18; ++at)
            texts.push_back(std::wstring(size_t(at), L'x') + c + L"yyyyyyyyy");
    // Grows past 70000 characters while mixing letters, markup, pairs and tabs, so that a piece
    // may have to end near any of them.
    std::wstring longLine;
    for (int i = 0; longLine.size() < 70000; ++i)
        longLine += (i % 5 == 0 ? L"\u00fcber <&> " : i % 7 == 0 ? L"\xD83D\xDE00\t" : L"needle text ");
    texts.push_back(longLine);
    // A lone high surrogate as the very last character, after 40000 plain ones: there is nothing
    // behind it to look at.
    texts.push_back(std::wstring(40000, L'a') + L"\xD800");
    return texts;
}

// The same lines in the library's list, in the library's list of foreign lines, or in a foreign list.
enum ListKind { LIST_OWN, LIST_OWN_FOREIGN_LINES, LIST_FOREIGN };

// Makes one item for each text. Texts, names and numbers depend on the index alone and kind
// decides just how the lines are wrapped, so reports of the three kinds have to come out equal.
std::vector<ItemPtr> AwkwardItems(ListKind kind)
{
    std::vector<ItemPtr> items;
    boost::shared_ptr<IContainer> archive;
    std::vector<std::wstring> texts = AwkwardTexts();
    for (size_t i = 0; i < texts.size(); ++i) {
        SEEKWELL::FoundItem found;
        found.path = L"C:\\reports\\arch & <ive> " + std::to_wstring(i / 8) + L".zip";
        // Names take the texts too (without what a line break would make of the text report's layout).
        std::wstring name = texts[i].substr(0, 60);
        std::replace(name.begin(), name.end(), L'\\', L'/');
        // The folder part carries a lone surrogate as well, so paths meet the same replacement as
        // lines.
        found.entry = L"dir \xD800\\entry " + std::to_wstring(i) + L" " + name + L".txt";
        found.size = 100 + i;
        // The hits, 0 to 3, are set apart from the number of lines, which lets the reports show
        // several counts.
        found.hits = int(i % 4);
        // Eight items share a container. The path above changes at the same index, since i / 8
        // grows when i % 8 is 0, so each item's path agrees with its archive.
        if (i % 8 == 0)
            archive = boost::make_shared<SEEKWELL::CResultContainer>(found.path, true, nullptr);
        auto item = boost::make_shared<SEEKWELL::CResultItem>(found, archive, nullptr, true);
        boost::shared_ptr<ITextLineList> lines = LINECRAFT::CreateTextLineList();
        // Some lines out of order, one number twice (its last text counts), and an item without lines.
        const int numbers[] = {3, 1, 7, 7, 20, 12};
        // Items 6, 13, 20 and so on get no lines at all; the others get six.
        for (size_t n = 0; n < (i % 7 == 6 ? 0 : 6); ++n) {
            // Steps of five give an item six different texts, starting with its own; the modulo
            // leads the last items back to the start of the list.
            const std::wstring& text = texts[(i + n * 5) % texts.size()];
            // The length is passed so that the text is taken whole and not up to a zero character.
            auto line =
                LINECRAFT::CreateTextLine(numbers[n], -1, CString(text.c_str(), int(text.size())), 0, 0, nullptr);
            // Every second line is wrapped, so one list holds both kinds and a writer has to
            // decide line by line.
            lines->Add(kind == LIST_OWN_FOREIGN_LINES && n % 2 ? boost::make_shared<CPlainLine>(line) : line);
        }
        item->SetHitSource(kind == LIST_FOREIGN ? boost::make_shared<CPlainLineList>(lines) : lines);
        items.push_back(item);
    }
    return items;
}

// The report through the given encoder, as UTF-8: a UTF-16 report is turned into UTF-8 by the system (a lone
// surrogate becomes U+FFFD) and its page says "utf-8".
std::string ReportAsUtf8(IReportsMgr* mgr, IReport* report, const std::vector<ItemPtr>& items,
                         const boost::shared_ptr<ISessionSearch>& session, int kind)
{
    boost::shared_ptr<IOutputEncoding> encoder = LINECRAFT::CreateOutputEncoder(kind);
    CMemoryStream stream;
    EXPECT_EQ(S_OK, mgr->Generate(session, items, nullptr, report, 4, &stream, encoder.get(), false, nullptr));
    if (kind != LINECRAFT::TEXT_UTF16LE)
        return stream.bytes;
    // Two bytes make one character; copying them into a wstring gives the system properly aligned
    // text to convert.
    std::wstring wide(stream.bytes.size() / 2, L'\0');
    memcpy(&wide[0], stream.bytes.data(), wide.size() * 2);
    std::string bytes;
    int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    bytes.resize(size_t(size));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), &bytes[0], size, nullptr, nullptr);
    const std::string from = "charset=\"utf-16le\"", to = "charset=\"utf-8\"";
    // HTML pages name their charset and the other formats do not, so nothing is replaced there.
    // Without this the two pages would differ in that one word.
    size_t at = bytes.find(from);
    if (at != std::string::npos)
        bytes.replace(at, from.size(), to);
    return bytes;
}

} // namespace

// UTF-8 reports are written straight from the lines' texts; the other encodings go through the encoder. Both
// give the same characters for every report, style and format, whichever kind of list or line holds the texts.
TEST_F(ReportsTest, Utf8ReportsMatchTheEncodedOnesByteForByte)
{
    std::vector<ItemPtr> own = AwkwardItems(LIST_OWN);
    // The items of the real search come first in all three lists, followed by the awkward ones, so
    // that the lists differ in the wrapping of the lines and in nothing else.
    std::vector<ItemPtr> all = *items;
    all.insert(all.end(), own.begin(), own.end());
    std::vector<ItemPtr> foreignLines = *items, foreignList = *items;
    for (const auto& item : AwkwardItems(LIST_OWN_FOREIGN_LINES))
        foreignLines.push_back(item);
    for (const auto& item : AwkwardItems(LIST_FOREIGN))
        foreignList.push_back(item);
    struct Case {
        int report, style;
    } cases[] = {{1, 1}, {2, 1}, {2, 2}, {3, 1}};
    for (const Case& c : cases)
        for (int format : {IReportFormat::FORMAT_TEXT, IReportFormat::FORMAT_CSV, IReportFormat::FORMAT_HTML}) {
            SCOPED_TRACE(testing::Message() << "report " << c.report << " style " << c.style << " format " << format);
            IReport* report = Report(c.report);
            ASSERT_EQ(S_OK, report->SelectStyleAndFormat(c.style, format));
            std::string direct = ReportAsUtf8(mgr.get(), report, all, session, LINECRAFT::TEXT_UTF8);
            std::string encoded = ReportAsUtf8(mgr.get(), report, all, session, LINECRAFT::TEXT_UTF16LE);
            // Two reports that are both empty or cut short would be equal too; the least size for
            // each report rules that out.
            EXPECT_GT(direct.size(), c.report == 2 ? 200000u : c.report == 1 ? 10000u : 100u);
            // The strings are compared inside EXPECT_TRUE because a failing EXPECT_EQ would print
            // hundreds of thousands of bytes. The place of the first difference is shown instead.
            EXPECT_TRUE(direct == encoded)
                << "first difference at byte "
                << std::mismatch(direct.begin(), direct.end(), encoded.begin(), encoded.end()).first - direct.begin();
            // The two foreign lists must give the bytes of the library's own list, which shows
            // that a faster way to the text changes nothing.
            EXPECT_TRUE(direct == ReportAsUtf8(mgr.get(), report, foreignLines, session, LINECRAFT::TEXT_UTF8));
            EXPECT_TRUE(direct == ReportAsUtf8(mgr.get(), report, foreignList, session, LINECRAFT::TEXT_UTF8));
        }
}

TEST_F(ReportsTest, AReportOfManyPiecesStopsAtAFullDiskWithItsStartIntact)
{
    // The pieces are written while the next ones are made: a write that fails in the middle or in the last piece
    // is still the report's answer, and what reached the disk is the report's start, in order.
    std::vector<ItemPtr> all = *items;
    for (const auto& item : AwkwardItems(LIST_OWN))
        all.push_back(item);
    IReport* report = Report(2);
    ASSERT_EQ(S_OK, report->SelectStyleAndFormat(1, IReportFormat::FORMAT_HTML));
    // The reference is made once without a limit; its size also supplies the limit that falls into
    // the last piece.
    const std::string whole = ReportAsUtf8(mgr.get(), report, all, session, LINECRAFT::TEXT_UTF8);
    ASSERT_GT(whole.size(), 200000u);
    boost::shared_ptr<IOutputEncoding> utf8 = LINECRAFT::CreateOutputEncoder(LINECRAFT::TEXT_UTF8);
    // The first limit cuts the report in the middle, the second leaves out its very last byte,
    // when no later write could bring the failure to light.
    for (size_t limit : {size_t(70000), whole.size() - 1}) {
        SCOPED_TRACE(limit);
        CMemoryStream full;
        full.limit = static_cast<long long>(limit);
        EXPECT_EQ(STG_E_MEDIUMFULL, mgr->Generate(session, all, nullptr, report, 4, &full, utf8.get(), false, nullptr));
        // Equality with the first limit bytes shows that no piece was skipped, doubled or written
        // out of order, and none after the failure.
        EXPECT_TRUE(full.bytes == whole.substr(0, limit));
    }
}

namespace {

// A stream that takes its time over the first writes, so that the formatting threads run ahead of the writes.
class CSlowStream : public CMemoryStream {
public:
    HRESULT Write(const void* data, ULONG count, ULONG* written) override
    {
        // The first slowWrites calls wait 2 ms each and later ones go at full speed. Neither this
        // count nor the memory behind it is locked, so writes have to come one at a time.
        if (slowWrites > 0) {
            --slowWrites;
            Sleep(2);
        }
        return CMemoryStream::Write(data, count, written);
    }
    int slowWrites = 0;
};

// Every position shown, in order.
class CProgressLog : public CProgress {
public:
    void SetProgress(int64_t position, int64_t total, const wchar_t* text) override
    {
        // Notes the position and passes it on, so last and lastTotal and the cancelling of the
        // base class work as before.
        positions.push_back(position);
        CProgress::SetProgress(position, total, text);
    }
    std::vector<int64_t> positions;
};

// Keeps a manager together with the list of its reports, as a report is looked up in that list and
// used with that manager.
struct CShared {
    boost::shared_ptr<IReportsMgr> mgr;
    std::vector<boost::shared_ptr<IReport>> reports;
};

// A manager that shares every report of at least one item among the given threads in runs of the given items
// (one that shares none: the report as one thread makes it).
CShared SharedMgr(unsigned workers, size_t runItems, size_t minItems = 1)
{
    // A report is shared among the workers once it has at least minItems items, and runItems is
    // how many of them a worker takes at a time.
    SEEKWELL::ReportThreads threads;
    threads.workers = workers;
    threads.runItems = runItems;
    threads.minItems = minItems;
    CShared shared;
    EXPECT_EQ(S_OK, SEEKWELL::CreateReportsMgr(nullptr, threads, &shared.mgr));
    EXPECT_EQ(S_OK, shared.mgr->GetReportList(nullptr, &shared.reports));
    return shared;
}

// The pointer stays good as long as shared and its list do, so the caller keeps shared in a
// variable while it uses the report. The style and format are set on each call.
IReport* LinesReport(CShared& shared, int style, int format)
{
    boost::shared_ptr<IReport> report;
    EXPECT_EQ(S_OK, shared.mgr->FindReport(&shared.reports, 2, &report));
    EXPECT_EQ(S_OK, report->SelectStyleAndFormat(style, format));
    return report.get();
}

} // namespace

// A long report is formatted by several threads in runs of items and written in the items' order: the bytes and
// the progress are the one thread's, for any number of items (none, one, fewer than a run, a run and one more),
// runs of one item (items longer than a piece each a run of their own) or of a few, and threads held back by
// slow writes.
TEST_F(ReportsTest, ReportsSharedAmongThreadsMatchTheOneThreadsByteForByte)
{
    std::vector<ItemPtr> all = *items;
    for (const auto& item : AwkwardItems(LIST_OWN))
        all.push_back(item);
    ASSERT_GT(all.size(), 130u);
    boost::shared_ptr<IOutputEncoding> utf8 = LINECRAFT::CreateOutputEncoder(LINECRAFT::TEXT_UTF8);
    // The largest size_t as the least number of items means that no report is shared, so this
    // manager gives the one-thread reference.
    CShared one = SharedMgr(1, 1, size_t(-1));
    // The rows go from one worker to runs of one item and runs larger than most counts. The last
    // two hold back the first 40 writes, at least 80 ms, while the formatting goes on.
    struct Sharing {
        unsigned workers;
        size_t runItems;
        int slowWrites;
    } sharings[] = {{1, 64, 0}, {3, 1, 0}, {3, 3, 0}, {3, 64, 0}, {4, 7, 0}, {2, 1, 40}, {3, 2, 40}};
    // Against runs of 64, the count of 65 is one full run and a run of one; all items make two
    // full runs and a shorter third.
    const size_t counts[] = {0, 1, 2, 40, 65, all.size()};
    for (int style : {1, 2})
        for (int format : {IReportFormat::FORMAT_TEXT, IReportFormat::FORMAT_CSV, IReportFormat::FORMAT_HTML})
            for (size_t count : counts) {
                // Zero gives an empty list: a report without items must still be the same,
                // headings and all.
                const std::vector<ItemPtr> some(all.begin(), all.begin() + count);
                CMemoryStream single;
                CProgressLog singleProgress;
                ASSERT_EQ(S_OK, one.mgr->Generate(session, some, nullptr, LinesReport(one, style, format), 4, &single,
                                                  utf8.get(), false, &singleProgress));
                for (const Sharing& s : sharings) {
                    SCOPED_TRACE(testing::Message()
                                 << "style " << style << " format " << format << " items " << count << " threads "
                                 << s.workers << " runs of " << s.runItems << " slow writes " << s.slowWrites);
                    // A new manager for each sharing, so no state is carried over from one
                    // combination to the next.
                    CShared shared = SharedMgr(s.workers, s.runItems);
                    CSlowStream stream;
                    stream.slowWrites = s.slowWrites;
                    CProgressLog progress;
                    ASSERT_EQ(S_OK, shared.mgr->Generate(session, some, nullptr, LinesReport(shared, style, format), 4,
                                                         &stream, utf8.get(), false, &progress));
                    EXPECT_TRUE(stream.bytes == single.bytes) << "first difference at byte "
                                                              << std::mismatch(stream.bytes.begin(), stream.bytes.end(),
                                                                               single.bytes.begin(), single.bytes.end())
                                                                         .first -
                                                                     stream.bytes.begin()
                                                              << " of " << single.bytes.size();
                    // The whole sequence of positions is compared, not just the last: threads
                    // finishing out of order must not show in the progress.
                    EXPECT_EQ(singleProgress.positions, progress.positions);
                }
            }
}

// Stopped in the middle, or at a full disk in the middle, a shared report has written its start and nothing
// else; the progress never goes back.
TEST_F(ReportsTest, ASharedReportStopsWithItsStartIntact)
{
    // Eight copies make the report longer than a million bytes, so that a stop in the middle
    // leaves much unwritten. Each copy has items and lines of its own.
    std::vector<ItemPtr> all;
    for (int copy = 0; copy < 8; ++copy)
        for (const auto& item : AwkwardItems(LIST_OWN))
            all.push_back(item);
    boost::shared_ptr<IOutputEncoding> utf8 = LINECRAFT::CreateOutputEncoder(LINECRAFT::TEXT_UTF8);
    CShared one = SharedMgr(1, 1, size_t(-1));
    CMemoryStream whole;
    ASSERT_EQ(S_OK, one.mgr->Generate(session, all, nullptr, LinesReport(one, 1, IReportFormat::FORMAT_HTML), 4, &whole,
                                      utf8.get(), false, nullptr));
    ASSERT_GT(whole.bytes.size(), 1000000u);
    for (size_t runItems : {size_t(1), size_t(5), size_t(128)}) {
        CShared shared = SharedMgr(3, runItems);
        // One manager and report serve all the cancelled and failed runs below, so each of them
        // must leave both fit for the next.
        IReport* report = LinesReport(shared, 1, IReportFormat::FORMAT_HTML);
        // The number is that of questions answered with no. At 0 the report stops at the first
        // question, at 10 some of it may already be formatted ahead of the writes.
        for (int cancelAfter : {0, 1, 3, 10}) {
            SCOPED_TRACE(testing::Message() << "runs of " << runItems << ", cancelled at question " << cancelAfter);
            CSlowStream stream;
            stream.slowWrites = cancelAfter;
            CProgressLog progress;
            progress.cancelAfter = cancelAfter;
            EXPECT_EQ(S_FALSE,
                      shared.mgr->Generate(session, all, nullptr, report, 4, &stream, utf8.get(), false, &progress));
            // Shorter than the whole and equal to its beginning: how much was written depends on
            // the threads' timing, so no exact size is expected.
            EXPECT_LT(stream.bytes.size(), whole.bytes.size());
            EXPECT_TRUE(whole.bytes.compare(0, stream.bytes.size(), stream.bytes) == 0) << "the report's start";
            EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
        }
        // At 0 the first write already fails with nothing kept, and at one byte less than the
        // whole the last one does. Unlike a cancel, a full disk stops at an exact place, so the
        // bytes are compared exactly.
        for (size_t limit : {size_t(0), size_t(1), size_t(70000), whole.bytes.size() / 2, whole.bytes.size() - 1}) {
            SCOPED_TRACE(testing::Message() << "runs of " << runItems << ", the disk full at " << limit);
            CSlowStream full;
            full.slowWrites = 5;
            full.limit = static_cast<long long>(limit);
            EXPECT_EQ(STG_E_MEDIUMFULL,
                      shared.mgr->Generate(session, all, nullptr, report, 4, &full, utf8.get(), false, nullptr));
            EXPECT_TRUE(full.bytes == whole.bytes.substr(0, limit));
        }
    }
}

namespace {

// A list of another library that fails by throwing.
class CThrowingLineList : public CPlainLineList {
public:
    using CPlainLineList::CPlainLineList;
    // The count is asked for when the lines are formatted, so the exception starts on whichever
    // thread has this item.
    int GetCount() override { throw std::runtime_error("the list failed"); }
};

} // namespace

// What an item's lines throw on a formatting thread is thrown by Generate on the caller's, as on one thread: the
// other threads stop, nothing is left running.
TEST_F(ReportsTest, AFailureOnAFormattingThreadIsThrownOnTheCallers)
{
    std::vector<ItemPtr> all;
    for (int copy = 0; copy < 4; ++copy)
        for (const auto& item : AwkwardItems(LIST_OWN))
            all.push_back(item);
    SEEKWELL::FoundItem found;
    found.path = L"C:\\x\\failing.zip";
    found.entry = L"entry.txt";
    auto failing = boost::make_shared<SEEKWELL::CResultItem>(
        found, boost::make_shared<SEEKWELL::CResultContainer>(found.path, true, nullptr), nullptr, true);
    failing->SetHitSource(boost::make_shared<CThrowingLineList>(LINECRAFT::CreateTextLineList()));
    // The failing item stands in the middle, so other threads have runs before and after it in
    // hand when it throws.
    all.insert(all.begin() + all.size() / 2, failing);
    boost::shared_ptr<IOutputEncoding> utf8 = LINECRAFT::CreateOutputEncoder(LINECRAFT::TEXT_UTF8);
    for (unsigned workers : {1u, 3u}) {
        // With one worker nothing is shared and the exception simply passes through Generate. With
        // three, runs of three items are shared from the first item on, and it has to be carried
        // over from another thread.
        CShared shared = SharedMgr(workers, workers == 1 ? size_t(-1) : size_t(3), workers == 1 ? size_t(-1) : 1);
        CMemoryStream stream;
        // The type is checked as well: the caller must get the runtime_error itself, not a failure
        // code. A thread left running would still use the stream and items that go away here.
        EXPECT_THROW(shared.mgr->Generate(session, all, nullptr, LinesReport(shared, 1, IReportFormat::FORMAT_HTML), 4,
                                          &stream, utf8.get(), false, nullptr),
                     std::runtime_error);
    }
}

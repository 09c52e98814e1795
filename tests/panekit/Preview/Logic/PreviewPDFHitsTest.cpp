// Hit positions of PDF results: meta-data files written by a real search of a PDF, placed against the
// engine's own text rectangles, and damaged meta data (numbers that are none, fragments off the page,
// truncated texts).
#include <gtest/gtest.h>
#include <windows.h>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include "Linecraft.h"
#include "PreviewPDFHits.h"
#include "Seekwell.h"
#include "TestPdf.h"
#include "TestTree.h"
#include "fpdf_text.h"
#include "fpdfview.h"

namespace {

// A hit list of lines made from (file position, text, hits as start/length pairs).
struct LineSpec {
    int position;
    const wchar_t* text;
    std::vector<std::pair<int, int>> hits;
};

boost::shared_ptr<ITextLineList> MakeLines(const std::vector<LineSpec>& specs)
{
    boost::shared_ptr<ITextLineList> list = LINECRAFT::CreateTextLineList();
    int number = 1;
    for (const LineSpec& s : specs) {
        CTextLineHits hits;
        for (const auto& h : s.hits) {
            auto hit = boost::make_shared<CTextLineHit>();
            hit->m_start = h.first;
            hit->m_length = h.second;
            hits.push_back(CTextLineHitPtr(hit));
        }
        list->Add(LINECRAFT::CreateTextLine(number++, s.position, s.text, 0, 0, &hits));
    }
    return list;
}

class MetaFiles {
public:
    MetaFiles() : tree_(L"pdfhits") {}
    // A hit source over lines whose meta-data file holds text.
    boost::shared_ptr<ITextLineList> Source(const std::string& text, const boost::shared_ptr<ITextLineList>& lines)
    {
        const std::wstring path = tree_.Write(L"meta" + std::to_wstring(++count_) + L".txt", text);
        return LINECRAFT::CreateMetaDataHitSource(lines, path);
    }
    TESTTREE::CTempTree tree_;
    int count_ = 0;
};

// Two pages of 1000 characters each: page 1's fragments at 0 (10) and 20 (5), page 2's at 1000 (10).
const char kMeta[] = "header\npdfmeta\n<pageoffset>0 1000</pageoffset>\n"
                     "<pg n='1'><f o='0' l='10' r='10+20+110+40'/><f o='20' l='5' r='10+60+60+80'/></pg>\n"
                     "<pg n='2'><f o='0' l='10' r='10+700+110+720'/></pg>\n";

std::vector<int> HitLines(CPreviewPDFHits& hits, int page, double height, const boost::shared_ptr<ITextLineList>& l)
{
    PreviewPDFHitPositions placed;
    EXPECT_EQ(S_OK, hits.GetHitPositions(page, 0x00FF00, l, placed, nullptr));
    std::vector<int> lines;
    AppendPreviewPDFHitLines(page, height, placed, lines);
    return lines;
}

// The lines GetHitRows gives, or nothing with false when it leaves the page to the full way.
bool RowLines(CPreviewPDFHits& hits, int page, double height, const boost::shared_ptr<ITextLineList>& l,
              std::vector<int>& lines)
{
    std::vector<std::pair<double, double>> rows;
    if (!hits.GetHitRows(page, l, rows))
        return false;
    for (const auto& row : rows)
        lines.push_back(PreviewPDFHitLine(page, height, row.first, row.second));
    return true;
}

// A case-sensitive folder search for the word below root, run to its end; null when it could not run.
boost::shared_ptr<INTERNAL_IFC::IResultMgr> SearchFolder(const std::wstring& root, const wchar_t* word)
{
    boost::shared_ptr<INTERNAL_IFC::ISearchParms> parms;
    if (FAILED(SEEKWELL::CreateSearchParms(nullptr, 0, &parms, false, false)) || !parms)
        return nullptr;
    parms->SetSearchText(word);
    parms->SetFlags(0);
    parms->SetCaseSensitive(true);
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> mgr;
    if (FAILED(SEEKWELL::CreateResultMgr(nullptr, &mgr)) || !mgr || FAILED(mgr->Initialize(parms, true, 0)))
        return nullptr;
    boost::shared_ptr<INTERNAL_IFC::ILocationList> locations;
    ODDMENTS::CreateLocationList(&locations, false);
    if (!locations || FAILED(locations->Parse(root.c_str())))
        return nullptr;
    mgr->SetLocations(locations);
    if (FAILED(mgr->Search(nullptr)))
        return nullptr;
    return mgr;
}
} // namespace

TEST(PreviewPDFHits, HitsArePlacedOnTheFragmentsOfTheirPage)
{
    MetaFiles files;
    // A line at 0 with hits at 2 (3 chars) and 8 (4 chars: 2 on the first fragment, then the gap); a line at
    // 1000 with a hit on page 2.
    auto lines = MakeLines({{0, L"abcdefghij", {{2, 3}, {8, 4}}}, {1000, L"page two..", {{5, 3}}}});
    CPreviewPDFHits hits;
    ASSERT_EQ(S_OK, hits.LoadMetaData(files.Source(kMeta, lines)));

    PreviewPDFHitPositions first;
    ASSERT_EQ(S_OK, hits.GetHitPositions(0, 0x00FF00, lines, first, nullptr));
    ASSERT_EQ(2u, first.size());
    ASSERT_EQ(1u, first[0]->m_parts.size());
    EXPECT_EQ(CString(L"cde"), first[0]->m_parts[0]->m_text);
    EXPECT_EQ(2, first[0]->m_parts[0]->m_offset);
    ASSERT_EQ(1u, first[1]->m_parts.size()) << "the characters in the gap are dropped";
    EXPECT_EQ(CString(L"ij"), first[1]->m_parts[0]->m_text);
    EXPECT_EQ(0xF7ED94u, first[0]->m_color->fill) << "a line without a colour source";
    EXPECT_EQ(0x00FF00u, first[0]->m_color->outline);
    EXPECT_EQ(first[0]->m_color.get(), first[1]->m_color.get()) << "one colour object per text line";

    PreviewPDFHitPositions second;
    ASSERT_EQ(S_OK, hits.GetHitPositions(1, 0x0000FF, lines, second, nullptr));
    ASSERT_EQ(1u, second.size());
    EXPECT_EQ(CString(L"two"), second[0]->m_parts[0]->m_text);
    EXPECT_EQ(5, second[0]->m_parts[0]->m_offset);

    // The colour pair of a line stays as first asked until the cache is cleared.
    PreviewPDFHitPositions again;
    ASSERT_EQ(S_OK, hits.GetHitPositions(0, 0x0000FF, lines, again, nullptr));
    EXPECT_EQ(0x00FF00u, again[0]->m_color->outline);
    hits.ClearColorCache();
    again.clear();
    ASSERT_EQ(S_OK, hits.GetHitPositions(0, 0x0000FF, lines, again, nullptr));
    EXPECT_EQ(0x0000FFu, again[0]->m_color->outline);

    PreviewPDFHitPositions none;
    EXPECT_EQ(S_OK, hits.GetHitPositions(2, 0x00FF00, lines, none, nullptr)) << "a page without a block";
    EXPECT_TRUE(none.empty());
}

TEST(PreviewPDFHits, MetaTextsWithoutBlocksOrMarkersAndCancelledWalks)
{
    MetaFiles files;
    auto lines = MakeLines({{0, L"abcdefghij", {{2, 3}}}});
    struct Case {
        const char* what;
        std::string meta;
        size_t placed;
    } cases[] = {
        {"no marker: searched from the first byte",
         "<pageoffset>0</pageoffset><pg n='1'><f o='0' l='10' r='1+2+3+4'/></pg>", 1},
        {"page 10's block is not page 1's",
         "pdfmeta<pageoffset>0</pageoffset><pg n='10'><f o='0' l='10' r='1+2+3+4'/></pg>", 0},
        {"a zero byte hides what follows",
         std::string("pdfmeta<pageoffset>0</pageoffset>\0", 34) + "<pg n='1'><f o='0' l='10' r='1+2+3+4'/></pg>", 0},
        {"an empty file", "", 0},
    };
    for (const Case& c : cases) {
        CPreviewPDFHits hits;
        ASSERT_EQ(S_OK, hits.LoadMetaData(files.Source(c.meta, lines))) << c.what;
        PreviewPDFHitPositions placed;
        EXPECT_EQ(S_OK, hits.GetHitPositions(0, 0, lines, placed, nullptr)) << c.what;
        EXPECT_EQ(c.placed, placed.size()) << c.what;
    }

    // A hit source without a meta-data file, and none at all.
    CPreviewPDFHits plain;
    EXPECT_EQ(S_OK, plain.LoadMetaData(lines));
    EXPECT_TRUE(plain.GetMetaText().IsEmpty());
    EXPECT_EQ(static_cast<HRESULT>(0x80040608), plain.LoadMetaData(boost::shared_ptr<ITextLineList>()));

    // A walk whose progress is cancelled places nothing and succeeds.
    struct Cancelled : INTERNAL_IFC::IWorkProgress {
        bool IsCancelled() override { return true; }
        void SetProgress(int64_t, int64_t, const wchar_t*) override {}
        void Finish(const wchar_t*) override {}
        boost::shared_ptr<INTERNAL_IFC::IWorkProgress> CreateItemProgress(int64_t, int64_t, const wchar_t*) override
        {
            return nullptr;
        }
        boost::shared_ptr<INTERNAL_IFC::IWorkProgress> CreateGroupProgress(int64_t, int64_t, int64_t,
                                                                           const wchar_t*) override
        {
            return nullptr;
        }
    } cancelled;
    CPreviewPDFHits hits;
    ASSERT_EQ(S_OK, hits.LoadMetaData(files.Source(kMeta, lines)));
    PreviewPDFHitPositions placed;
    EXPECT_EQ(S_OK, hits.GetHitPositions(0, 0, lines, placed, &cancelled));
    EXPECT_TRUE(placed.empty());
}

TEST(PreviewPDFHits, DamagedMetaDataFailsOrIsSkippedWithoutLeavingThePage)
{
    MetaFiles files;
    auto lines = MakeLines({{0, L"abcdefghij", {{0, 2}}}, {20, L"klmno", {{1, 2}}}});
    // Truncated and malformed texts: each page is asked for its hits.
    const std::string meta(kMeta);
    const std::string noOffsetEnd = "pdfmeta<pageoffset>0 1000<pg n='1'><f o='0' l='10' r='1+2+3+4'/></pg>";
    const std::string unclosed = "pdfmeta<pageoffset>0</pageoffset><pg n='1'><f o='0' l='10' r='1+2+3+4'></pg>";
    const HRESULT bad = static_cast<HRESULT>(0x80040612);
    struct Damaged {
        const char* what;
        std::string text;
        HRESULT code[2];
        size_t placed[2];
    } damagedTexts[] = {
        {"cut inside the page-offset block", meta.substr(0, meta.find("1000")), {S_OK, S_OK}, {0, 0}},
        {"cut inside page 1's block", meta.substr(0, meta.find("<f o='20'") + 6), {S_OK, S_OK}, {0, 0}},
        {"cut inside page 2's block", meta.substr(0, meta.find("</pg>\n<pg n='2'") + 20), {S_OK, S_OK}, {2, 0}},
        {"no end to the page-offset block", noOffsetEnd, {bad, S_OK}, {0, 0}},
        {"an element left open", unclosed, {bad, S_OK}, {0, 0}},
    };
    auto both = MakeLines({{0, L"abcdefghij", {{0, 2}}}, {20, L"klmno", {{1, 2}}}, {1000, L"xyz", {{0, 2}}}});
    for (const Damaged& d : damagedTexts) {
        CPreviewPDFHits hits;
        ASSERT_EQ(S_OK, hits.LoadMetaData(files.Source(d.text, both))) << d.what;
        for (int page = 0; page < 2; ++page) {
            PreviewPDFHitPositions placed;
            EXPECT_EQ(d.code[page], hits.GetHitPositions(page, 0, both, placed, nullptr)) << d.what << page;
            EXPECT_EQ(d.placed[page], placed.size()) << d.what << page;
        }
    }

    // A fragment whose rectangle holds a piece that is no number, one of three pieces, and fragments whose
    // middles lie above and below the page: the readable ones give lines on their own page only.
    const std::string damaged = "pdfmeta<pageoffset>0 1000</pageoffset>"
                                "<pg n='1'><f o='0' l='10' r='10+abc+110+40'/><f o='20' l='5' r='10+60+60'/></pg>"
                                "<pg n='2'><f o='0' l='4' r='10+900+110+950'/><f o='4' l='4' r='10+-90+110+-50'/>"
                                "<f o='8' l='4' r='10++20+30'/></pg>";
    auto second = MakeLines({{1000, L"abcdefghijkl", {{1, 2}, {5, 2}, {9, 2}}}});
    CPreviewPDFHits hits;
    ASSERT_EQ(S_OK, hits.LoadMetaData(files.Source(damaged, lines)));
    EXPECT_TRUE(HitLines(hits, 0, 792, lines).empty());
    EXPECT_EQ((std::vector<int>{100, 51}), HitLines(hits, 1, 792, second));

    PreviewPDFHitPositions placed;
    ASSERT_EQ(S_OK, hits.GetHitPositions(0, 0, lines, placed, nullptr));
    ASSERT_EQ(2u, placed.size());
    double rect[4] = {-1, -1, -1, -1};
    EXPECT_THROW(ParseFragmentRect(*placed[0]->m_parts[0]->m_segment, rect), std::invalid_argument);
    EXPECT_FALSE(ParseFragmentRect(*placed[1]->m_parts[0]->m_segment, rect));
    EXPECT_EQ(-1, rect[0]) << "left untouched";
}

// The hit lines read straight from a page block give what placing the hits over the parsed block gives; a block
// not in the search's own form is left to the full way.
TEST(PreviewPDFHits, HitRowsReadFromTheBlockMatchTheFullPlacing)
{
    MetaFiles files;
    const char head[] = "pdfmeta<pageoffset>0 1000</pageoffset>";
    struct Case {
        const char* what;
        std::string blocks;
        bool direct;
    } cases[] = {
        {"the search's form", std::string(kMeta).substr(std::string(kMeta).find("<pg")), true},
        {"a hit over two adjacent fragments and one over a gap",
         "<pg n='1'><f o='0' l='5' r='1+100+50+120'/><f o='5' l='5' r='1+300+50+320'/><f o='20' l='5' "
         "r='1+500+50+520'/></pg><pg n='2'><f o='0' l='10' r='1+2+3+4'/></pg>",
         true},
        {"rectangles that do not read",
         "<pg n='1'><f o='0' l='10' r='10+abc+110+40'/><f o='20' l='5' r='10+60+60'/></pg>"
         "<pg n='2'><f o='0' l='4' r='10+900+110+950'/><f o='4' l='4' r='10+-90+110+-50'/>"
         "<f o='8' l='4' r='10++20+30'/></pg>",
         true},
        {"an empty block and an empty rectangle", "<pg n='1'></pg><pg n='2'><f o='0' l='10' r=''/></pg>", true},
        {"numbers at the edges of reading",
         "<pg n='1'><f o='0' l='2' r='1+1e999+3+4'/><f o='2' l='2' r='1+2e-999+3+4'/><f o='4' l='2' r='1+12ab+3+40x'/>"
         "<f o='6' l='2' r='1+0x1p6+3+0x50'/><f o='8' l='2' r='1+2+3+4+5'/></pg><pg n='2'><f o='0' l='4' r='1+"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000300.5+3+320'/>"
         "<f o='4' l='4' r='1+-inf+3+nan'/><f o='8' l='4' r='1+.5e2+3+1E2'/></pg>",
         true},
        {"double quotes", "<pg n='1'><f o=\"0\" l=\"10\" r=\"1+2+3+4\"/></pg><pg n='2'></pg>", false},
        {"another attribute", "<pg n='1' x='1'><f o='0' l='10' r='1+2+3+4'/></pg><pg n='2'></pg>", false},
        {"a space", "<pg n='1'><f o='0' l='10' r='1+2+3+4' /></pg><pg n='2'></pg>", false},
        {"an entity", "<pg n='1'><f o='0' l='10' r='1&amp;2+3+4'/></pg><pg n='2'></pg>", false},
        {"a sign", "<pg n='1'><f o='-1' l='10' r='1+2+3+4'/></pg><pg n='2'></pg>", false},
    };
    auto lines = MakeLines({{0, L"abcdefghij", {{0, 2}, {3, 4}, {8, 4}}},
                            {20, L"klmno", {{1, 2}, {4, 9}}},
                            {1000, L"abcdefghijkl", {{1, 2}, {5, 2}, {9, 2}}}});
    for (const Case& c : cases) {
        const std::string meta = head + c.blocks;
        for (int page = 0; page < 2; ++page) {
            CPreviewPDFHits full, direct;
            ASSERT_EQ(S_OK, full.LoadMetaData(files.Source(meta, lines))) << c.what;
            ASSERT_EQ(S_OK, direct.LoadMetaData(files.Source(meta, lines))) << c.what;
            const std::vector<int> expected = HitLines(full, page, 792, lines);
            std::vector<int> read;
            const bool answered = RowLines(direct, page, 792, lines, read);
            if (page == 0) {
                EXPECT_EQ(c.direct, answered) << c.what;
            }
            if (answered) {
                EXPECT_EQ(expected, read) << c.what << " page " << page;
            }
        }
    }

    // A page already parsed, a page without a block and a list without lines.
    CPreviewPDFHits hits;
    ASSERT_EQ(S_OK, hits.LoadMetaData(files.Source(kMeta, lines)));
    PreviewPDFHitPositions placed;
    ASSERT_EQ(S_OK, hits.GetHitPositions(0, 0, lines, placed, nullptr));
    std::vector<int> read;
    EXPECT_FALSE(RowLines(hits, 0, 792, lines, read));
    EXPECT_FALSE(RowLines(hits, 2, 792, lines, read));
    EXPECT_TRUE(RowLines(hits, 1, 792, LINECRAFT::CreateTextLineList(), read));
    EXPECT_TRUE(read.empty());
}

TEST(PreviewPDFHits, VirtualLinesStayOnTheirPage)
{
    struct Case {
        double top, bottom;
        int line;
    } cases[] = {
        {20, 40, 2}, {790, 792, 50}, {900, 950, 50}, {-90, -50, 1}, {NAN, 10, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.line, PreviewPDFHitLine(0, 800, c.top, c.bottom)) << c.top;
        EXPECT_EQ(c.line + 100, PreviewPDFHitLine(2, 800, c.top, c.bottom)) << c.top;
    }
    EXPECT_EQ(150, PreviewPDFHitLine(2, 800, 798.4, 800)) << "0.999 of the page";
    int page = -1, row = -1;
    EXPECT_TRUE(PreviewPDFLinePlace(149, 3, &page, &row));
    EXPECT_EQ(2, page);
    EXPECT_EQ(49, row);
    EXPECT_FALSE(PreviewPDFLinePlace(150, 3, &page, &row)) << "behind the last page";
    EXPECT_FALSE(PreviewPDFLinePlace(-1, 3, &page, &row));
    EXPECT_FALSE(PreviewPDFLinePlace(0, 0, &page, &row));
}

TEST(PreviewPDFHits, ReadingStopsAboveTheSizeLimit)
{
    // A stream that claims its size and gives zeros.
    struct Sized : INTERNAL_IFC::IFileStream {
        explicit Sized(ULONGLONG size) : size(size) {}
        HRESULT Close() override { return S_OK; }
        HRESULT Read(void* buffer, ULONG count, ULONG* read) override
        {
            reads++;
            memset(buffer, 'x', count);
            *read = count;
            return S_OK;
        }
        HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
        HRESULT Seek(LONGLONG, DWORD, ULONGLONG*) override { return S_OK; }
        HRESULT Stat(STATSTG* stat, DWORD) override
        {
            memset(stat, 0, sizeof *stat);
            stat->cbSize.QuadPart = size;
            return S_OK;
        }
        HRESULT SetSize(ULONGLONG) override { return E_NOTIMPL; }
        HRESULT Commit() override { return S_OK; }
        ULONGLONG size;
        int reads = 0;
    };
    Sized over(524288001);
    CStringA text("kept");
    EXPECT_EQ(static_cast<HRESULT>(0x80040612), ReadStreamIntoString(&over, text));
    EXPECT_EQ(0, over.reads);
    EXPECT_EQ(CStringA("kept"), text);
    Sized empty(0);
    EXPECT_EQ(S_OK, ReadStreamIntoString(&empty, text));
    EXPECT_EQ(CStringA("kept"), text);
    Sized small(6);
    EXPECT_EQ(S_OK, ReadStreamIntoString(&small, text));
    EXPECT_EQ(CStringA("xxxxxx"), text);
}

TEST(PreviewPDFHits, ASearchOfAPdfWritesTheMetaDataItsHitsArePlacedBy)
{
    TESTTREE::CTempTree tree(L"pdfsearch");
    const std::wstring pdf = tree.Write(
        L"fruit.pdf", TESTPDF::MakeTextPdf({"BT /F1 20 Tf 72 700 Td (Apple pie Apple apple) Tj 0 -100 Td (Apple tart) "
                                            "Tj ET",
                                            "BT /F1 12 Tf 100 300 Td (Banana and Apple) Tj ET"}));
    tree.Write(L"notes.txt", "no fruit here\r\n");

    // The folder search finds the word in the PDF's text and writes its meta data.
    const boost::shared_ptr<INTERNAL_IFC::IResultMgr> mgr = SearchFolder(tree.Root(), L"Apple");
    ASSERT_TRUE(mgr);
    std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>> results;
    mgr->GetResults(&results);
    ASSERT_EQ(1u, results.size());
    EXPECT_EQ(4, mgr->GetHitCount());

    // The hit lines come from the same text, the hit source carries the meta-data file the search wrote.
    CString text;
    ASSERT_EQ(S_OK, SEEKWELL::LoadPdfText(pdf, &text));
    boost::shared_ptr<INTERNAL_IFC::IContentSearcher> searcher;
    ASSERT_EQ(S_OK, mgr->CreateContentSearcher(&searcher));
    boost::shared_ptr<ITextLineList> lines;
    ASSERT_EQ(S_OK, searcher->SearchText(text, &lines));
    std::wstring metaPath;
    ASSERT_EQ(S_OK, SEEKWELL::GetPdfMetaDataFile(pdf, &metaPath));
    std::wstring again;
    ASSERT_EQ(S_OK, SEEKWELL::GetPdfMetaDataFile(pdf, &again));
    EXPECT_EQ(metaPath, again) << "the search's file is kept, not written anew";
    CPreviewPDFHits hits;
    ASSERT_EQ(S_OK, hits.LoadMetaData(LINECRAFT::CreateMetaDataHitSource(lines, metaPath)));

    // Each placed part lies on a fragment whose rectangle holds the engine's own rectangle of that word.
    FPDF_LIBRARY_CONFIG config = {};
    config.version = 2;
    FPDF_InitLibraryWithConfig(&config);
    char utf8[MAX_PATH * 3];
    WideCharToMultiByte(CP_UTF8, 0, pdf.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
    FPDF_DOCUMENT document = FPDF_LoadDocument(utf8, nullptr);
    ASSERT_TRUE(document);
    const size_t expected[] = {3, 1};
    for (int p = 0; p < 2; ++p) {
        PreviewPDFHitPositions placed;
        ASSERT_EQ(S_OK, hits.GetHitPositions(p, 0, lines, placed, nullptr));
        ASSERT_EQ(expected[p], placed.size()) << "page " << p;
        FPDF_PAGE page = FPDF_LoadPage(document, p);
        FPDF_TEXTPAGE textPage = FPDFText_LoadPage(page);
        FPDF_SCHHANDLE find =
            FPDFText_FindStart(textPage, reinterpret_cast<FPDF_WIDESTRING>(L"Apple"), FPDF_MATCHCASE, 0);
        for (const auto& hit : placed) {
            ASSERT_EQ(1u, hit->m_parts.size());
            EXPECT_EQ(CString(L"Apple"), hit->m_parts[0]->m_text);
            ASSERT_TRUE(FPDFText_FindNext(find));
            ASSERT_EQ(1, FPDFText_CountRects(textPage, FPDFText_GetSchResultIndex(find), FPDFText_GetSchCount(find)));
            double l, t, r, b;
            ASSERT_TRUE(FPDFText_GetRect(textPage, 0, &l, &t, &r, &b));
            double f[4];
            ASSERT_TRUE(ParseFragmentRect(*hit->m_parts[0]->m_segment, f));
            // Page view space: y downwards from the top of the 792-point page.
            EXPECT_LE(f[0], l + 0.01);
            EXPECT_GE(f[2], r - 0.01);
            EXPECT_NEAR(792 - t, f[1], 0.01);
            EXPECT_NEAR(792 - b, f[3], 0.01);
            std::vector<int> line;
            PreviewPDFHitPositions one = {hit};
            AppendPreviewPDFHitLines(p, 792, one, line);
            ASSERT_EQ(1u, line.size());
            EXPECT_EQ(p * 50 + 1 + int(((792 - t + (t - b) / 2) / 792) * 50), line[0]);
        }
        EXPECT_FALSE(FPDFText_FindNext(find));
        // Read straight from the search's own block, the same lines.
        std::vector<int> full, read;
        AppendPreviewPDFHitLines(p, 792, placed, full);
        CPreviewPDFHits direct;
        ASSERT_EQ(S_OK, direct.LoadMetaData(LINECRAFT::CreateMetaDataHitSource(lines, metaPath)));
        ASSERT_TRUE(RowLines(direct, p, 792, lines, read)) << "page " << p;
        EXPECT_EQ(full, read) << "page " << p;
        FPDFText_FindClose(find);
        FPDFText_ClosePage(textPage);
        FPDF_ClosePage(page);
    }
    FPDF_CloseDocument(document);
    FPDF_DestroyLibrary();
}

// A result's hits are found again in the text the search read, kept with its meta data: the PDF's pages are
// not read a second time, and the hits stay those the meta data places even when the file changed since.
TEST(PreviewPDFHits, TheTextASearchReadIsKeptWithItsMetaDataUntilTheyAreDeleted)
{
    TESTTREE::CTempTree tree(L"pdfkepttext");
    const std::string searched =
        TESTPDF::MakeTextPdf({"BT /F1 12 Tf 72 700 Td (Apple pie) Tj ET", "BT /F1 12 Tf 72 700 Td (Apple tart) Tj ET"});
    const std::wstring pdf = tree.Write(L"kept.pdf", searched);
    const std::wstring other = tree.Write(L"other.pdf", searched);
    CString before;
    ASSERT_EQ(S_OK, SEEKWELL::LoadPdfText(pdf, &before)) << "read from the PDF itself";

    const boost::shared_ptr<INTERNAL_IFC::IResultMgr> mgr = SearchFolder(tree.Root(), L"tart");
    ASSERT_TRUE(mgr);
    std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>> results;
    mgr->GetResults(&results);
    ASSERT_EQ(2u, results.size());

    // Both PDFs now change on disk; the searched text is what their hits are found in.
    const std::string changed = TESTPDF::MakeTextPdf({"BT /F1 12 Tf 72 700 Td (Cherry) Tj ET"});
    tree.Write(L"kept.pdf", changed);
    tree.Write(L"other.pdf", changed);
    for (const std::wstring& path : {pdf, other}) {
        CString text;
        ASSERT_EQ(S_OK, SEEKWELL::LoadPdfText(path, &text));
        EXPECT_EQ(before, text) << "the search's text";
    }
    // A PDF the search did not match keeps nothing: its text is read from the file.
    const std::wstring unmatched = tree.Write(L"unmatched.pdf", changed);
    CString fresh;
    ASSERT_EQ(S_OK, SEEKWELL::LoadPdfText(unmatched, &fresh));
    EXPECT_NE(-1, fresh.Find(L"Cherry"));

    // Once the kept files are deleted the text is read from the file again; the PDFs themselves stay.
    SEEKWELL::DeletePdfMetaDataFiles();
    CString after;
    ASSERT_EQ(S_OK, SEEKWELL::LoadPdfText(pdf, &after));
    EXPECT_NE(-1, after.Find(L"Cherry"));
    EXPECT_EQ(-1, after.Find(L"tart"));
    for (const std::wstring& path : {pdf, other, unmatched})
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()));
}

TEST(PreviewPDFHits, MetaDataFilesAreReplacedAndDeletedWithoutTouchingOtherFiles)
{
    TESTTREE::CTempTree tree(L"pdfmetafiles");
    const std::wstring pdf = tree.Write(L"one.pdf", TESTPDF::MakeTextPdf({"BT /F1 12 Tf 72 700 Td (Apple) Tj ET"}));
    // Canaries beside the meta-data files, in the current folder and beside the PDF.
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    const std::wstring beside = std::wstring(base) + L"Vantrel\\Vnt_00000000000000000000000000000000.tmp";
    const std::wstring here = L"Vnt_canary.tmp";
    const std::wstring besidePdf = tree.Write(L"Vnt_canary.tmp", "canary");
    for (const std::wstring& canary : {beside, here}) {
        HANDLE h = CreateFileW(canary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h) << canary.c_str();
        CloseHandle(h);
    }
    auto exists = [](const std::wstring& p) { return GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES; };

    // The PDF spelled three ways: each spelling keeps a file of its own; a second write for one replaces its
    // first file.
    std::wstring slashes = pdf;
    for (wchar_t& c : slashes)
        if (c == L'\\')
            c = L'/';
    std::wstring dotted = pdf.substr(0, pdf.find_last_of(L'\\')) + L"\\.\\one.pdf";
    std::vector<std::wstring> written;
    for (const std::wstring& spelling : {pdf, slashes, dotted}) {
        std::wstring meta;
        ASSERT_EQ(S_OK, SEEKWELL::WritePdfMetaData(spelling, "pdfmeta", &meta));
        written.push_back(meta);
    }
    std::wstring again;
    ASSERT_EQ(S_OK, SEEKWELL::WritePdfMetaData(pdf, "pdfmeta again", &again));
    EXPECT_FALSE(exists(written[0])) << "replaced";
    EXPECT_TRUE(exists(written[1]));
    EXPECT_TRUE(exists(written[2]));
    std::wstring found;
    ASSERT_EQ(S_OK, SEEKWELL::GetPdfMetaDataFile(pdf, &found));
    EXPECT_EQ(again, found);

    SEEKWELL::DeletePdfMetaDataFiles();
    for (const std::wstring& meta : {again, written[1], written[2]})
        EXPECT_FALSE(exists(meta));
    EXPECT_TRUE(exists(pdf));
    for (const std::wstring& canary : {beside, here, besidePdf})
        EXPECT_TRUE(exists(canary)) << "canary";
    DeleteFileW(beside.c_str());
    DeleteFileW(here.c_str());
}

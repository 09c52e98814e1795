// The PDF page component over the engine: documents, page sizes, the page cache, rendering, and highlights
// resolved by searching their text on the page, checked against the engine's own text functions.
#include <gtest/gtest.h>
#include <windows.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "FolioDocument.h"
#include "FolioDocumentPage.h"
#include "FolioLibrary.h"
#include "TestPdf.h"
#include "fpdf_text.h"

namespace {

// The real-world PDFs are reached through drive Z:, which Wine maps to the root of the Unix file
// system. On a machine without them, the tests that need them skip or leave those cases out.
const wchar_t kCamlidlPdf[] = L"Z:\\usr\\share\\doc\\camlidl\\camlidl-1.04.doc.pdf";
const wchar_t kUserGuidePdf[] = L"Z:\\usr\\share\\doc\\python-reportlab-doc\\reportlab-userguide.pdf";

// Succeeds for whatever has readable attributes, so a folder of that name would count too; the
// callers pass full paths of PDF files.
bool Exists(const wchar_t* path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

using TESTPDF::MakePdf;
using TESTPDF::Stream;

// Page 1 upright, page 2 turned 90 degrees, page 3 with a fractional size and a crop box. "Apple" stands
// twice on the first line, once on the second; "apple" once in lower case. A blue box gives every
// rendering ink, whatever fonts the machine has.
std::string WriteCasesPdf()
{
    // Td moves relative to the start of the current line, so the first line has its baseline at y
    // = 700 and the second at 700 - 100 = 600. The box covers 50 x 100 points, which is still 25 x
    // 50 = 1250 pixels at zoom 0.5, well above the ink threshold in the rendering test.
    const std::string text = "BT /F1 20 Tf 72 700 Td (Apple pie Apple apple) Tj 0 -100 Td (Apple tart) Tj ET\n"
                             "0 0 1 rg 400 100 50 100 re f";
    // The three pages differ only in box and rotation and share one font (object 3) and one
    // content stream (object 7), so the same text is expected on each.
    auto page = [](const std::string& box, int rotate) {
        return "<< /Type /Page /Parent 2 0 R " + box + " /Rotate " + std::to_string(rotate) +
               " /Resources << /Font << /F1 3 0 R >> >> /Contents 7 0 R >>";
    };
    // The order is fixed by the references inside the strings: objects are numbered by position
    // from 1, giving catalog 1, page tree 2, font 3, pages 4 to 6 and the stream 7. Inserting an
    // entry means renumbering every reference after it.
    return MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 3 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        page("/MediaBox [0 0 612 792]", 0),
        page("/MediaBox [0 0 612 792]", 90),
        page("/MediaBox [0 0 600.2 800.5] /CropBox [20 30 520.4 760]", 0),
        Stream(text),
    });
}

class TempFiles {
public:
    // GetTempPathW returns a path that already ends in a backslash, so the folder name is appended
    // directly. The process id in the name keeps test runs going on at the same time out of each
    // other's files.
    TempFiles()
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        folder_ = std::wstring(base) + L"folio-test-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
    }
    // The files go first because RemoveDirectoryW removes only an empty folder.
    ~TempFiles()
    {
        for (const auto& f : files_)
            DeleteFileW(f.c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    // Writes the bytes unchanged, replacing a file of the same name, and remembers the path for
    // the destructor. A file that can't be created isn't reported here; it shows up when a test
    // fails to open the returned path.
    std::wstring Write(const std::wstring& name, const std::string& bytes)
    {
        std::wstring file = folder_ + L"\\" + name;
        HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        if (h != INVALID_HANDLE_VALUE) {
            WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
            CloseHandle(h);
        }
        files_.push_back(file);
        return file;
    }
    // A path in the existing folder under a name no test writes, so opening it fails for the file
    // alone.
    std::wstring Missing() const { return folder_ + L"\\absent.pdf"; }

private:
    std::wstring folder_;
    std::vector<std::wstring> files_;
};

// Hands out the raw highlights it was given per (page, kind) and counts its calls.
struct CFakeProvider : Folio::IHighlightDocument {
    // The call is recorded before the search, so a request that finds nothing is counted as well.
    // Matches are appended to the list without clearing it, and they are the very objects stored
    // in raw, not copies.
    long GetHighlights(int page, int kind, Folio::HighlightList* out) override
    {
        calls.push_back({page, kind});
        for (const auto& entry : raw)
            if (entry.page == page && entry.kind == kind)
                out->push_back(entry.rect);
        return S_OK;
    }
    // The rectangle is given in view space as left, top, right, bottom, with y growing downwards:
    // 0, 0, 612, 792 covers a whole upright page.
    void Add(int page, int kind, const wchar_t* text, double l, double t, double r, double b, uint32_t index = 0)
    {
        raw.push_back(
            {page, kind,
             std::make_shared<Folio::CHighlightRect>(static_cast<uint32_t>(page), l, t, r, b, text, index, color)});
    }
    struct Entry {
        int page, kind;
        std::shared_ptr<Folio::CHighlightRect> rect;
    };
    std::vector<Entry> raw;
    std::vector<std::pair<int, int>> calls;
    // One colour object is shared by every highlight added, so a test can tell by comparing
    // pointers that a resolved highlight kept the colour of its raw one.
    std::shared_ptr<Folio::CHighlightColor> color = std::make_shared<Folio::CHighlightColor>(0x0000FFu, 0x00FF00u);
};

// Every match of the text on an engine page as the component should place it: the union of the match's
// rectangles grown by one point, relative to the page box, in page view space.
std::vector<Folio::CViewRect> EngineMatches(FPDF_PAGE page, const std::wstring& what, float w, float h, int rotation)
{
    std::vector<Folio::CViewRect> found;
    FPDF_TEXTPAGE text = FPDFText_LoadPage(page);
    if (!text)
        return found;
    // Text coordinates count from the origin of the PDF's user space, while the view starts at the
    // visible box. On page 3 the box begins at (20, 30), so text starting at x = 72 on baseline
    // 700 lies at (52, 670) within it.
    FS_RECTF box = {};
    FPDF_GetPageBoundingBox(page, &box);
    // The engine wants UTF-16LE, which is what wchar_t holds on Windows, hence the plain cast.
    // Matching case keeps "Apple" from finding "apple".
    FPDF_SCHHANDLE search =
        FPDFText_FindStart(text, reinterpret_cast<FPDF_WIDESTRING>(what.c_str()), FPDF_MATCHCASE, 0);
    while (search && FPDFText_FindNext(search)) {
        // FPDFText_CountRects also sets up the rectangles that FPDFText_GetRect then hands out by
        // index, so it has to run first for each match. One match can have several, for instance
        // when it runs over a line end.
        int n = FPDFText_CountRects(text, FPDFText_GetSchResultIndex(search), FPDFText_GetSchCount(search));
        // The union starts inside out so that the first rectangle replaces all four values. In PDF
        // space y grows upwards, so the top takes the maximum and the bottom the minimum.
        double l = 1e9, t = -1e9, r = -1e9, b = 1e9;
        for (int i = 0; i < n; ++i) {
            double a, c, d, e;
            // The engine fills the values in the order left, top, right, bottom, so c is the top
            // and e the bottom.
            FPDFText_GetRect(text, i, &a, &c, &d, &e);
            l = std::min(l, a), t = std::max(t, c), r = std::max(r, d), b = std::min(b, e);
        }
        // PageRectToView takes left, bottom, right, top, unlike the order of the engine call
        // above. The one-point margin is added in page space, before any turning.
        found.push_back(Folio::PageRectToView(l - 1 - box.left, b - 1 - box.bottom, r + 1 - box.left,
                                              t + 1 - box.bottom, w, h, rotation));
    }
    if (search)
        FPDFText_FindClose(search);
    // The search works on the text page, so it is closed before the page is.
    FPDFText_ClosePage(text);
    return found;
}

// The PDFs are written once for the whole suite, while provider_ is a plain member and so starts
// each test with no highlights and no recorded calls. Documents get a bare pointer to it; the
// tests keep them in locals, which are gone before the fixture is.
class FolioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        files_ = new TempFiles;
        casesPdf_ = files_->Write(L"cases.pdf", WriteCasesPdf());
        notPdf_ = files_->Write(L"text.pdf", "this is no PDF at all\n");
    }
    // Deleting the object is what removes the files and their folder from disk.
    static void TearDownTestSuite()
    {
        delete files_;
        files_ = nullptr;
    }
    // The error starts at 99 so that a 0 afterwards proves Open wrote it. EXPECT is used because
    // the fatal ASSERT macros don't compile in a function that returns a value.
    std::shared_ptr<Folio::FolioDocument> OpenCases()
    {
        auto doc = std::make_shared<Folio::FolioDocument>(casesPdf_.c_str(), &provider_);
        unsigned error = 99;
        EXPECT_TRUE(doc->Open(&error));
        EXPECT_EQ(0u, error);
        return doc;
    }
    static TempFiles* files_;
    static std::wstring casesPdf_;
    static std::wstring notPdf_;
    CFakeProvider provider_;
};
TempFiles* FolioTest::files_ = nullptr;
std::wstring FolioTest::casesPdf_;
std::wstring FolioTest::notPdf_;

} // namespace

TEST_F(FolioTest, OpenFailuresGiveTheirErrorsAndLeaveTheDocumentClosed)
{
    struct Case {
        const wchar_t* path;
        unsigned error;
    };
    // Kept in a named local because the table below stores only its c_str pointer.
    const std::wstring missing = files_->Missing();
    // A null or empty path fails with error 0, so a caller has to go by the return value and can't
    // read 0 as success. The other two carry the engine's own codes.
    const Case cases[] = {{nullptr, 0}, {L"", 0}, {missing.c_str(), FPDF_ERR_FILE}, {notPdf_.c_str(), FPDF_ERR_FORMAT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? std::string(c.path, c.path + wcslen(c.path)) : std::string("(null)"));
        Folio::FolioDocument doc(c.path, &provider_);
        // The odd start value shows that the error is written on every failure, including those
        // that report 0.
        unsigned error = 77;
        EXPECT_FALSE(doc.Open(&error));
        EXPECT_EQ(c.error, error);
        EXPECT_EQ(nullptr, doc.m_document);
        EXPECT_FALSE(doc.GetDocumentPage(0));
    }
    // A failed open must not ask the provider for highlights.
    EXPECT_TRUE(provider_.calls.empty());
}

TEST_F(FolioTest, OpenTwiceKeepsTheErrorAndSizesAreRoundedUpAfterRotation)
{
    auto doc = OpenCases();
    // A second Open on an open document returns true and leaves the error variable alone, so 55
    // has to survive.
    unsigned error = 55;
    EXPECT_TRUE(doc->Open(&error));
    EXPECT_EQ(55u, error);
    ASSERT_EQ(3, doc->m_pageCount);
    // Page 2 swaps its sides because of the quarter turn. Page 3 takes its crop box: 520.4 - 20 =
    // 500.4, rounded up to 501, and 760 - 30 = 730.
    const std::vector<std::pair<float, float>> sizes = {{612, 792}, {792, 612}, {501, 730}};
    EXPECT_EQ(sizes, doc->m_pageSizes);
    // The fetch flags have one entry per page from the moment the document is open, before any
    // page has been loaded.
    EXPECT_EQ(3u, doc->m_primaryFetched.size());
    EXPECT_EQ(3u, doc->m_secondaryFetched.size());
}

TEST_F(FolioTest, RealDocumentsHaveTheEnginesPageCountsAndSizes)
{
    for (const wchar_t* path : {kCamlidlPdf, kUserGuidePdf}) {
        if (!Exists(path))
            GTEST_SKIP() << "documentation PDFs not installed";
        Folio::FolioDocument doc(path, &provider_);
        unsigned error = 0;
        ASSERT_TRUE(doc.Open(&error)) << error;
        // FPDF_LoadDocument takes a UTF-8 path; the two paths are plain ASCII, so narrowing each
        // character is enough.
        std::string utf8(path, path + wcslen(path));
        // PDFium isn't thread-safe, so direct engine calls are made under the shared mutex. The
        // tests call Open, GetDocumentPage, RenderToBitmap and DrawHighlights without holding it
        // and GetHighlightList while holding it; keep to that when adding cases.
        std::lock_guard<std::mutex> lock(Folio::GetReaderResources().mutex);
        FPDF_DOCUMENT direct = FPDF_LoadDocument(utf8.c_str(), "");
        ASSERT_NE(nullptr, direct);
        EXPECT_EQ(FPDF_GetPageCount(direct), doc.m_pageCount);
        EXPECT_GT(doc.m_pageCount, 10);
        ASSERT_EQ(static_cast<size_t>(doc.m_pageCount), doc.m_pageSizes.size());
        for (int i = 0; i < doc.m_pageCount; ++i) {
            FS_SIZEF size = {};
            ASSERT_TRUE(FPDF_GetPageSizeByIndexF(direct, i, &size));
            EXPECT_EQ(std::ceil(size.width), doc.m_pageSizes[static_cast<size_t>(i)].first) << i;
            EXPECT_EQ(std::ceil(size.height), doc.m_pageSizes[static_cast<size_t>(i)].second) << i;
        }
        FPDF_CloseDocument(direct);
    }
}

TEST_F(FolioTest, PagesAreCachedAndBadIndexesGiveNothing)
{
    auto doc = OpenCases();
    auto first = doc->GetDocumentPage(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, doc->GetDocumentPage(1));
    EXPECT_EQ(1, first->m_index);
    // Rotation counts quarter turns: /Rotate 90 gives 1, and width and height are those of the
    // turned page.
    EXPECT_EQ(1, first->m_rotation);
    EXPECT_FLOAT_EQ(792, first->m_width);
    EXPECT_FLOAT_EQ(612, first->m_height);
    // With three pages the valid indexes are 0 to 2, so 3 is the first one past the end. The cache
    // size checked below shows that failed lookups leave no entry behind.
    for (int bad : {-1, 3, 1000}) {
        EXPECT_FALSE(doc->GetDocumentPage(bad)) << bad;
    }
    EXPECT_EQ(1u, doc->m_pages.size());
}

TEST_F(FolioTest, RenderedPagesMatchTheEngineRenderingDirectly)
{
    struct Case {
        std::wstring path;
        int page;
        double zoom;
    };
    std::vector<Case> cases = {{casesPdf_, 0, 1.0}, {casesPdf_, 1, 0.5}, {casesPdf_, 2, 1.25}};
    if (Exists(kCamlidlPdf))
        cases.push_back({kCamlidlPdf, 0, 1.5});
    if (Exists(kUserGuidePdf))
        cases.push_back({kUserGuidePdf, 3, 0.75});
    HDC screen = GetDC(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Folio::FolioDocument doc(c.path.c_str(), &provider_);
        ASSERT_TRUE(doc.Open(nullptr));
        auto page = doc.GetDocumentPage(c.page);
        ASSERT_TRUE(page);
        HBITMAP bitmap = page->RenderToBitmap(screen, c.zoom);
        ASSERT_NE(nullptr, bitmap);
        DIBSECTION dib = {};
        // GetObjectW returns the size of a DIBSECTION only for a DIB section, so this check also
        // ensures that bmBits can be read below.
        ASSERT_EQ(static_cast<int>(sizeof dib), GetObjectW(bitmap, sizeof dib, &dib));
        // Pixel sizes are cut off, not rounded. Page 2 at zoom 0.5 gives 792 x 0.5 = 396 by 612 x
        // 0.5 = 306.
        const int w = static_cast<int>(page->m_width * c.zoom), h = static_cast<int>(page->m_height * c.zoom);
        EXPECT_EQ(w, dib.dsBm.bmWidth);
        EXPECT_EQ(h, dib.dsBm.bmHeight);
        std::vector<uint32_t> expected(static_cast<size_t>(w) * h, 0);
        {
            std::lock_guard<std::mutex> lock(Folio::GetReaderResources().mutex);
            FPDF_BITMAP direct = FPDFBitmap_CreateEx(w, h, FPDFBitmap_BGRx, expected.data(), w * 4);
            // The engine draws over what is already in the bitmap, so the buffer of zeros has to
            // be painted white first.
            FPDFBitmap_FillRect(direct, 0, 0, w, h, 0xFFFFFFFF);
            const float z = static_cast<float>(c.zoom);
            FS_MATRIX m = {z, 0, 0, z, 0, 0};
            FS_RECTF clip = {0, 0, static_cast<float>(w), static_cast<float>(h)};
            // Pixels can only agree exactly if these flags are the ones the component renders
            // with; annotations and LCD text smoothing both change the output.
            FPDF_RenderPageBitmapWithMatrix(direct, page->m_page, &m, &clip, FPDF_ANNOT | FPDF_LCD_TEXT);
            FPDFBitmap_Destroy(direct);
        }
        const uint32_t* got = static_cast<const uint32_t*>(dib.dsBm.bmBits);
        // The fourth byte of a BGRx pixel carries no colour and is masked off. Counting the inked
        // pixels keeps two blank pages from passing as equal.
        size_t differ = 0, inked = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            differ += (got[i] & 0xFFFFFF) != (expected[i] & 0xFFFFFF);
            inked += (got[i] & 0xFFFFFF) != 0xFFFFFF;
        }
        EXPECT_EQ(0u, differ);
        EXPECT_GT(inked, 100u);
        DeleteObject(bitmap);
    }
    ReleaseDC(nullptr, screen);
}

TEST_F(FolioTest, HighlightsResolveToTheEnginesMatchesInsideTheirRectangles)
{
    // Whole-page rectangles on pages 1 and 3, the left half of the first line only on page 2 (turned).
    provider_.Add(0, Folio::kHighlightPrimary, L"Apple", 0, 0, 612, 792, 7);
    // Finds nothing, since the search respects case, and so adds nothing to the three "Apple"
    // matches.
    provider_.Add(0, Folio::kHighlightPrimary, L"APPLE", 0, 0, 612, 792);
    provider_.Add(0, Folio::kHighlightSecondary, L"tart", 0, 0, 612, 792);
    // The text occurs on the page, but this one-point rectangle in the corner touches none of the
    // matches, so all are dropped.
    provider_.Add(0, Folio::kHighlightSecondary, L"Apple", 0, 0, 1, 1);
    provider_.Add(2, Folio::kHighlightPrimary, L"Apple", 0, 0, 501, 730);
    auto doc = OpenCases();
    struct Case {
        int page;
        int kind;
        const wchar_t* text;
        size_t count;
    };
    const Case cases[] = {
        {0, Folio::kHighlightPrimary, L"Apple", 3},  // three times; "APPLE" and "apple" nowhere in that case
        {0, Folio::kHighlightSecondary, L"tart", 1}, // the rectangle off every "Apple" keeps none of them
        {2, Folio::kHighlightPrimary, L"Apple", 3},  // crop box and fractional size
    };
    for (const Case& c : cases) {
        // Packs page and kind into one number for the failure message: page 2 with kind 3 shows as
        // 23.
        SCOPED_TRACE(c.page * 10 + c.kind);
        auto page = doc->GetDocumentPage(c.page);
        ASSERT_TRUE(page);
        std::lock_guard<std::mutex> lock(Folio::GetReaderResources().mutex);
        const auto expected = EngineMatches(page->m_page, c.text, page->m_width, page->m_height, page->m_rotation);
        const Folio::HighlightList& got = page->GetHighlightList(c.kind);
        ASSERT_EQ(c.count, got.size());
        ASSERT_EQ(c.count, expected.size());
        for (size_t i = 0; i < c.count; ++i) {
            EXPECT_DOUBLE_EQ(expected[i].left, got[i]->left);
            EXPECT_DOUBLE_EQ(expected[i].top, got[i]->top);
            EXPECT_DOUBLE_EQ(expected[i].right, got[i]->right);
            EXPECT_DOUBLE_EQ(expected[i].bottom, got[i]->bottom);
            EXPECT_EQ(static_cast<uint32_t>(c.page), got[i]->page);
            EXPECT_EQ(c.text, got[i]->text);
            EXPECT_EQ(provider_.color, got[i]->color);
            // Upright text: the view rectangle lies in the page's upper part, where the text is.
            EXPECT_LT(got[i]->top, 200);
        }
        // Resolving uses up the raw highlights and closes the text page again, so neither stays
        // around once a list has been handed out.
        EXPECT_TRUE(page->m_rawPrimary.empty());
        EXPECT_EQ(nullptr, page->m_textPage);
    }
    auto first = doc->GetDocumentPage(0);
    std::lock_guard<std::mutex> lock(Folio::GetReaderResources().mutex);
    // The index given with the raw highlight is carried over to the matches found for it.
    EXPECT_EQ(7u, first->GetHighlightList(Folio::kHighlightPrimary)[0]->index);
    // The merged list holds both kinds in reading order.
    const Folio::HighlightList& merged = first->GetHighlightList(Folio::kHighlightBoth);
    // Three "Apple" and one "tart"; the two other raw highlights resolved to nothing.
    ASSERT_EQ(4u, merged.size());
    // Asks only that no entry comes before its predecessor, which allows for entries at equal
    // positions.
    for (size_t i = 1; i < merged.size(); ++i)
        EXPECT_FALSE(Folio::CompareHighlightPosition(merged[i], merged[i - 1])) << i;
    // "tart" stands on the second line, below everything else, so it ends the reading order.
    EXPECT_EQ(L"tart", merged.back()->text);
}

TEST_F(FolioTest, HighlightsAreFetchedOncePerKindAndOtherKindsResolveNothing)
{
    provider_.Add(0, Folio::kHighlightPrimary, L"Apple", 0, 0, 612, 792);
    auto doc = OpenCases();
    auto page = doc->GetDocumentPage(0);
    // The second request is served from the cache and must not reach the provider again. The calls
    // are compared before any highlight list is asked for, so fetching is tied to getting the
    // page, not to resolving.
    doc->GetDocumentPage(0);
    const std::vector<std::pair<int, int>> calls = {{0, 3}, {0, 4}};
    EXPECT_EQ(calls, provider_.calls);
    std::lock_guard<std::mutex> lock(Folio::GetReaderResources().mutex);
    // An unknown kind gives an empty list and leaves the raw highlight unresolved, which is why
    // the request for both kinds afterwards still finds all three matches.
    for (int kind : {0, 2}) {
        EXPECT_TRUE(page->GetHighlightList(kind).empty()) << kind;
        EXPECT_EQ(1u, page->m_rawPrimary.size());
    }
    EXPECT_EQ(3u, page->GetHighlightList(Folio::kHighlightBoth).size());
}

TEST_F(FolioTest, TurnedPagesMapPageRectanglesIntoViewSpace)
{
    struct Case {
        int rotation;
        Folio::CViewRect expected;
    };
    // (10, 20)-(30, 60) on a page displayed 200 x 100.
    const Case cases[] = {
        {0, {10, 40, 30, 80}},   {1, {20, 10, 60, 30}}, {2, {170, 20, 190, 60}},
        {3, {140, 70, 180, 90}}, {5, {10, 20, 30, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        // With no turn only y flips: top = 100 - 60 = 40 and bottom = 100 - 20 = 80. One turn
        // swaps the axes, two mirror x (200 - 30 = 170), and three swap and mirror both (200 - 60
        // = 140, 100 - 30 = 70). The 5 isn't reduced to 1: the four numbers come back unchanged.
        Folio::CViewRect r = Folio::PageRectToView(10, 20, 30, 60, 200, 100, c.rotation);
        EXPECT_DOUBLE_EQ(c.expected.left, r.left);
        EXPECT_DOUBLE_EQ(c.expected.top, r.top);
        EXPECT_DOUBLE_EQ(c.expected.right, r.right);
        EXPECT_DOUBLE_EQ(c.expected.bottom, r.bottom);
    }
}

TEST_F(FolioTest, ReadingOrderComparesRoundedTopsThenRoundedLefts)
{
    auto at = [](double left, double top) {
        return std::make_shared<Folio::CHighlightRect>(0u, left, top, left + 1, top + 1, L"", 0u, nullptr);
    };
    struct Case {
        double al, at, bl, bt;
        bool before;
    };
    // The last case compares equal positions and must give false both ways round, as std::sort
    // demands of its comparison.
    const Case cases[] = {
        {50, 10.4, 10, 10.0, false}, // same rounded top: left decides
        {10, 10.4, 50, 9.6, true},
        {0, 9.4, 0, 9.5, true}, // 9.5 rounds away from zero to 10
        {5, 20, 5, 20, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.before, Folio::CompareHighlightPosition(at(c.al, c.at), at(c.bl, c.bt))) << c.al << "," << c.at;
}

TEST_F(FolioTest, DrawnHighlightsFillTheirAreaAndTheCurrentOneInItsOwnColour)
{
    provider_.Add(0, Folio::kHighlightPrimary, L"tart", 0, 0, 612, 792);
    provider_.Add(0, Folio::kHighlightPrimary, L"pie", 0, 0, 612, 792);
    auto doc = OpenCases();
    auto page = doc->GetDocumentPage(0);
    std::shared_ptr<Folio::CHighlightRect> tart, pie;
    {
        std::lock_guard<std::mutex> lock(Folio::GetReaderResources().mutex);
        // Each word occurs once on the page, so the list has two entries, and whatever isn't
        // "tart" is taken as "pie".
        for (const auto& r : page->GetHighlightList(Folio::kHighlightBoth))
            (r->text == L"tart" ? tart : pie) = r;
    }
    ASSERT_TRUE(tart && pie);
    // Marks one of the two as current, so that a single drawing shows both fills.
    doc->m_currentHighlight = tart;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = page->RenderToBitmap(screen, 1.0);
    ASSERT_NE(nullptr, bitmap);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const Folio::CViewRect all = {0, 0, page->m_width, page->m_height};
    page->DrawHighlights(dc, all, 1.0);
    // A white pixel of each area: the highlight fill at alpha 0x41 over white.
    auto blend = [](int channel) { return (channel * 0x41 + 255 * (255 - 0x41) + 127) / 255; };
    struct Case {
        const std::shared_ptr<Folio::CHighlightRect>& rect;
        COLORREF fill;
    };
    // A COLORREF keeps red in its lowest byte. Over white, "pie" in 0x0000FF should come out near
    // (255, 190, 190) and the current "tart" in 0x4FB180 near (223, 235, 210).
    const Case cases[] = {{tart, 0x4FB180}, {pie, 0x0000FF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rect->text.begin(), c.rect->text.end()));
        // The first point inside the rectangle just after its left edge, above the glyphs' tops.
        const int x = static_cast<int>(c.rect->left) + 1, y = static_cast<int>(c.rect->top) + 1;
        // The one-point margin around a match leaves a strip without glyphs at its edge, so the
        // pixel shows the fill over plain white.
        COLORREF got = GetPixel(dc, x, y);
        EXPECT_NEAR(blend(GetRValue(c.fill)), GetRValue(got), 3);
        EXPECT_NEAR(blend(GetGValue(c.fill)), GetGValue(got), 3);
        EXPECT_NEAR(blend(GetBValue(c.fill)), GetBValue(got), 3);
    }
    // Far from both areas the page stays white.
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 300, 500));
    // GDI can't delete a bitmap while it is selected into a device context, so the old one goes
    // back in first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

TEST_F(FolioTest, HighlightsOnRealDocumentsStandWhereTheEngineFindsTheirText)
{
    if (!Exists(kCamlidlPdf) || !Exists(kUserGuidePdf))
        GTEST_SKIP() << "documentation PDFs not installed";
    struct Case {
        const wchar_t* path;
        int page;
        const wchar_t* text;
        double bottom; // of the raw rectangle: matches whose middle lies below it are not kept
    };
    const Case cases[] = {
        {kCamlidlPdf, 0, L"manual", 2000}, {kCamlidlPdf, 2, L"the", 400}, {kUserGuidePdf, 3, L"ReportLab", 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // Each case gets its own provider, so highlights of earlier cases don't mix in; it is
        // declared before the document that points to it and so outlives it.
        CFakeProvider provider;
        provider.Add(c.page, Folio::kHighlightPrimary, c.text, 0, 0, 2000, c.bottom);
        Folio::FolioDocument doc(c.path, &provider);
        ASSERT_TRUE(doc.Open(nullptr));
        auto page = doc.GetDocumentPage(c.page);
        ASSERT_TRUE(page);
        std::lock_guard<std::mutex> lock(Folio::GetReaderResources().mutex);
        std::vector<Folio::CViewRect> expected;
        // Applies the same rule to the engine's matches: one from 395 to 409 has its middle at 402
        // and is dropped for a bottom of 400, though it begins above that line.
        for (const auto& r : EngineMatches(page->m_page, c.text, page->m_width, page->m_height, page->m_rotation))
            if ((r.top + r.bottom) / 2 <= c.bottom)
                expected.push_back(r);
        // Without this, a text the engine never finds would let the comparison pass on two empty
        // lists.
        ASSERT_FALSE(expected.empty());
        const Folio::HighlightList& got = page->GetHighlightList(Folio::kHighlightPrimary);
        ASSERT_EQ(expected.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(expected[i].left, got[i]->left) << i;
            EXPECT_DOUBLE_EQ(expected[i].top, got[i]->top) << i;
            EXPECT_GE(got[i]->left, 0);
            // The extra point on the right is the margin added around each match.
            EXPECT_LE(got[i]->right, page->m_width + 1);
        }
    }
}

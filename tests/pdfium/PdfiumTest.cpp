// The PDF engine's functions: documents, pages, text search and rendering, against real PDFs from
// documentation packages and small PDFs written here for exact cases.
#include <gtest/gtest.h>

#include "fpdf_edit.h"
#include "fpdf_text.h"
#include "fpdfview.h"

#include "TestSupport.h"

// Poppler's own renderer, called directly, is the reference for rendered pixels.
#include <poppler/GlobalParams.h>
#include <poppler/PDFDoc.h>
// after PDFDoc.h: Object.h needs Array whole
#include <poppler/Array.h>
#include <poppler/SplashOutputDev.h>
#include <splash/SplashBitmap.h>

#include <windows.h>
#include <gdiplus.h>
#include <psapi.h>
#include <openjpeg.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The length -1 makes the conversion count the ending null as well, so the buffer is filled with n
// units and then cut to n - 1. "abc" gives n = 4 and a string of 3; an empty string gives n = 1
// and stays empty.
std::wstring Widen(const std::string& s)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, &w[0], n);
    w.resize(static_cast<size_t>(n - 1));
    return w;
}

// The way back from Widen, with the same count that includes the ending null. The library takes
// its paths as UTF-8, so file names built as wide strings pass through here before they are
// opened.
std::string Utf8(const std::wstring& w)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    s.resize(static_cast<size_t>(n - 1));
    return s;
}

// Each byte becomes one UTF-16 unit without any decoding, so this is for ASCII text. A search text
// with other characters has to go through Widen, as the Camlidl title with its curly apostrophe
// does.
std::u16string U16(const char* s)
{
    return std::u16string(s, s + std::strlen(s));
}

// Gives a pointer into the caller's string, not a copy. The string must be a named variable that
// lives as long as the pointer is used, which is why the callers keep their search text in a
// local.
FPDF_WIDESTRING Wide(const std::u16string& s)
{
    return reinterpret_cast<FPDF_WIDESTRING>(s.c_str());
}

// A PDF file from object bodies numbered from 1; object 1 is the catalog. With damagedXref, every offset
// in the cross-reference table and the start pointer are wrong, as after a careless edit.
std::string MakePdf(const std::vector<std::string>& objects, const std::string& trailerExtra = "",
                    bool damagedXref = false)
{
    // The comment line of four bytes above 127 is the customary sign that the file holds binary
    // data, so tools do not treat it as text.
    std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the "1 0 obj" line
        // itself. The cross-reference table needs exactly this position.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // Entry 0 is the head of the list of free objects and is counted too: twelve objects give "0
    // 13", and the same number goes into /Size.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    char line[32];
    for (size_t off : offsets) {
        // A cross-reference entry is exactly 20 bytes: ten digits, a space, five digits, a space,
        // the letter, a space and the line end. Readers may jump to an entry by its number, so the
        // space before the line end must stay.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", damagedXref ? off + 7 : off);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R " + trailerExtra + ">>\n";
    pdf += "startxref\n" + std::to_string(damagedXref ? xref + 13 : xref) + "\n%%EOF\n";
    return pdf;
}

// /Length counts the data alone; the line end before "endstream" does not belong to it. It is
// taken from the data's real size, so compressed bytes with nulls in them can be passed as well.
std::string Stream(const std::string& dict, const std::string& data)
{
    return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Letter-size pages with the same content: two lines of Helvetica text and a blue box at (400, 100) to
// (450, 200) in page space. Pages 1, 2, 4 and 5 are turned 0, 90, 180 and 270 degrees; page 3 has no
// text, a crop box of (50, 50) to (562, 742), and a square annotation over (300, 300) to (400, 400) whose
// appearance is a red fill.
std::string WriteTestPdf()
{
    // Td moves relative to the start of the current line, so the second text stands at (72, 660),
    // 40 points below the first. The text tests rely on these two baselines.
    const std::string text =
        "BT /F1 24 Tf 72 700 Td (Hello World hello world HELLO) Tj 0 -40 Td (wonderful worlds) Tj ET\n"
        "0 0 1 rg 400 100 50 100 re f\n";
    const std::string box = "0 0 1 rg 400 100 50 100 re f\n";
    auto page = [](int rotate, int contents, const std::string& extra) {
        return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate " + std::to_string(rotate) +
               " /Resources << /Font << /F1 3 0 R >> >> /Contents " + std::to_string(contents) + " 0 R " + extra + ">>";
    };
    // An object's number is its place in this list: 3 is the font, 4 to 8 the pages, 9 and 10 the
    // contents with and without text, 11 the annotation and 12 its appearance. Inserting a body
    // anywhere but at the end shifts the later numbers and breaks the references to them. The
    // appearance's box of 100 by 100 is as large as the annotation's rectangle, so it is drawn
    // unscaled.
    return MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R] /Count 5 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        page(0, 9, ""),
        page(90, 9, ""),
        page(0, 10, "/CropBox [50 50 562 742] /Annots [11 0 R] "),
        page(180, 9, ""),
        page(270, 9, ""),
        Stream("", text),
        Stream("", box),
        "<< /Type /Annot /Subtype /Square /Rect [300 300 400 400] /F 4 /AP << /N 12 0 R >> >>",
        Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100]", "1 0 0 rg 0 0 100 100 re f"),
    });
}

// A folder for the files the tests write. It remembers each path it gave out, because the folder
// can be removed only once it is empty.
class TempFolder {
public:
    TempFolder()
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        // The process id keeps test programs that run at the same time apart. If the folder is
        // already there, creating it fails without effect and the existing one is used.
        path_ = std::wstring(base) + L"pdfium-test-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    // Files go first, then the folder. A file that a test has already deleted makes DeleteFileW
    // fail, which is ignored.
    ~TempFolder()
    {
        for (const auto& f : files_)
            DeleteFileW(f.c_str());
        RemoveDirectoryW(path_.c_str());
    }
    // Writes the bytes to a file of this name and returns its UTF-8 path.
    std::string Write(const std::wstring& name, const std::string& bytes)
    {
        std::wstring file = path_ + L"\\" + name;
        // CREATE_ALWAYS replaces a file of the same name, so tests that need different contents at
        // the same time must use different names.
        HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        if (h != INVALID_HANDLE_VALUE) {
            WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
            CloseHandle(h);
        }
        // The path is noted and returned even when the file could not be made; the test then sees
        // the failure when it tries to open the document.
        files_.push_back(file);
        return Utf8(file);
    }

private:
    std::wstring path_;
    std::vector<std::wstring> files_;
};

// Starts the library once for a whole suite and shares one folder and one written document among
// its tests. PdfiumText inherits these steps but is a suite of its own, so they run again for it;
// suites run one after the other, so the static members are never used by two at once.
class Pdfium : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Zeroed first, so the fields that are not set here are null or 0.
        FPDF_LIBRARY_CONFIG config = {};
        config.version = 2;
        FPDF_InitLibraryWithConfig(&config);
        folder_ = new TempFolder;
        testPdf_ = folder_->Write(L"cases.pdf", WriteTestPdf());
    }
    // The tests hold their documents in locals or fixture members, which are gone by now.
    // Documents still open would keep their files from being deleted and would outlive the
    // library.
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
        FPDF_DestroyLibrary();
    }

    static TempFolder* folder_;
    static std::string testPdf_;
};
TempFolder* Pdfium::folder_ = nullptr;
std::string Pdfium::testPdf_;

// The three closers let unique_ptr give the handles back, also when an ASSERT leaves a test early.
// Locals are destroyed in reverse order, so declaring document, page and text in this order closes
// the text first and the document last. A null handle is not passed to a closer.
struct DocCloser {
    void operator()(fpdf_document_t__* d) const { FPDF_CloseDocument(d); }
};
struct PageCloser {
    void operator()(fpdf_page_t__* p) const { FPDF_ClosePage(p); }
};
struct TextCloser {
    void operator()(fpdf_textpage_t__* t) const { FPDFText_ClosePage(t); }
};
using Doc = std::unique_ptr<fpdf_document_t__, DocCloser>;
using PagePtr = std::unique_ptr<fpdf_page_t__, PageCloser>;
using TextPtr = std::unique_ptr<fpdf_textpage_t__, TextCloser>;

// In page space y grows upwards, so top is the larger number. The order left, top, right, bottom
// also holds for the expected values written in the tests.
struct Rect {
    double left, top, right, bottom;
};

// Every match of the text on the page, as the union of its rectangles in page space.
std::vector<Rect> FindAll(FPDF_TEXTPAGE text, const char* what, unsigned long flags)
{
    // Kept in a local for the whole search, since Wide only passes on a pointer to it.
    std::u16string needle = U16(what);
    std::vector<Rect> found;
    FPDF_SCHHANDLE search = FPDFText_FindStart(text, Wide(needle), flags, 0);
    if (!search)
        return found;
    while (FPDFText_FindNext(search)) {
        const int start = FPDFText_GetSchResultIndex(search), count = FPDFText_GetSchCount(search);
        // Counting comes first because it also prepares the rectangles for this range of
        // characters; FPDFText_GetRect then reads them by index.
        const int n = FPDFText_CountRects(text, start, count);
        // A match without rectangles is still added, with zeros, so the size of the result is the
        // number of matches in each case.
        Rect u = {0, 0, 0, 0};
        for (int i = 0; i < n; ++i) {
            Rect r;
            if (!FPDFText_GetRect(text, i, &r.left, &r.top, &r.right, &r.bottom))
                continue;
            // The first rectangle replaces the zeros. Joining it with them instead would stretch
            // the union to the page's origin.
            if (i == 0) {
                u = r;
            } else {
                // With y upwards the union takes the smallest bottom and the largest top. A match
                // over two lines becomes one rectangle around both, so a test that needs the lines
                // apart asks the library itself.
                u.left = std::min(u.left, r.left);
                u.bottom = std::min(u.bottom, r.bottom);
                u.right = std::max(u.right, r.right);
                u.top = std::max(u.top, r.top);
            }
        }
        found.push_back(u);
    }
    FPDFText_FindClose(search);
    return found;
}

// A BGRx bitmap over memory of the test's own, filled with a colour, rendered with a matrix.
struct Canvas {
    // The stride is in bytes and includes the padding after the pixels of each row.
    int width, height, stride;
    // Starts as 0xAB in each byte, so a test can tell whether something wrote into the padding.
    // The member must stay behind stride, since its size is computed from it: 10 by 6 pixels with
    // 8 bytes of padding make a stride of 48 and 288 bytes.
    std::vector<uint8_t> memory;
    Canvas(int w, int h, int padding = 0)
        : width(w),
          height(h),
          stride(w * 4 + padding),
          memory(static_cast<size_t>(stride) * h, 0xAB)
    {
    }
    // The bytes blue, green, red, unused read as one little-endian number give 0xRRGGBB once the
    // top byte is masked off. That byte has no meaning in this format and must not take part in
    // comparisons. The position is not checked against the size.
    uint32_t At(int x, int y) const
    {
        uint32_t v;
        std::memcpy(&v, &memory[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4], 4);
        return v & 0xFFFFFF;
    }
    // Fills the bitmap, then draws the page over it. The fill carries alpha in its top byte,
    // unlike the colours At gives. A failed ASSERT here returns from Render alone: the test goes
    // on with the memory as it was, and its later checks fail too.
    void Render(FPDF_PAGE page, float zoom, float e, float f, uint32_t fill, int flags, const FS_RECTF* clip = nullptr)
    {
        FPDF_BITMAP bitmap = FPDFBitmap_CreateEx(width, height, FPDFBitmap_BGRx, memory.data(), stride);
        ASSERT_NE(bitmap, nullptr);
        FPDFBitmap_FillRect(bitmap, 0, 0, width, height, fill);
        // A point (x, y) of the page as displayed, measured in points from its top left corner,
        // lands on pixel (zoom * x + e, zoom * y + f). So e and f are in pixels, after the zoom.
        FS_MATRIX m = {zoom, 0, 0, zoom, e, f};
        FS_RECTF all = {0, 0, static_cast<float>(FPDFBitmap_GetWidth(bitmap)),
                        static_cast<float>(FPDFBitmap_GetHeight(bitmap))};
        FPDF_RenderPageBitmapWithMatrix(bitmap, page, &m, clip ? clip : &all, flags);
        // Destroys the bitmap object only; the pixels are in this canvas's own memory and can be
        // read afterwards.
        FPDFBitmap_Destroy(bitmap);
    }
    // Copies pixel by pixel, so the padding at the row ends is left out of the picture.
    TestSupport::Image ToImage() const
    {
        TestSupport::Image image;
        image.width = width;
        image.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.pixels.push_back(At(x, y));
        return image;
    }
};

// Bounds of the pixels of one exact colour.
struct Bounds {
    // Left and top start very large and right and bottom at -1, so the first pixel found sets all
    // four. Right and bottom lie one past the last pixel, which makes right - left the width. With
    // no pixel found the count stays 0 and the edges mean nothing.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};
// Compares for the exact colour, so the blended pixels along a smoothed edge are left out. This is
// why the tests allow one pixel at the edges of a shape.
Bounds FindColour(const Canvas& c, uint32_t colour)
{
    Bounds b;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (c.At(x, y) == colour) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
                ++b.count;
            }
    return b;
}

// Without alpha, in the form At gives. Fill colours passed to the library need 0xFF in front.
const uint32_t kBlue = 0x0000FF, kRed = 0xFF0000, kWhite = 0xFFFFFF, kGreen = 0x00FF00;

// ---- documents and pages ----

TEST_F(Pdfium, WrittenPagesHaveSizesAfterRotationAndTheirBoxes)
{
    Doc doc(FPDF_LoadDocument(testPdf_.c_str(), ""));
    ASSERT_TRUE(doc) << FPDF_GetLastError();
    ASSERT_EQ(FPDF_GetPageCount(doc.get()), 5);
    struct Case {
        int index, rotation;
        float width, height;
        FS_RECTF box;
    };
    // Width and height are as displayed, so a turn of 90 or 270 degrees swaps them; the box stays
    // in unturned page space. Page 3 takes its size from the crop box: 562 - 50 = 512 by 742 - 50
    // = 692. The rotation counts quarter turns clockwise.
    const Case cases[] = {
        {0, 0, 612, 792, {0, 792, 612, 0}}, {1, 1, 792, 612, {0, 792, 612, 0}}, {2, 0, 512, 692, {50, 742, 562, 50}},
        {3, 2, 612, 792, {0, 792, 612, 0}}, {4, 3, 792, 612, {0, 792, 612, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        FS_SIZEF size = {};
        ASSERT_TRUE(FPDF_GetPageSizeByIndexF(doc.get(), c.index, &size));
        EXPECT_FLOAT_EQ(size.width, c.width);
        EXPECT_FLOAT_EQ(size.height, c.height);
        PagePtr page(FPDF_LoadPage(doc.get(), c.index));
        ASSERT_TRUE(page);
        EXPECT_EQ(FPDFPage_GetRotation(page.get()), c.rotation);
        FS_RECTF box = {};
        ASSERT_TRUE(FPDF_GetPageBoundingBox(page.get(), &box));
        EXPECT_FLOAT_EQ(box.left, c.box.left);
        EXPECT_FLOAT_EQ(box.top, c.box.top);
        EXPECT_FLOAT_EQ(box.right, c.box.right);
        EXPECT_FLOAT_EQ(box.bottom, c.box.bottom);
    }
    // The pages are 0 to 4, so 5 is the first index past the end. Both bad indexes must be
    // refused, not brought into range.
    FS_SIZEF size = {};
    EXPECT_FALSE(FPDF_GetPageSizeByIndexF(doc.get(), 5, &size));
    EXPECT_FALSE(FPDF_GetPageSizeByIndexF(doc.get(), -1, &size));
    EXPECT_EQ(FPDF_LoadPage(doc.get(), 5), nullptr);
}

TEST_F(Pdfium, RealDocumentsHaveTheirPageCountsAndSizes)
{
    struct Case {
        const char* path;
        int pages;
        float width, height;
    };
    const Case cases[] = {
        {CAMLIDL_PDF, 26, 595.273f, 841.887f},
        {USERGUIDE_PDF, 134, 595.2756f, 841.8898f},
    };
    for (const Case& c : cases) {
        if (!*c.path)
            GTEST_SKIP() << "documentation PDFs not installed";
        SCOPED_TRACE(c.path);
        Doc doc(FPDF_LoadDocument(c.path, nullptr));
        ASSERT_TRUE(doc) << FPDF_GetLastError();
        ASSERT_EQ(FPDF_GetPageCount(doc.get()), c.pages);
        // The first, a middle and the last page stand for the document; for 26 pages these are 0,
        // 13 and 25.
        for (int i : {0, c.pages / 2, c.pages - 1}) {
            FS_SIZEF size = {};
            ASSERT_TRUE(FPDF_GetPageSizeByIndexF(doc.get(), i, &size));
            EXPECT_NEAR(size.width, c.width, 0.01);
            EXPECT_NEAR(size.height, c.height, 0.01);
        }
    }
}

TEST_F(Pdfium, LoadFailuresGiveTheirErrorCodes)
{
    const std::string pdf = WriteTestPdf();
    // Object 4 is an encryption dictionary whose handler name is made up. The reader must report
    // that it does not know the handler, and not ask for a password that could never help.
    const std::string unsupported = MakePdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>", "<< /Filter /Acme.Vault /V 4 /R 4 /Length 128 >>"},
        "/Encrypt 4 0 R /ID [<00112233445566778899AABBCCDDEEFF> <00112233445566778899AABBCCDDEEFF>] ");
    struct Case {
        const char* name;
        std::string path;
        const char* password;
        unsigned long error;
    };
    // The files are written while this list is built. The cut one keeps 40 bytes: 15 of header,
    // the 8 of "1 0 obj" with its line end, and 17 of the catalog, so neither a whole object nor a
    // cross-reference table is left to repair from.
    const std::vector<Case> cases = {
        {"missing file", Utf8(L"C:\\no such folder\\none.pdf"), "", FPDF_ERR_FILE},
        {"not a PDF", folder_->Write(L"text.pdf", "This is a plain text file, not a PDF at all.\n"), "",
         FPDF_ERR_FORMAT},
        {"empty file", folder_->Write(L"empty.pdf", ""), "", FPDF_ERR_FORMAT},
        {"cut after the header", folder_->Write(L"cut.pdf", pdf.substr(0, 40)), "", FPDF_ERR_FORMAT},
        {"unknown security handler", folder_->Write(L"vault.pdf", unsupported), "", FPDF_ERR_SECURITY},
        {"AES-256 without password", LOCKED_AES_PDF, "", FPDF_ERR_PASSWORD},
        {"AES-256 wrong password", LOCKED_AES_PDF, "guess", FPDF_ERR_PASSWORD},
        {"RC4 without password", LOCKED_RC4_PDF, nullptr, FPDF_ERR_PASSWORD},
        {"RC4 wrong password", LOCKED_RC4_PDF, "User-Secret", FPDF_ERR_PASSWORD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path.empty())
            continue; // qpdf's fixtures are made only where qpdf is installed
        // A plain pointer, because null is the expected result. The error code belongs to the
        // latest load, so it is read before anything else is loaded; a document that opens against
        // expectation is still closed.
        FPDF_DOCUMENT doc = FPDF_LoadDocument(c.path.c_str(), c.password);
        EXPECT_EQ(doc, nullptr);
        EXPECT_EQ(FPDF_GetLastError(), c.error);
        if (doc)
            FPDF_CloseDocument(doc);
    }
}

TEST_F(Pdfium, PasswordsOpenProtectedDocumentsAsUserOrOwner)
{
    if (!*LOCKED_AES_PDF)
        GTEST_SKIP() << "qpdf not installed";
    // Each file must open with either password, and both must give the same content.
    for (const char* path : {LOCKED_AES_PDF, LOCKED_RC4_PDF}) {
        for (const char* password : {"user-secret", "owner-secret"}) {
            SCOPED_TRACE(std::string(path) + " / " + password);
            Doc doc(FPDF_LoadDocument(path, password));
            ASSERT_TRUE(doc) << FPDF_GetLastError();
            // A load that succeeds resets the error code, so a failure from an earlier document
            // does not linger.
            EXPECT_EQ(FPDF_GetLastError(), static_cast<unsigned long>(FPDF_ERR_SUCCESS));
            EXPECT_EQ(FPDF_GetPageCount(doc.get()), 26);
            // Decrypted content: the title is found.
            PagePtr page(FPDF_LoadPage(doc.get(), 0));
            ASSERT_TRUE(page);
            TextPtr text(FPDFText_LoadPage(page.get()));
            ASSERT_TRUE(text);
            EXPECT_FALSE(FindAll(text.get(), "Camlidl", FPDF_MATCHCASE | FPDF_MATCHWHOLEWORD).empty());
            EXPECT_FALSE(FindAll(text.get(), "manual", FPDF_MATCHCASE).empty());
        }
    }
}

TEST_F(Pdfium, DamagedCrossReferenceTableIsRepairedAndNonAsciiPathsOpen)
{
    struct Case {
        const wchar_t* name;
        bool damaged;
    };
    // The two cases are independent: one has wrong offsets under a plain name, the other is a
    // sound file whose name mixes Latin, Japanese and symbol characters. The second opens only if
    // the UTF-8 path is turned back into the right wide name.
    for (const Case& c :
         {Case{L"damaged xref.pdf", true}, Case{L"\u00DCberpr\u00FCfung \u65E5\u672C \u2603.pdf", false}}) {
        SCOPED_TRACE(Utf8(c.name));
        const std::string path = folder_->Write(
            c.name, c.damaged
                        ? MakePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Resources << /Font << /F1 4 "
                                   "0 R >> >> /Contents 5 0 R >>",
                                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                                   Stream("", "BT /F1 12 Tf 20 300 Td (Recovered text) Tj ET")},
                                  "", true)
                        : WriteTestPdf());
        Doc doc(FPDF_LoadDocument(path.c_str(), ""));
        ASSERT_TRUE(doc) << FPDF_GetLastError();
        PagePtr page(FPDF_LoadPage(doc.get(), 0));
        ASSERT_TRUE(page);
        TextPtr text(FPDFText_LoadPage(page.get()));
        ASSERT_TRUE(text);
        // With case respected, "Hello" stands once on the written page, since the other two are
        // "hello" and "HELLO". One hit therefore means the right text was decoded, not just that a
        // page opened.
        EXPECT_EQ(FindAll(text.get(), c.damaged ? "Recovered" : "Hello", FPDF_MATCHCASE).size(), 1u);
        if (c.damaged) {
            EXPECT_EQ(FPDF_GetPageCount(doc.get()), 1);
            FS_SIZEF size = {};
            ASSERT_TRUE(FPDF_GetPageSizeByIndexF(doc.get(), 0, &size));
            EXPECT_FLOAT_EQ(size.width, 300);
        }
    }
}

// A file small enough is read whole when it opens and the document holds nothing of the file; a larger one is
// read from the file as it is used. Both must show the same pages and text.
TEST_F(Pdfium, DocumentsReadWholeOrFromTheirFileShowTheSame)
{
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R "
        ">>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        Stream("", "BT /F1 12 Tf 20 300 Td (Either way) Tj ET")};
    // The last field says which of the two ways the size should lead to. The sizes lie on both
    // sides of 16 MB, 16,777,216 bytes.
    struct Case {
        const wchar_t* name;
        size_t padding; // an unused stream object of this size, before the cross-reference table
        bool readWhole;
    };
    for (const Case& c : {Case{L"small.pdf", 0, true}, Case{L"just over the limit.pdf", (16u << 20) + 1, false},
                          Case{L"large.pdf", 17u << 20, false}}) {
        SCOPED_TRACE(Utf8(c.name));
        std::vector<std::string> all = objects;
        // Added as the last object, so numbers 1 to 5 and the references among them stay valid.
        // Nothing refers to it; it just makes the file larger.
        if (c.padding)
            all.push_back(Stream("", std::string(c.padding, ' ')));
        const std::string path = folder_->Write(c.name, MakePdf(all));
        const std::wstring widePath = Widen(path);
        Doc doc(FPDF_LoadDocument(path.c_str(), ""));
        ASSERT_TRUE(doc) << FPDF_GetLastError();
        EXPECT_EQ(FPDF_GetPageCount(doc.get()), 1);
        // The file is changed under the open document: a document read whole still shows what it read.
        const bool deleted = DeleteFileW(widePath.c_str()) != FALSE;
        // A file that is held open without sharing for deletion cannot be deleted, so success here
        // shows that the document keeps no handle. The page is loaded after this point on purpose:
        // for the small file its content must then come from memory.
        EXPECT_EQ(deleted, c.readWhole);
        PagePtr page(FPDF_LoadPage(doc.get(), 0));
        ASSERT_TRUE(page);
        FS_SIZEF size = {};
        ASSERT_TRUE(FPDF_GetPageSizeByIndexF(doc.get(), 0, &size));
        EXPECT_FLOAT_EQ(size.height, 400);
        TextPtr text(FPDFText_LoadPage(page.get()));
        ASSERT_TRUE(text);
        EXPECT_EQ(FindAll(text.get(), "Either way", FPDF_MATCHCASE).size(), 1u);
    }
}

// ---- text ----

class PdfiumText : public Pdfium {
protected:
    // Runs before each test, so no test sees the search state of another. A failed ASSERT here
    // keeps the test body from running, so the bodies may use text_ without checking it.
    void SetUp() override
    {
        doc_.reset(FPDF_LoadDocument(testPdf_.c_str(), ""));
        ASSERT_TRUE(doc_);
        page_.reset(FPDF_LoadPage(doc_.get(), 0));
        ASSERT_TRUE(page_);
        text_.reset(FPDFText_LoadPage(page_.get()));
        ASSERT_TRUE(text_);
    }
    // Declared from the outside in: members are destroyed in reverse, which closes the text page,
    // then the page, then the document.
    Doc doc_;
    PagePtr page_;
    TextPtr text_;
};

TEST_F(PdfiumText, SearchFlagsDecideWhichWordsMatch)
{
    // Line 1: "Hello World hello world HELLO", line 2: "wonderful worlds".
    struct Case {
        const char* what;
        unsigned long flags;
        size_t hits;
    };
    // Without flags "world" is found in "World", "world" and "worlds", three hits. Whole words
    // drop "worlds" and leave two; respecting case as well drops "World" and leaves one. "lo" ends
    // all three hellos but is a word in none. The line break between "HELLO" and "wonderful"
    // matches the blank in the search text.
    const Case cases[] = {
        {"World", FPDF_MATCHCASE, 1},
        {"world", 0, 3},
        {"WORLD", 0, 3},
        {"world", FPDF_MATCHWHOLEWORD, 2},
        {"world", FPDF_MATCHCASE | FPDF_MATCHWHOLEWORD, 1},
        {"hello world", 0, 2},
        {"Hello World", FPDF_MATCHCASE, 1},
        {"HELLO wonderful", FPDF_MATCHCASE, 1}, // across the line break
        {"lo", 0, 3},
        {"lo", FPDF_MATCHWHOLEWORD, 0},
        {"xyz", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.what + "' flags " + std::to_string(c.flags));
        EXPECT_EQ(FindAll(text_.get(), c.what, c.flags).size(), c.hits);
    }
}

TEST_F(PdfiumText, MatchRectanglesStandWhereTheTextIsDrawn)
{
    // Helvetica at 24 points from x = 72 on the baseline y = 700: "Hello " is 2.556 em wide and
    // "World" 2.611 em.
    auto hits = FindAll(text_.get(), "World", FPDF_MATCHCASE);
    // The expected left edge is 72 + 24 * 2.556 = 133.3 and the right edge 72 + 24 * 5.167 =
    // 196.0. The half point of tolerance leaves room for rounding but not for a missing or extra
    // letter.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].left, 72 + 24 * 2.556, 0.5);
    EXPECT_NEAR(hits[0].right, 72 + 24 * (2.556 + 2.611), 0.5);
    // No letter of "World" goes below the baseline, yet the rectangle does: its height comes from
    // the font and not from the drawn shapes. The checks therefore give a range for it, above half
    // the font size and below 30 points.
    EXPECT_LT(hits[0].bottom, 700);
    EXPECT_GT(hits[0].top, 700 + 12);
    EXPECT_LT(hits[0].top - hits[0].bottom, 30);

    // A match over two lines has one rectangle per line.
    std::u16string across = U16("HELLO wonderful");
    FPDF_SCHHANDLE search = FPDFText_FindStart(text_.get(), Wide(across), FPDF_MATCHCASE, 0);
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(FPDFText_FindNext(search));
    // Two rectangles are prepared here, so indexes 0 and 1 are valid and the call with 2 further
    // down must be refused.
    ASSERT_EQ(FPDFText_CountRects(text_.get(), FPDFText_GetSchResultIndex(search), FPDFText_GetSchCount(search)), 2);
    Rect first, second;
    ASSERT_TRUE(FPDFText_GetRect(text_.get(), 0, &first.left, &first.top, &first.right, &first.bottom));
    ASSERT_TRUE(FPDFText_GetRect(text_.get(), 1, &second.left, &second.top, &second.right, &second.bottom));
    // The baselines are at 700 and 660, and 690 lies between the two lines of text. The order of
    // the checks also fixes that rectangles come in reading order.
    EXPECT_GT(first.bottom, 690); // "HELLO" on the first baseline
    EXPECT_LT(second.top, 690);   // "wonderful" on the second, 40 points lower
    EXPECT_NEAR(second.left, 72, 0.5);
    EXPECT_FALSE(FPDFText_GetRect(text_.get(), 2, &first.left, &first.top, &first.right, &first.bottom));
    FPDFText_FindClose(search);
}

TEST_F(PdfiumText, NextAndPreviousWalkTheMatchesFromTheStartIndex)
{
    std::u16string what = U16("world");
    // Starts a new search at the given character and collects where the matches begin, for as many
    // steps as asked or until the search ends. Each match of "world" must be five characters long,
    // in either direction.
    auto starts = [&](int from, bool forward, int steps) {
        std::vector<int> got;
        FPDF_SCHHANDLE s = FPDFText_FindStart(text_.get(), Wide(what), 0, from);
        for (int i = 0; i < steps; ++i) {
            if (!(forward ? FPDFText_FindNext(s) : FPDFText_FindPrev(s)))
                break;
            got.push_back(FPDFText_GetSchResultIndex(s));
            EXPECT_EQ(FPDFText_GetSchCount(s), 5);
        }
        FPDFText_FindClose(s);
        return got;
    };
    // Ten steps are more than there are matches, so the walk ends because the search does. This
    // list is the measure for the walks that follow.
    const std::vector<int> all = starts(0, true, 10);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], 6); // "Hello World"
    // A start index of -1 means the end of the page, so walking back gives the three matches in
    // reverse.
    EXPECT_EQ(starts(-1, false, 10), (std::vector<int>{all[2], all[1], all[0]}));
    // Starting exactly on the second match includes it when walking forward and leaves it out when
    // walking back. A caller that continues from a match has to allow for this difference.
    EXPECT_EQ(starts(all[1], true, 10), (std::vector<int>{all[1], all[2]}));
    EXPECT_EQ(starts(all[1], false, 10), (std::vector<int>{all[0]}));

    // Back and forth from a match.
    FPDF_SCHHANDLE s = FPDFText_FindStart(text_.get(), Wide(what), 0, 0);
    EXPECT_EQ(FPDFText_GetSchCount(s), 0); // no match yet
    ASSERT_TRUE(FPDFText_FindNext(s));
    ASSERT_TRUE(FPDFText_FindNext(s));
    // Two steps forward and one back lead to the first match, so one search can change direction
    // without starting again.
    ASSERT_TRUE(FPDFText_FindPrev(s));
    EXPECT_EQ(FPDFText_GetSchResultIndex(s), all[0]);
    EXPECT_FALSE(FPDFText_FindPrev(s));
    EXPECT_EQ(FPDFText_GetSchResultIndex(s), all[0]); // a failed step keeps the match
    FPDFText_FindClose(s);
}

TEST_F(Pdfium, TextRectanglesStayInPageSpaceOnRotatedPagesAndEmptyPagesHaveNone)
{
    Doc doc(FPDF_LoadDocument(testPdf_.c_str(), ""));
    ASSERT_TRUE(doc);
    std::vector<Rect> reference;
    // Index 2 is the page without text and is checked on its own below. The first page sets the
    // reference; the turned pages must give the same numbers, because a page's rotation does not
    // change its page space.
    for (int index : {0, 1, 3, 4}) {
        SCOPED_TRACE(index);
        PagePtr page(FPDF_LoadPage(doc.get(), index));
        TextPtr text(FPDFText_LoadPage(page.get()));
        ASSERT_TRUE(text);
        auto hits = FindAll(text.get(), "wonderful", FPDF_MATCHCASE);
        ASSERT_EQ(hits.size(), 1u);
        if (reference.empty())
            reference = hits;
        EXPECT_NEAR(hits[0].left, reference[0].left, 0.01);
        EXPECT_NEAR(hits[0].top, reference[0].top, 0.01);
        EXPECT_NEAR(hits[0].right, reference[0].right, 0.01);
        EXPECT_NEAR(hits[0].bottom, reference[0].bottom, 0.01);
    }
    PagePtr blank(FPDF_LoadPage(doc.get(), 2));
    TextPtr text(FPDFText_LoadPage(blank.get()));
    ASSERT_TRUE(text);
    EXPECT_TRUE(FindAll(text.get(), "a", 0).empty());
    // A count of -1 means up to the end of the page. Either 0 or a negative error value is
    // accepted, as both say that there is nothing to mark.
    EXPECT_LE(FPDFText_CountRects(text.get(), 0, -1), 0);
}

TEST_F(Pdfium, RealDocumentTextIsFoundWhereItStands)
{
    if (!*CAMLIDL_PDF)
        GTEST_SKIP() << "documentation PDFs not installed";
    struct Case {
        const char* path;
        const char* what;
        Rect where; // page space, y up
    };
    const Case cases[] = {
        // The title lines of each first page.
        {CAMLIDL_PDF, "Camlidl user\xE2\x80\x99s manual", {229.1, 690.3, 382.9, 675.0}},
        {USERGUIDE_PDF, "User Guide", {219.9, 447.7, 375.4, 418.9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc doc(FPDF_LoadDocument(c.path, ""));
        ASSERT_TRUE(doc);
        PagePtr page(FPDF_LoadPage(doc.get(), 0));
        TextPtr text(FPDFText_LoadPage(page.get()));
        ASSERT_TRUE(text);
        // The title holds a curly apostrophe, three bytes in UTF-8 but one UTF-16 unit. It is
        // decoded by Widen and copied unit by unit, since wchar_t and char16_t are both 16 bits
        // wide on Windows.
        std::u16string what;
        for (wchar_t ch : Widen(c.what))
            what.push_back(static_cast<char16_t>(ch));
        FPDF_SCHHANDLE s = FPDFText_FindStart(text.get(), Wide(what), FPDF_MATCHCASE, 0);
        ASSERT_TRUE(FPDFText_FindNext(s));
        const int n = FPDFText_CountRects(text.get(), FPDFText_GetSchResultIndex(s), FPDFText_GetSchCount(s));
        ASSERT_EQ(n, 1);
        Rect r;
        ASSERT_TRUE(FPDFText_GetRect(text.get(), 0, &r.left, &r.top, &r.right, &r.bottom));
        EXPECT_NEAR(r.left, c.where.left, 2);
        EXPECT_NEAR(r.top, c.where.top, 2);
        EXPECT_NEAR(r.right, c.where.right, 2);
        EXPECT_NEAR(r.bottom, c.where.bottom, 2);
        // The title stands once on the page, so the position compared above cannot be that of some
        // other match.
        EXPECT_FALSE(FPDFText_FindNext(s));
        FPDFText_FindClose(s);
    }
}

// ---- bitmaps and rendering ----

TEST_F(Pdfium, BitmapsOverCallerMemoryFillWithinBoundsAndKeepTheirPadding)
{
    // Ten pixels take 40 bytes, so with 8 bytes of padding the stride is 48 and the padding starts
    // at byte 40 of each row.
    Canvas c(10, 6, 8);
    FPDF_BITMAP b = FPDFBitmap_CreateEx(c.width, c.height, FPDFBitmap_BGRx, c.memory.data(), c.stride);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(FPDFBitmap_GetWidth(b), 10);
    EXPECT_EQ(FPDFBitmap_GetHeight(b), 6);
    EXPECT_TRUE(FPDFBitmap_FillRect(b, 0, 0, 10, 6, 0xFFFFFFFF));
    // From (8, 4) only 2 by 2 pixels are left of the 10 by 10 asked for. The call still succeeds,
    // and what lies outside is cut off instead of running on into the next row.
    EXPECT_TRUE(FPDFBitmap_FillRect(b, 8, 4, 10, 10, 0xFF0000FF)); // runs off the corner
    FPDFBitmap_Destroy(b);
    EXPECT_EQ(c.At(0, 0), kWhite);
    EXPECT_EQ(c.At(7, 3), kWhite);
    EXPECT_EQ(c.At(8, 4), kBlue);
    EXPECT_EQ(c.At(9, 5), kBlue);
    // The padding belongs to the caller: it must still hold the 0xAB the canvas started with,
    // after the full fill and after the one that runs over the edge.
    for (int y = 0; y < c.height; ++y)
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(c.memory[static_cast<size_t>(y) * c.stride + 40 + k], 0xAB);

    // A width of 0, a stride below the 10 * 4 = 40 bytes a row needs, and an unknown format must
    // each give null, so the caller can rely on null to mean a refused bitmap.
    EXPECT_EQ(FPDFBitmap_CreateEx(0, 5, FPDFBitmap_BGRx, c.memory.data(), c.stride), nullptr);
    EXPECT_EQ(FPDFBitmap_CreateEx(10, 6, FPDFBitmap_BGRx, c.memory.data(), 39), nullptr); // stride too small
    EXPECT_EQ(FPDFBitmap_CreateEx(10, 6, 9, c.memory.data(), c.stride), nullptr);
}

TEST_F(Pdfium, RenderingTurnsThePageByItsRotation)
{
    Doc doc(FPDF_LoadDocument(testPdf_.c_str(), ""));
    ASSERT_TRUE(doc);
    // The blue box (400, 100)-(450, 200) in page space, as displayed after each rotation.
    struct Case {
        int index;
        int w, h;
        Bounds expect;
    };
    // Unturned, the box's top is at 792 - 200 = 592. A quarter turn clockwise makes x the old y
    // and y the old x: 100 to 200 by 400 to 450. The half turn mirrors x to 612 - 450 = 162. Three
    // quarters give 792 - 200 = 592 across and 162 down. The zero at the end of each box is the
    // unused count.
    const Case cases[] = {
        {0, 612, 792, {400, 592, 450, 692, 0}},
        {1, 792, 612, {100, 400, 200, 450, 0}},
        {3, 612, 792, {162, 100, 212, 200, 0}},
        {4, 792, 612, {592, 162, 692, 212, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        PagePtr page(FPDF_LoadPage(doc.get(), c.index));
        ASSERT_TRUE(page);
        Canvas canvas(c.w, c.h);
        canvas.Render(page.get(), 1.0f, 0, 0, 0xFFFFFFFF, FPDF_ANNOT | FPDF_LCD_TEXT | FPDF_NO_CATCH);
        Bounds b = FindColour(canvas, kBlue);
        EXPECT_NEAR(b.left, c.expect.left, 1);
        EXPECT_NEAR(b.top, c.expect.top, 1);
        EXPECT_NEAR(b.right, c.expect.right, 1);
        EXPECT_NEAR(b.bottom, c.expect.bottom, 1);
        // The box covers 50 * 100 = 5000 pixels. The bounds alone would also fit an outline or a
        // shape with holes; the count rules these out, with some room for smoothed edges.
        EXPECT_NEAR(b.count, 5000, 200);
        EXPECT_EQ(canvas.At(c.w - 1, c.h - 1), kWhite);
    }
}

TEST_F(Pdfium, AnnotationsAreDrawnOnlyWithTheFlag)
{
    Doc doc(FPDF_LoadDocument(testPdf_.c_str(), ""));
    PagePtr page(FPDF_LoadPage(doc.get(), 2));
    ASSERT_TRUE(page);
    // Crop box from (50, 50): the annotation (300, 300)-(400, 400) shows at (250, 342)-(350, 442).
    for (int flags : {FPDF_ANNOT | FPDF_LCD_TEXT | FPDF_NO_CATCH, FPDF_LCD_TEXT}) {
        SCOPED_TRACE(flags);
        Canvas canvas(512, 692);
        canvas.Render(page.get(), 1.0f, 0, 0, 0xFFFFFFFF, flags);
        Bounds red = FindColour(canvas, kRed);
        // The annotation's top is at 742 - 400 = 342 from the upper edge of the crop box. Without
        // the flag not a single red pixel may show, as nothing else on this page is red.
        if (flags & FPDF_ANNOT) {
            EXPECT_NEAR(red.left, 250, 1);
            EXPECT_NEAR(red.top, 342, 1);
            EXPECT_NEAR(red.right, 350, 1);
            EXPECT_NEAR(red.bottom, 442, 1);
        } else {
            EXPECT_EQ(red.count, 0);
        }
        // The page content is drawn either way, shifted by the crop box.
        Bounds blue = FindColour(canvas, kBlue);
        // The crop box moves the content as well: 400 - 50 = 350 across and 742 - 200 = 542 down.
        // Checking it for both flags shows that leaving out annotations does not leave out the
        // page.
        EXPECT_NEAR(blue.left, 350, 1);
        EXPECT_NEAR(blue.top, 542, 1);
    }
}

TEST_F(Pdfium, ClipAndTranslationChooseThePartOfThePageThatIsDrawn)
{
    Doc doc(FPDF_LoadDocument(testPdf_.c_str(), ""));
    PagePtr page(FPDF_LoadPage(doc.get(), 0));
    ASSERT_TRUE(page);
    const float zoom = 1.5f;
    // The page at zoom 1.5: 612 * 1.5 = 918 by 792 * 1.5 = 1188 pixels.
    Canvas whole(918, 1188);
    whole.Render(page.get(), zoom, 0, 0, 0xFFFFFFFF, 0x103);

    // A part of the page at the same zoom, as a pane draws the visible part: the matrix moves the
    // part's corner (source left, top in points) to the bitmap's origin.
    const float sx = 380, sy = 580;
    // At zoom 1.5 this part covers 80 by 133 points from (380, 580), so the whole blue box from
    // (400, 592) to (450, 692) is in it. The padding makes the row length differ from the plain
    // width, so a mix-up of the two would show.
    Canvas part(120, 200, 12);
    part.Render(page.get(), zoom, -zoom * sx, -zoom * sy, 0xFFFFFFFF, 0x103);
    // The shift is 1.5 * 380 = 570 and 1.5 * 580 = 870, both whole pixels. The two pixel grids
    // then coincide and even smoothed edges must be equal; with a fractional shift an exact
    // comparison would fail.
    int differing = 0;
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x)
            if (part.At(x, y) != whole.At(x + static_cast<int>(zoom * sx), y + static_cast<int>(zoom * sy)))
                ++differing;
    EXPECT_EQ(differing, 0);
    // The parts could also be equal because both are blank, so this makes sure that the box is
    // really in view.
    EXPECT_GT(FindColour(part, kBlue).count, 1000);

    // Only the clip is touched: the rest keeps the fill.
    Canvas clipped(612, 792);
    FS_RECTF clip = {0, 0, 425, 792};
    clipped.Render(page.get(), 1.0f, 0, 0, 0xFF00FF00, 0x103, &clip);
    Bounds blue = FindColour(clipped, kBlue);
    EXPECT_NEAR(blue.left, 400, 1);
    // The clip's edge is exact, while the box's own left edge may be off by a pixel through
    // smoothing.
    EXPECT_EQ(blue.right, 425);
    // This point lies inside the box but right of the clip, so without clipping it would be blue.
    // The next point is outside both.
    EXPECT_EQ(clipped.At(430, 650), kGreen);
    EXPECT_EQ(clipped.At(600, 10), kGreen);
    EXPECT_EQ(clipped.At(300, 10), kGreen); // the page has no paper of its own: the fill shows through

    // A clip away from the origin: the box (displayed 400-450 by 592-692) is cut at its top.
    Canvas corner(612, 792);
    FS_RECTF lower = {300, 600, 612, 792};
    corner.Render(page.get(), 1.0f, 0, 0, 0xFF00FF00, 0x103, &lower);
    Bounds cut = FindColour(corner, kBlue);
    EXPECT_NEAR(cut.left, 400, 1);
    EXPECT_EQ(cut.top, 600);
    EXPECT_NEAR(cut.bottom, 692, 1);
    // Cut at 600, the box keeps 692 - 600 = 92 of its 100 rows at a width of 50, which makes 4600
    // pixels.
    EXPECT_NEAR(cut.count, 50 * 92, 100);
    EXPECT_EQ(corner.At(425, 595), kGreen);
}

// This program's own poppler (the library has its own copy) needs its globals once.
void StartPoppler()
{
    // Poppler's globals are one object for the whole program. Making them a second time would
    // replace those in use, so the flag lets a single call do it, whichever helper comes first and
    // on whichever thread.
    static std::once_flag once;
    std::call_once(once, [] { globalParams = std::make_unique<GlobalParams>(); });
}

// Renders page `index` with poppler's Splash renderer directly, white paper, at dpi.
std::vector<uint32_t> PopplerRender(const char* path, int index, double dpi, int* w, int* h)
{
    StartPoppler();
    std::wstring wide = Widen(path);
    // The Windows form of the constructor takes a wide path and its length, so the UTF-8 path is
    // converted first.
    PDFDoc doc(&wide[0], static_cast<int>(wide.size()));
    SplashColor paper = {0xFF, 0xFF, 0xFF, 0xFF};
    // Four bytes per pixel in the order that Canvas::At reads, so the numbers of both renderers
    // can be compared directly once the unused byte is masked off.
    SplashOutputDev out(splashModeXBGR8, 4, false, paper, true);
    out.startDoc(&doc);
    // Poppler counts pages from 1. The page is drawn with its crop box, not its media box, to
    // match what the library shows.
    doc.displayPage(&out, index + 1, dpi, dpi, 0, false, true, false);
    SplashBitmap* b = out.getBitmap();
    *w = b->getWidth();
    *h = b->getHeight();
    std::vector<uint32_t> pixels(static_cast<size_t>(*w) * *h);
    // Row by row, because a row in the Splash bitmap may be longer than its pixels; the result has
    // no gaps.
    for (int y = 0; y < *h; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * *w], b->getDataPtr() + static_cast<size_t>(y) * b->getRowSize(),
                    static_cast<size_t>(*w) * 4);
    for (auto& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

// The sizes poppler's own pages give: none where it cannot make the page.
struct PageSize {
    // False where poppler has no page object for the number. Width and height are then 0, the same
    // values the test expects from a refused call.
    bool known;
    float width, height;
};
std::vector<PageSize> PopplerPageSizes(const std::string& path)
{
    StartPoppler();
    std::wstring wide = Widen(path);
    PDFDoc doc(&wide[0], static_cast<int>(wide.size()));
    std::vector<PageSize> sizes;
    // Numbered from 1 up to poppler's own page count, pages it refuses included, so that the
    // list's index is the page index of the library. A document that could not be opened gives an
    // empty list.
    for (int i = 1; doc.isOk() && i <= doc.getNumPages(); ++i) {
        Page* page = doc.getPage(i);
        if (!page) {
            sizes.push_back(PageSize{false, 0, 0});
            continue;
        }
        double w = page->getCropWidth(), h = page->getCropHeight();
        // The crop box is measured before the turn, so a quarter turn either way swaps the two
        // sides.
        if (page->getRotate() == 90 || page->getRotate() == 270)
            std::swap(w, h);
        sizes.push_back(PageSize{true, static_cast<float>(w), static_cast<float>(h)});
    }
    return sizes;
}

TEST_F(Pdfium, PageSizesAreThoseOfPopplersPagesWhateverTheTree)
{
    // A page whose content is object 20. The loop below fills each list up to 19 objects and then
    // adds that stream, so the number holds for each case however short its list is.
    const std::string leaf = " /Type /Page /Contents 20 0 R ";
    struct Case {
        const char* what;
        std::vector<std::string> objects;
        size_t pages;
    };
    // Just the number of pages is written here; the sizes are asked from poppler when the test
    // runs. In the first case objects 5 to 9 are the five pages, object 4 names object 2 among its
    // kids and so closes a loop, and object 11 is the number 42. Both readers have to get past the
    // loop and the number without losing the pages that follow.
    const Case cases[] = {
        {"boxes and turns passed down, a loop and a kid that is no dictionary",
         {"<< /Type /Catalog /Pages 2 0 R >>",
          "<< /Type /Pages /MediaBox [0 0 500 700] /Rotate 90 /Kids [3 0 R 4 0 R] /Count 5 >>",
          "<< /Type /Pages /CropBox [10 10 400 600] /Rotate -90 /Kids [5 0 R 6 0 R] /Count 2 >>",
          "<< /Type /Pages /Kids [7 0 R 2 0 R 8 0 R 11 0 R 9 0 R] /Count 3 >>", "<<" + leaf + ">>",
          "<<" + leaf + "/Rotate 450 /MediaBox [300 400 0 0] >>", "<< /Contents 20 0 R /CropBox [0 0 900 900] >>",
          "<<" + leaf + "/MediaBox [0 0 0 0] /CropBox [1 2 /X 4] /Rotate 180.5 >>",
          "<<" + leaf + "/Rotate 45 /Annots [] >>", "<< >>", "42"},
         5},
        {"a page poppler refuses, and the pages after it",
         {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
          "<<" + leaf + ">>", "<< /Type /Page /Contents 7 >>", "<<" + leaf + "/MediaBox [0 0 200 300] >>"},
         3},
        {"fewer pages counted than the tree has",
         {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 1 >>", "<<" + leaf + ">>",
          "<<" + leaf + "/MediaBox [0 0 200 300] >>"},
         1},
        {"more pages counted than the tree has",
         {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 3 >>", "<<" + leaf + ">>"},
         3},
        {"a single page as the tree",
         {"<< /Type /Catalog /Pages 2 0 R >>", "<<" + leaf + "/MediaBox [0 0 100 150] >>"},
         1},
        {"a kid given directly, not by reference",
         {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R << /Type /Page >>] /Count 2 >>",
          "<<" + leaf + ">>"},
         2},
        {"a node whose kids are no array",
         {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", "<<" + leaf + ">>",
          "<< /Type /Pages /Kids 5 /Count 1 >>"},
         2},
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (const Case& c : cases) {
        std::vector<std::string> objects = c.objects;
        // The unused numbers become empty bodies, which are then written as null objects so that
        // the file stays well formed. A case must not have more than 19 objects, or its last ones
        // would be cut off.
        objects.resize(19);
        for (std::string& body : objects)
            if (body.empty())
                body = "null";
        objects.push_back(Stream("", "0 0 1 rg 10 10 50 50 re f"));
        // The number in the name is the count of files so far, which gives each case its own file:
        // tree 0.pdf, tree 1.pdf and so on.
        files.emplace_back(c.what, folder_->Write(Widen(std::string("tree ") + std::to_string(files.size()) + ".pdf"),
                                                  MakePdf(objects)));
    }
    // The files from here on have no fixed page count; they are compared with poppler alone.
    files.emplace_back("the written test document", testPdf_);
    files.emplace_back("a damaged cross-reference table",
                       folder_->Write(L"tree damaged.pdf",
                                      MakePdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                               "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 300 200] >>",
                                               "<< /Type /Page /Rotate 90 >>"},
                                              "", true)));
    if (*CAMLIDL_PDF) {
        files.emplace_back("a real document", CAMLIDL_PDF);
        files.emplace_back("a second real document", USERGUIDE_PDF);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].first);
        const std::vector<PageSize> expected = PopplerPageSizes(files[i].second);
        // The first files were added in the order of the cases, so the same index fits both. This
        // check keeps the test from passing when both readers agree on a wrong count.
        if (i < std::size(cases)) {
            EXPECT_EQ(cases[i].pages, expected.size());
        }
        Doc doc(FPDF_LoadDocument(files[i].second.c_str(), ""));
        ASSERT_TRUE(doc) << FPDF_GetLastError();
        // Must hold before the pages are compared, since the loop takes its indexes from poppler's
        // list.
        ASSERT_EQ(static_cast<int>(expected.size()), FPDF_GetPageCount(doc.get()));
        for (size_t page = 0; page < expected.size(); ++page) {
            SCOPED_TRACE(page);
            FS_SIZEF size = {};
            // Where poppler has no page the call must fail, and the size must stay at the zeros it
            // was given, which the next two checks compare.
            ASSERT_EQ(expected[page].known, FPDF_GetPageSizeByIndexF(doc.get(), static_cast<int>(page), &size) != 0);
            // Compared for equality, without tolerance: poppler's doubles were turned into floats
            // in the same way, so the same numbers must come out.
            EXPECT_EQ(expected[page].width, size.width);
            EXPECT_EQ(expected[page].height, size.height);
        }
    }
}

TEST_F(Pdfium, RealPageRendersAsPopplerRendersItAtTheSameScale)
{
    if (!*CAMLIDL_PDF)
        GTEST_SKIP() << "documentation PDFs not installed";
    // At 144 dpi the zoom (2) is exact in the float matrix and every pixel matches. At 150 dpi the float
    // zoom differs from poppler's double scale in the seventh digit, which can move a glyph's sub-pixel
    // position on a line or two.
    struct Case {
        int index;
        double dpi;
        double differingShare;
    };
    // 144 / 72 is exactly 2, while 150 / 72 = 2.0833... has to be rounded. The share is the part
    // of all pixels that may differ, so 0 demands equal pictures.
    const Case cases[] = {{0, 144, 0}, {5, 144, 0}, {0, 150, 0.005}, {5, 150, 0.005}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " at " + std::to_string(c.dpi));
        int w = 0, h = 0;
        std::vector<uint32_t> reference = PopplerRender(CAMLIDL_PDF, c.index, c.dpi, &w, &h);
        Doc doc(FPDF_LoadDocument(CAMLIDL_PDF, ""));
        PagePtr page(FPDF_LoadPage(doc.get(), c.index));
        ASSERT_TRUE(page);
        FS_SIZEF size;
        FPDF_GetPageSizeByIndexF(doc.get(), c.index, &size);
        const float zoom = static_cast<float>(c.dpi / 72);
        // Width and height must round to the reference's pixel counts before anything is compared:
        // 595.273 * 2 = 1190.5 becomes 1191. With another size the rows would no longer line up.
        ASSERT_EQ(static_cast<int>(size.width * zoom + 0.5f), w);
        ASSERT_EQ(static_cast<int>(size.height * zoom + 0.5f), h);
        Canvas canvas(w, h);
        canvas.Render(page.get(), zoom, 0, 0, 0xFFFFFFFF, 0x103);
        // Ink counts the reference's pixels that are not white. Two blank pages would agree
        // perfectly, so at least one percent of ink is asked for.
        int differing = 0, ink = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t a = canvas.At(x, y), b = reference[static_cast<size_t>(y) * w + x];
                if (b != kWhite)
                    ++ink;
                if (a != b)
                    ++differing;
            }
        EXPECT_GT(ink, w * h / 100) << "the page has text to compare";
        // At 150 dpi the first page is 1240 by 1754 pixels, so a share of 0.005 lets 10,874 of
        // them differ.
        EXPECT_LE(differing, static_cast<int>(c.differingShare * w * h));
        if (c.index == 0 && c.dpi == 150)
            TestSupport::SavePng(canvas.ToImage(), TestSupport::PngPath(L"PdfiumCamlidlPage1.png"));
    }
}

// ---- image decoders ----

// A 64 x 64 RGB image in four solid quarters: red, green (top), blue, yellow (bottom).
const int kImageSide = 64;
// The order is row times two plus column, counted from the top left; the rendering test reads its
// four sample points in the same order.
const uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
std::vector<uint8_t> QuarterImage()
{
    std::vector<uint8_t> rgb;
    for (int y = 0; y < kImageSide; ++y)
        for (int x = 0; x < kImageSide; ++x) {
            // The two comparisons give 0 or 1 each: the pixel x = 10, y = 40 lies in the lower
            // half on the left, which is index 2, blue.
            const uint32_t c = kQuarters[(y >= kImageSide / 2) * 2 + (x >= kImageSide / 2)];
            rgb.push_back(static_cast<uint8_t>(c >> 16));
            rgb.push_back(static_cast<uint8_t>(c >> 8));
            rgb.push_back(static_cast<uint8_t>(c));
        }
    return rgb;
}

// A file that cannot be opened gives an empty string, which the image test takes as a failed
// encoding. Reading goes on until a read succeeds with no bytes, the end of the file.
std::string ReadFileBytes(const std::wstring& path)
{
    std::string bytes;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got)
        bytes.append(buf, got);
    CloseHandle(h);
    return bytes;
}

// compressBound gives the largest size the result can have. The call then sets size to the bytes
// really used, and the string is cut to them; left as it was, it would carry trailing zeros into
// the PDF stream.
std::string FlateEncode(const std::vector<uint8_t>& rgb)
{
    uLongf size = compressBound(static_cast<uLong>(rgb.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &size, rgb.data(), static_cast<uLong>(rgb.size()));
    out.resize(size);
    return out;
}

// JPEG through GDI+'s encoder (Windows' own), at its default quality.
std::string JpegEncode(const std::vector<uint8_t>& rgb)
{
    using namespace Gdiplus::DllExports;
    // GDI+ is started and ended within this function, so the bitmap has to be disposed of before
    // the shutdown at the end.
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    // The 24-bit format of GDI+ is called RGB but stores blue first, so red and blue change
    // places. The array must outlive the bitmap, which uses these pixels without copying them.
    std::vector<uint8_t> bgr(rgb.size());
    for (size_t i = 0; i < rgb.size(); i += 3) {
        bgr[i] = rgb[i + 2];
        bgr[i + 1] = rgb[i + 1];
        bgr[i + 2] = rgb[i];
    }
    std::string out;
    Gdiplus::GpBitmap* bitmap = nullptr;
    UINT count = 0, size = 0;
    // The size covers the array of descriptions and the strings they point to, all in one block.
    // The pointer to the JPEG encoder's id also points into it, so the buffer has to stay until
    // the picture is saved.
    GdipGetImageEncodersSize(&count, &size);
    std::vector<uint8_t> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    GdipGetImageEncoders(count, size, codecs);
    const CLSID* jpeg = nullptr;
    for (UINT i = 0; i < count; ++i)
        if (codecs[i].MimeType && std::wstring(codecs[i].MimeType) == L"image/jpeg")
            jpeg = &codecs[i].Clsid;
    IStream* stream = nullptr;
    // Each step needs the one before it, and the first failure leaves the result empty. The row
    // length of 64 * 3 = 192 bytes is a multiple of four, as GDI+ demands, so the rows need no
    // padding.
    if (jpeg &&
        GdipCreateBitmapFromScan0(kImageSide, kImageSide, kImageSide * 3, PixelFormat24bppRGB, bgr.data(), &bitmap) ==
            Gdiplus::Ok &&
        CreateStreamOnHGlobal(nullptr, TRUE, &stream) == S_OK &&
        GdipSaveImageToStream(bitmap, stream, jpeg, nullptr) == Gdiplus::Ok) {
        HGLOBAL memory = nullptr;
        GetHGlobalFromStream(stream, &memory);
        // The length comes from the stream, because the memory block behind it can be larger than
        // what was written.
        STATSTG stat = {};
        stream->Stat(&stat, STATFLAG_NONAME);
        // Copied while the stream still exists: it was created to free its memory block on its
        // last release.
        out.assign(static_cast<const char*>(GlobalLock(memory)), static_cast<size_t>(stat.cbSize.QuadPart));
        GlobalUnlock(memory);
    }
    if (stream)
        stream->Release();
    if (bitmap)
        GdipDisposeImage(bitmap);
    Gdiplus::GdiplusShutdown(token);
    return out;
}

// A lossless JPEG 2000 code stream through OpenJPEG's encoder.
std::string Jpeg2000Encode(const std::vector<uint8_t>& rgb, const std::wstring& scratch)
{
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    // One quality layer with a rate of 0 means no limit on the size, which keeps the encoding
    // lossless. The image test then allows no difference in colour.
    params.tcp_numlayers = 1;
    params.tcp_rates[0] = 0;
    params.cp_disto_alloc = 1;
    opj_image_cmptparm_t parts[3];
    std::memset(parts, 0, sizeof parts);
    // Three components of 8 bits, each with a sample for every pixel; the rest stays zero from the
    // memset, which also makes them unsigned.
    for (auto& c : parts) {
        c.dx = c.dy = 1;
        c.w = c.h = kImageSide;
        c.prec = 8;
    }
    opj_image_t* image = opj_image_create(3, parts, OPJ_CLRSPC_SRGB);
    // The far corner of the image area. Creating the image sets up the components only, and the
    // encoder works out what to code from this area.
    image->x1 = image->y1 = kImageSide;
    // OpenJPEG keeps each component in an array of its own, so the interleaved bytes are spread
    // out: pixel 5 takes its values from bytes 15, 16 and 17.
    for (int i = 0; i < kImageSide * kImageSide; ++i)
        for (int c = 0; c < 3; ++c)
            image->comps[c].data[i] = rgb[static_cast<size_t>(i) * 3 + c];
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    opj_setup_encoder(codec, &params, image);
    opj_stream_t* stream = opj_stream_create_default_file_stream(Utf8(scratch).c_str(), OPJ_FALSE);
    bool ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) && opj_end_compress(codec, stream);
    // Destroying the stream closes the file. This has to come before the file is read back, or its
    // end could be missing and opening it could fail.
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok ? ReadFileBytes(scratch) : std::string();
}

TEST_F(Pdfium, ImagesOfEachCompressionAreDecoded)
{
    const std::vector<uint8_t> rgb = QuarterImage();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The encoder writes to a file, so it gets one of its own beside the test folder. It has been
    // read by the time the list of cases is complete and is deleted right after that.
    const std::wstring scratch =
        std::wstring(temp) + L"pdfium-test-" + std::to_wstring(GetCurrentProcessId()) + L".j2k";
    struct Case {
        const char* name;
        const char* filter;
        std::string data;
        int tolerance;
    };
    // JPEG loses detail, so its colours may be off by 40 in each channel; the two lossless forms
    // must give the exact colours back.
    const std::vector<Case> cases = {
        {"Flate", "/FlateDecode", FlateEncode(rgb), 0},
        {"DCT (JPEG)", "/DCTDecode", JpegEncode(rgb), 40},
        {"JPX (JPEG 2000)", "/JPXDecode", Jpeg2000Encode(rgb, scratch), 0},
    };
    DeleteFileW(scratch.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.data.empty()) << "encoding failed";
        // The image fills (100, 500)-(228, 628) of a letter page: displayed from (100, 164) to (228, 292).
        const std::string path =
            folder_->Write(Widen(c.name).substr(0, 3) + L"-image.pdf",
                           MakePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << "
                                    "/Im1 4 0 R >> >> /Contents 5 0 R >>",
                                    Stream("/Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceRGB "
                                           "/BitsPerComponent 8 /Filter " +
                                               std::string(c.filter),
                                           c.data),
                                    Stream("", "q 128 0 0 128 100 500 cm /Im1 Do Q")}));
        Doc doc(FPDF_LoadDocument(path.c_str(), ""));
        ASSERT_TRUE(doc) << FPDF_GetLastError();
        PagePtr page(FPDF_LoadPage(doc.get(), 0));
        Canvas canvas(612, 792);
        canvas.Render(page.get(), 1.0f, 0, 0, 0xFFFFFFFF, 0x103);
        // Each quarter is drawn 64 pixels wide, so the centres lie 32 pixels in: 100 + 32 = 132
        // and 164 + 32 = 196. That far from the seams neither smoothing nor JPEG's blocks mix the
        // colours.
        const int centres[4][2] = {{132, 196}, {196, 196}, {132, 260}, {196, 260}};
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(q);
            const uint32_t got = canvas.At(centres[q][0], centres[q][1]);
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((kQuarters[q] >> shift) & 0xFF),
                            c.tolerance);
        }
        // Ten pixels left of the image the fill must be untouched.
        EXPECT_EQ(canvas.At(90, 196), kWhite);
    }
}

TEST_F(Pdfium, PhotographInARealDocumentIsDecoded)
{
    if (!*USERGUIDE_PDF)
        GTEST_SKIP() << "documentation PDFs not installed";
    // Page 93 of the ReportLab guide shows a JPEG photograph: a page of many colours, not a blank frame.
    Doc doc(FPDF_LoadDocument(USERGUIDE_PDF, ""));
    PagePtr page(FPDF_LoadPage(doc.get(), 92));
    ASSERT_TRUE(page);
    // The A4 page of 595.3 by 841.9 points, rounded up so that its edges are in the picture.
    Canvas canvas(596, 842);
    canvas.Render(page.get(), 1.0f, 0, 0, 0xFFFFFFFF, 0x103);
    std::vector<uint32_t> colours;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            colours.push_back(canvas.At(x, y));
    // Sorted first because std::unique drops only equal neighbours; what is left is the number of
    // different colours.
    std::sort(colours.begin(), colours.end());
    const size_t distinct = static_cast<size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
    EXPECT_GT(distinct, 2000u);
}

// ---- threads ----

// A page's number of "the" hits and a checksum of the page rendered at half size.
void FingerprintPage(FPDF_DOCUMENT doc, int index, FPDF_PAGE page, FPDF_TEXTPAGE text, std::vector<uint64_t>& out)
{
    // Two numbers per page go into the list, the hits and then the checksum. The callers compare
    // whole lists, so the order must stay the same on all paths.
    out.push_back(FindAll(text, "the", FPDF_MATCHWHOLEWORD).size());
    FS_SIZEF size;
    FPDF_GetPageSizeByIndexF(doc, index, &size);
    Canvas canvas(static_cast<int>(size.width / 2), static_cast<int>(size.height / 2));
    canvas.Render(page, 0.5f, 0, 0, 0xFFFFFFFF, 0x103);
    // Each byte is mixed in and multiplied, with overflow wrapping at 64 bits, so the order of the
    // bytes matters and not just their sum. The canvas has no padding here, so the checksum covers
    // nothing but rendered memory.
    uint64_t sum = 1469598103934665603ULL;
    for (uint8_t byte : canvas.memory)
        sum = (sum ^ byte) * 1099511628211ULL;
    out.push_back(sum);
}

// Per third page: FingerprintPage.
std::vector<uint64_t> Fingerprint(const char* path)
{
    // Stays empty when the document does not open, which the tests rule out before they compare.
    // For 26 pages it holds the pages 0, 3 and so on up to 24: nine pages, eighteen numbers.
    std::vector<uint64_t> out;
    Doc doc(FPDF_LoadDocument(path, ""));
    if (!doc)
        return out;
    const int pages = FPDF_GetPageCount(doc.get());
    for (int i = 0; i < pages; i += 3) {
        PagePtr page(FPDF_LoadPage(doc.get(), i));
        TextPtr text(FPDFText_LoadPage(page.get()));
        FingerprintPage(doc.get(), i, page.get(), text.get(), out);
    }
    return out;
}

TEST_F(Pdfium, SeveralDocumentsOnSeveralThreadsGiveTheSameResultsAsOne)
{
    if (!*CAMLIDL_PDF)
        GTEST_SKIP() << "documentation PDFs not installed";
    // Both references are made before any other thread runs, so they show what undisturbed work
    // gives.
    const std::vector<uint64_t> camlidl = Fingerprint(CAMLIDL_PDF);
    const std::vector<uint64_t> guide = Fingerprint(USERGUIDE_PDF);
    ASSERT_FALSE(camlidl.empty());
    ASSERT_FALSE(guide.empty());
    // Given its full size before the threads start, so each thread writes to its own element and
    // no lock is needed. Even numbers take one document and odd ones the other, so each is open
    // three times at once.
    std::vector<std::vector<uint64_t>> results(6);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] { results[t] = Fingerprint(t % 2 ? USERGUIDE_PDF : CAMLIDL_PDF); });
    // All threads have to end before the results are read.
    for (auto& th : threads)
        th.join();
    for (size_t t = 0; t < results.size(); ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(results[t], t % 2 ? guide : camlidl);
    }
}

// Each thread allocates from a heap of its own: what one thread made, others read, change and free.
TEST_F(Pdfium, ADocumentMadeOnOneThreadIsUsedAndClosedOnOthers)
{
    if (!*CAMLIDL_PDF)
        GTEST_SKIP() << "documentation PDFs not installed";
    const std::vector<uint64_t> alone = Fingerprint(CAMLIDL_PDF);
    ASSERT_FALSE(alone.empty());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        FPDF_DOCUMENT doc = nullptr;
        // Each thread is joined before the next starts, so nothing here runs at the same time.
        // What is tried is moving ownership between threads: one opens the document and has ended
        // before another uses it.
        std::thread([&] { doc = FPDF_LoadDocument(CAMLIDL_PDF, ""); }).join();
        ASSERT_TRUE(doc);
        // Pages loaded, drawn and searched on one thread, closed on another; the document closed on a third.
        std::vector<FPDF_PAGE> pages;
        std::vector<FPDF_TEXTPAGE> texts;
        std::vector<uint64_t> seen;
        // The document and the lists are captured by reference and filled here; the join makes
        // them complete for the threads that close them.
        std::thread([&] {
            for (int i = 0; i < FPDF_GetPageCount(doc); i += 3) {
                pages.push_back(FPDF_LoadPage(doc, i));
                texts.push_back(FPDFText_LoadPage(pages.back()));
                FingerprintPage(doc, i, pages.back(), texts.back(), seen);
            }
        }).join();
        EXPECT_EQ(alone, seen);
        // Text pages are closed before their pages, and the document comes last, the same order
        // the owning pointers keep elsewhere.
        std::thread([&] {
            for (FPDF_TEXTPAGE text : texts)
                FPDFText_ClosePage(text);
            for (FPDF_PAGE page : pages)
                FPDF_ClosePage(page);
        }).join();
        std::thread([&] { FPDF_CloseDocument(doc); }).join();
    }
}

} // namespace

namespace {
// The memory the process has committed for itself, in KB.
double CommittedKb()
{
    // The commit charge counts memory whether or not it is in RAM at the moment, so trimming of
    // the working set does not disturb the comparison.
    PROCESS_MEMORY_COUNTERS c = {};
    c.cb = sizeof(c);
    GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof(c));
    return double(c.PagefileUsage) / 1024.0;
}

// Opens the document, renders its first pages small and reads their text, and closes it again.
void LoadRenderClose(const char* path, int most)
{
    // The document outlives the page and text of each turn, which are closed at the end of the
    // turn. Nothing is kept on return, so growth between calls is what the library holds back.
    Doc doc(FPDF_LoadDocument(path, ""));
    ASSERT_TRUE(doc);
    const int pages = std::min(most, FPDF_GetPageCount(doc.get()));
    for (int i = 0; i < pages; ++i) {
        PagePtr page(FPDF_LoadPage(doc.get(), i));
        ASSERT_TRUE(page);
        // A tenth of the page's size is enough: the page's content is still interpreted and its
        // fonts are loaded, while hundreds of documents stay quick.
        Canvas canvas(60, 80);
        canvas.Render(page.get(), 0.1f, 0, 0, 0xFFFFFFFF, 0);
        TextPtr text(FPDFText_LoadPage(page.get()));
        ASSERT_TRUE(text);
    }
}
} // namespace

TEST_F(Pdfium, DocumentsLoadedOverAndOverLeaveMemoryFlat)
{
    if (!*CAMLIDL_PDF)
        GTEST_SKIP() << "documentation PDFs not installed";
    // The first documents fill the caches that live as long as the library (fonts, character maps).
    for (int i = 0; i < 10; ++i)
        LoadRenderClose(CAMLIDL_PDF, 3);
    const double before = CommittedKb();
    const int kDocuments = 300;
    // An ASSERT inside LoadRenderClose ends just that call, so the loop asks for a fatal failure
    // itself and stops.
    for (int i = 0; i < kDocuments && !HasFatalFailure(); ++i)
        LoadRenderClose(CAMLIDL_PDF, 3);
    // The limit below is 2048 KB over 300 documents, about 6.8 KB for each. It leaves room for
    // normal movement of the heap but not for a few objects kept per page.
    const double grown = CommittedKb() - before;
    printf("%d documents: %.0f KB more, %.1f KB a document\n", kDocuments, grown, grown / kDocuments);
    // Before the mutexes of poppler's objects were destroyed this grew by some 30 MB.
    EXPECT_LT(grown, 2048.0);
}

// A poppler object whose mutex was locked gives the mutex's state back when it is deleted: with the state
// left behind, every Dict, Array and Page a document made stayed in memory.
TEST(PdfiumMutexes, LockedPopplerObjectsLeaveNothingBehind)
{
    // Rounds at shifting addresses, so that no object's memory is simply taken by the next one.
    auto round = [](int shift) {
        // Declared before the arrays and so destroyed after them. The sizes run from 1 to 64
        // bytes: with shift 1 the first is 1 + 13 = 14, with shift 2 it is 1 + 26 = 27, which
        // moves the arrays to other places in each round.
        std::vector<std::unique_ptr<char[]>> spacers;
        std::vector<std::unique_ptr<Array>> arrays;
        for (int i = 0; i < 1000; ++i) {
            spacers.emplace_back(new char[1 + (i * 7 + shift * 13) % 64]);
            arrays.emplace_back(new Array(nullptr));
            arrays.back()->add(Object(i)); // locks the array's mutex
        }
    };
    // One round before measuring lets the heap grow to what a round needs, so that this first
    // growth is not counted as a leak.
    round(0);
    const double before = CommittedKb();
    for (int shift = 1; shift <= 20; ++shift)
        round(shift);
    // 20,000 states left behind came to more than a megabyte.
    EXPECT_LT(CommittedKb() - before, 256.0);
}

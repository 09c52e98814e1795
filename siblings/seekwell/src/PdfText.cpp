/*
 * Reads PDFs through the PDF engine into one UTF-16 text and a meta text that places each line of
 * it on its page. MatchPdfFile runs the search over that text and, on a match, keeps first the
 * meta data and then the text as temporary files. GetPdfMetaDataFile and LoadPdfText use those
 * files later and read the PDF again when they are missing. Two maps from PDF path to temporary
 * file are the shared state, with g_metaLock around their contents; DeletePdfMetaDataFiles empties
 * both. Built without SEEKWELL_WITH_PDF, ReadPdfText returns false and its callers take their
 * failure path.
 */
#include "PdfText.h"
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <map>
#include <mutex>
#include <vector>
#include "Rivulet.h"
#include "SearchExpression.h"
#include "Seekwell.h"
#ifdef SEEKWELL_WITH_PDF
#include "fpdf_edit.h"
#include "fpdf_text.h"
#include "fpdfview.h"
#endif

namespace SEEKWELL {

#ifdef SEEKWELL_WITH_PDF
namespace {
// The engine stays started from the first PDF read to the end of the process: searches read PDFs on
// worker threads at any time, and the engine counts its users.
void StartEngine()
{
    // Threads that arrive during the first call wait in call_once until the engine is ready, so
    // none of them can load a document too early.
    static std::once_flag once;
    std::call_once(once, [] {
        FPDF_LIBRARY_CONFIG config = {};
        config.version = 2;
        FPDF_InitLibraryWithConfig(&config);
    });
}

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    // The first call, without a buffer, only asks for the byte count. The length is passed
    // explicitly, so no terminator is counted or written.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::string Number(double value)
{
    char buffer[32];
    // Two decimals: 12.3456 becomes 12.35. snprintf cuts a longer text to the buffer instead of
    // running past it.
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// A rectangle of page space (y up, from the page box's lower-left corner) on the page as displayed.
void ToView(double x0, double y0, double x1, double y1, double w, double h, int rotation, double out[4])
{
    // w and h are the size as displayed, so on a quarter turn w spans the page's y axis. Unrotated
    // with h 800, y from 700 to 712 gives 100 and 88, since the view counts from the top.
    double ax = x0, ay = y0, bx = x1, by = y1;
    switch (rotation) {
    case 0:
        ax = x0, ay = h - y0, bx = x1, by = h - y1;
        break;
    case 1:
        ax = y0, ay = x0, bx = y1, by = x1;
        break;
    case 2:
        ax = w - x0, ay = y0, bx = w - x1, by = y1;
        break;
    case 3:
        ax = w - y0, ay = h - x0, bx = w - y1, by = h - x1;
        break;
    default:
        break;
    }
    // Flipping an axis swaps the corners, so they are ordered again into left, top, right, bottom:
    // 100 and 88 become top 88 and bottom 100.
    out[0] = std::min(ax, bx), out[1] = std::min(ay, by), out[2] = std::max(ax, bx), out[3] = std::max(ay, by);
}

// One page's text and its page block ("" when the page holds no text).
void ReadPage(FPDF_DOCUMENT document, int index, std::wstring& text, std::string& block)
{
    text.clear();
    block.clear();
    FPDF_PAGE page = FPDF_LoadPage(document, index);
    if (!page)
        return;
    FPDF_TEXTPAGE textPage = FPDFText_LoadPage(page);
    const int count = textPage ? FPDFText_CountChars(textPage) : 0;
    if (count > 0) {
        // A character can take two UTF-16 units, and the engine adds a terminator. The count it
        // returns includes that terminator, hence the one taken off below, with zero as the floor.
        std::vector<unsigned short> units(size_t(count) * 2 + 1);
        const int written = FPDFText_GetText(textPage, 0, count, units.data());
        text.assign(units.begin(), units.begin() + std::max(0, written - 1));
        FS_SIZEF size = {0, 0};
        FPDF_GetPageSizeByIndexF(document, index, &size);
        // The page box need not start at (0, 0). Its corner is subtracted from the text rectangles
        // further down; if the call fails the corner stays zero.
        FS_RECTF box = {0, 0, 0, 0};
        FPDF_GetPageBoundingBox(page, &box);
        const int rotation = FPDFPage_GetRotation(page);
        block = "<pg n='" + std::to_string(index + 1) + "'>";
        // A fragment per line: units from lineStart, characters from charStart.
        size_t unit = 0;
        int character = 0;
        while (unit < text.size()) {
            const size_t lineStart = unit;
            const int charStart = character;
            while (unit < text.size() && text[unit] != L'\r' && text[unit] != L'\n') {
                // A surrogate pair is two units but one character. Both counts are needed: the
                // meta data gives offsets in units, while the engine's rectangle call takes
                // characters. The letter a, an emoji and the letter b are four units and three
                // characters.
                const bool pair = text[unit] >= 0xD800 && text[unit] <= 0xDBFF && unit + 1 < text.size();
                unit += pair ? 2 : 1;
                ++character;
            }
            const size_t lineEnd = unit;
            const int charEnd = character;
            // A run of line breaks is passed over at once, each one counted in both units and
            // characters so that the next line's two starts stay in step.
            while (unit < text.size() && (text[unit] == L'\r' || text[unit] == L'\n')) {
                ++unit;
                ++character;
            }
            if (lineEnd == lineStart)
                continue;
            // The count call also works out the rectangles that FPDFText_GetRect then hands out by
            // index, so it has to come first for each line.
            const int rects = FPDFText_CountRects(textPage, charStart, charEnd - charStart);
            double left = 0, top = 0, right = 0, bottom = 0;
            bool any = false;
            for (int r = 0; r < rects; ++r) {
                double l, t, rr, b;
                if (!FPDFText_GetRect(textPage, r, &l, &t, &rr, &b))
                    continue;
                // Joins the line's rectangles into one that holds them all. Page space has y up,
                // so the top is the largest value and the bottom the smallest.
                if (!any)
                    left = l, top = t, right = rr, bottom = b, any = true;
                else
                    left = std::min(left, l), right = std::max(right, rr), top = std::max(top, t),
                    bottom = std::min(bottom, b);
            }
            if (!any)
                continue;
            double view[4];
            ToView(left - box.left, bottom - box.bottom, right - box.left, top - box.bottom, size.width, size.height,
                   rotation, view);
            // Offset and length are in UTF-16 units from the start of this page's text, not of the
            // whole document; the page offsets written by ReadPdfText bridge the two.
            block += "<f o='" + std::to_string(lineStart) + "' l='" + std::to_string(lineEnd - lineStart) + "' r='" +
                     Number(view[0]) + "+" + Number(view[1]) + "+" + Number(view[2]) + "+" + Number(view[3]) + "'/>";
        }
        block += "</pg>\n";
    }
    if (textPage)
        FPDFText_ClosePage(textPage);
    FPDF_ClosePage(page);
}
} // namespace
#endif

bool IsPdfName(const std::wstring& name)
{
    // The length test keeps the substr below in range; a name that is just the four characters of
    // the extension passes.
    if (name.size() < 4)
        return false;
    const std::wstring tail = name.substr(name.size() - 4);
    return tail[0] == L'.' && std::towlower(tail[1]) == L'p' && std::towlower(tail[2]) == L'd' &&
           std::towlower(tail[3]) == L'f';
}

#ifndef SEEKWELL_WITH_PDF
bool ReadPdfText(const std::wstring&, std::wstring*, std::string*)
{
    return false;
}
#else
bool ReadPdfText(const std::wstring& path, std::wstring* text, std::string* meta)
{
    StartEngine();
    // No password is given, so a document that needs one to open fails here like a damaged one.
    FPDF_DOCUMENT document = FPDF_LoadDocument(Utf8(path).c_str(), nullptr);
    if (!document)
        return false;
    std::wstring all;
    std::string offsets = "<pageoffset>", blocks;
    const int pages = FPDF_GetPageCount(document);
    std::wstring pageText;
    std::string block;
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            all += L"\r\n";
        // Taken after the line break is added, so it points at the page's first unit: after a
        // first page of 10 units the second begins at 12. A page without text gets an offset too,
        // which keeps the list parallel to the page numbers.
        offsets += (i > 0 ? " " : "") + std::to_string(all.size());
        ReadPage(document, i, pageText, block);
        all += pageText;
        blocks += block;
    }
    offsets += "</pageoffset>\n";
    FPDF_CloseDocument(document);
    // Either output may be null: GetPdfMetaDataFile wants only the meta data, LoadPdfText only the
    // text.
    if (text)
        text->swap(all);
    if (meta)
        *meta = "pdfmeta\n" + offsets + blocks;
    return true;
}
#endif

void PdfTextToBytes(const std::wstring& text, std::vector<uint8_t>& bytes)
{
    // Little-endian, low byte first: the letter A (0x0041) is stored as 41 00 after the mark FF
    // FE. ReadKeptText undoes exactly this layout.
    bytes.resize(2 + text.size() * 2);
    bytes[0] = 0xFF;
    bytes[1] = 0xFE;
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 + 2 * i] = uint8_t(text[i] & 0xFF);
        bytes[3 + 2 * i] = uint8_t(text[i] >> 8);
    }
}

namespace {
std::mutex g_metaLock;
// Built at first use, which the language guards against races. Fetching the reference needs no
// lock; reading or changing the map does.
std::map<std::wstring, std::wstring>& MetaFiles()
{
    static std::map<std::wstring, std::wstring> files;
    return files;
}
// The text the search read from each PDF with meta data, as UTF-16 with its byte-order mark: a result's hits
// are found in it again without reading every page of the PDF a second time.
std::map<std::wstring, std::wstring>& TextFiles()
{
    static std::map<std::wstring, std::wstring> files;
    return files;
}

std::wstring NewTempName()
{
    std::wstring folder;
    if (FAILED(RIVULET::GetVTLTempPath(folder)))
        return std::wstring();
    GUID guid;
    if (FAILED(CoCreateGuid(&guid)))
        return std::wstring();
    // A GUID prints as 32 hex digits, so 40 characters leave room for the terminator.
    wchar_t name[40];
    std::swprintf(name, 40, L"%08lX%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X", guid.Data1, guid.Data2, guid.Data3,
                  guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
    return folder + L"\\Vnt_" + name + L".tmp";
}

HRESULT WriteNewFile(const std::wstring& path, const void* bytes, size_t size)
{
    // WriteFile takes its length as a DWORD; a larger size would be cut by the cast below.
    if (size > MAXDWORD)
        return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    // CREATE_NEW fails on an existing name instead of overwriting it, and the share mode of zero
    // keeps others out until the file is complete and closed.
    HANDLE h = CreateFileW(RIVULET::MakeLongPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return HRESULT_FROM_WIN32(GetLastError());
    DWORD written = 0;
    const BOOL ok = WriteFile(h, bytes, DWORD(size), &written, nullptr);
    // Read before CloseHandle, which may replace the thread's last error.
    const DWORD error = GetLastError();
    CloseHandle(h);
    // A write that succeeds but is short counts as a full disk. In both cases the partial file is
    // removed, so no path to it can be kept.
    if (!ok || written != size) {
        DeleteFileW(RIVULET::MakeLongPath(path).c_str());
        return ok ? HRESULT_FROM_WIN32(ERROR_DISK_FULL) : HRESULT_FROM_WIN32(error);
    }
    return S_OK;
}

// Writes a new temporary file for the PDF and keeps it in files in place of the PDF's earlier one.
HRESULT KeepNewFile(std::map<std::wstring, std::wstring>& files, const std::wstring& pdfPath, const void* bytes,
                    size_t size, std::wstring* kept)
{
    const std::wstring path = NewTempName();
    if (path.empty())
        return E_FAIL;
    HRESULT hr = WriteNewFile(path, bytes, size);
    // The map is still untouched here, so a failed write leaves the PDF's earlier file in use.
    if (FAILED(hr))
        return hr;
    std::wstring earlier;
    {
        // Only the exchange of paths runs under the lock; the writing before it and the deletion
        // after it happen outside, so other threads do not wait for the disk.
        std::lock_guard<std::mutex> hold(g_metaLock);
        std::wstring& held = files[pdfPath];
        earlier.swap(held);
        held = path;
    }
    // The file of an earlier search of the same PDF is no one's any more.
    if (!earlier.empty())
        DeleteFileW(RIVULET::MakeLongPath(earlier).c_str());
    if (kept)
        *kept = path;
    return S_OK;
}

// The text kept for the PDF, when its file is still whole.
bool ReadKeptText(const std::wstring& pdfPath, std::wstring* text)
{
    // The path is copied out and the file read without the lock. Should another thread replace and
    // delete the file meanwhile, the read fails and the caller goes back to the PDF.
    std::wstring path;
    {
        std::lock_guard<std::mutex> hold(g_metaLock);
        auto at = TextFiles().find(pdfPath);
        if (at == TextFiles().end())
            return false;
        path = at->second;
    }
    std::string bytes;
    // S_FALSE: longer than the limit.
    if (RIVULET::ReadFileBytes(path, &bytes, MAXDWORD - 1) != S_OK || bytes.size() < 2 || bytes.size() % 2 != 0 ||
        static_cast<uint8_t>(bytes[0]) != 0xFF || static_cast<uint8_t>(bytes[1]) != 0xFE)
        return false;
    text->resize((bytes.size() - 2) / 2);
    for (size_t i = 0; i < text->size(); ++i)
        (*text)[i] = wchar_t(static_cast<uint8_t>(bytes[2 + 2 * i]) | (static_cast<uint8_t>(bytes[3 + 2 * i]) << 8));
    return true;
}
} // namespace

HRESULT WritePdfMetaData(const std::wstring& pdfPath, const std::string& meta, std::wstring* metaPath)
{
    return KeepNewFile(MetaFiles(), pdfPath, meta.data(), meta.size(), metaPath);
}

bool MatchPdfFile(const CSearchExpression& expression, const std::wstring& path, ByteMatch& match,
                  const std::atomic<bool>* cancel)
{
    std::wstring text;
    std::string meta;
    // False means only that the PDF could not be read. A PDF that was read but does not match
    // returns true with match.matched unset.
    if (!ReadPdfText(path, &text, &meta))
        return false;
    std::vector<uint8_t> bytes;
    PdfTextToBytes(text, bytes);
    match = expression.MatchBytes(bytes.data(), bytes.size(), cancel);
    // A cancelled search keeps nothing, and the text is kept only once its meta data is.
    if (match.matched && !(cancel && cancel->load()) && SUCCEEDED(WritePdfMetaData(path, meta, nullptr)))
        KeepNewFile(TextFiles(), path, bytes.data(), bytes.size(), nullptr);
    return true;
}

HRESULT GetPdfMetaDataFile(const std::wstring& pdfPath, std::wstring* metaPath)
{
    if (!metaPath)
        return E_POINTER;
    {
        // The entry alone is not enough: the temporary file may have been removed from outside, so
        // it must still exist to be handed out.
        std::lock_guard<std::mutex> hold(g_metaLock);
        auto at = MetaFiles().find(pdfPath);
        if (at != MetaFiles().end() &&
            GetFileAttributesW(RIVULET::MakeLongPath(at->second).c_str()) != INVALID_FILE_ATTRIBUTES) {
            *metaPath = at->second;
            return S_OK;
        }
    }
    // No kept file, so the PDF is read again, for its meta data only, and the new file takes the
    // entry's place.
    std::string meta;
    if (!ReadPdfText(pdfPath, nullptr, &meta))
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    return WritePdfMetaData(pdfPath, meta, metaPath);
}

void DeletePdfMetaDataFiles()
{
    // The maps are emptied in one step under the lock and the files deleted afterwards, so a
    // search that ends meanwhile adds its files to the fresh maps.
    std::map<std::wstring, std::wstring> files, texts;
    {
        std::lock_guard<std::mutex> hold(g_metaLock);
        files.swap(MetaFiles());
        texts.swap(TextFiles());
    }
    for (const auto* kept : {&files, &texts})
        for (const auto& f : *kept)
            DeleteFileW(RIVULET::MakeLongPath(f.second).c_str());
}

HRESULT LoadPdfText(const std::wstring& path, CString* text)
{
    if (!text)
        return E_POINTER;
    // The kept text comes first because the hits were found in it; the engine is asked only when
    // that file is missing or not whole.
    std::wstring read;
    if (!ReadKeptText(path, &read) && !ReadPdfText(path, &read, nullptr))
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    *text = CString(read.c_str(), int(read.size()));
    return S_OK;
}

} // namespace SEEKWELL

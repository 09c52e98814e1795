#pragma once
// The text of a PDF as the search reads it, through the PDF engine, and the meta-data text that places
// that text on the pages.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace SEEKWELL {

// True for a name that ends in ".pdf" (any case).
bool IsPdfName(const std::wstring& name);

// Each page's text in page order, a line break between pages, and the meta data: the "pdfmeta" marker,
// the page-offset block (where each page's text begins) and one page block per page with text, one "f"
// element per line of text with its offset from the page's start, its length and its rectangle (left, top,
// right, bottom in points from the displayed page's top-left corner). False when the engine cannot open the
// file; meta may be null.
bool ReadPdfText(const std::wstring& path, std::wstring* text, std::string* meta);

class CSearchExpression;
struct ByteMatch;
// Matches a PDF's text and, when it matches, writes its meta data for the result; false when the engine
// cannot read the file (it is then searched as any file).
bool MatchPdfFile(const CSearchExpression& expression, const std::wstring& path, ByteMatch& match,
                  const std::atomic<bool>* cancel);

// The text as the bytes the contents search matches: UTF-16 with its byte-order mark.
void PdfTextToBytes(const std::wstring& text, std::vector<uint8_t>& bytes);

} // namespace SEEKWELL

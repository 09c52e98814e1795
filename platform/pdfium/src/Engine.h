// The handles behind the FPDF_* functions, over poppler's document, page and text objects.
#pragma once

#include "fpdfview.h"
#include "fpdf_text.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class PDFDoc;
class Page;
class SplashOutputDev;

namespace pdfium_layer {

// Sets the calling thread's last error; loads on other threads keep their own.
void SetLoadError(unsigned long code);

// One character of a text page, in page space (y up, before rotation).
struct TextChar {
    unsigned int unicode;
    bool generated;  // a space or line break that the layout implies, with no box of its own
    int line;        // characters of one line share this number
    double left, bottom, right, top;
};

}  // namespace pdfium_layer

struct fpdf_document_t__ {
    std::unique_ptr<PDFDoc> doc;
    // Splash's font engine and caches live as long as the document: rendering reuses them.
    std::unique_ptr<SplashOutputDev> renderer;
    // Callers use a document from one thread at a time; this keeps a stray overlap from corrupting it.
    std::mutex lock;
    // Every page's displayed size, read from the page tree at the first size asked for; empty when poppler's
    // own pages give them.
    bool sizesRead = false;
    std::vector<std::pair<double, double>> sizes;
};

struct fpdf_page_t__ {
    fpdf_document_t__* owner;
    Page* page;    // owned by the document
    int number;    // poppler's one-based page number
    int rotation;  // quarter turns clockwise
    double width;  // displayed size in points, after rotation
    double height;
};

struct fpdf_textpage_t__ {
    fpdf_page_t__* page;
    std::vector<pdfium_layer::TextChar> chars;
    // Results of the last FPDFText_CountRects, in page space.
    struct Rect {
        double left, top, right, bottom;
    };
    std::vector<Rect> rects;
};

struct fpdf_schhandle_t__ {
    struct Match {
        int start;
        int count;
    };
    std::vector<Match> matches;  // in page order
    int gap;                     // index of the first match at or after the start index
    bool fromEnd;                // started at -1, the end of the page
    int current;                 // index of the current match, -1 before the first step
};

struct fpdf_bitmap_t__ {
    int width;
    int height;
    int format;
    int stride;
    unsigned char* buffer;
    bool owned;
};

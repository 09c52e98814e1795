// Library start, documents and pages over poppler.
#define FPDF_IMPLEMENTATION
#include "Engine.h"
#include "fpdf_edit.h"

#include <windows.h>

#include <poppler/Error.h>
#include <poppler/GlobalParams.h>
#include <poppler/Page.h>
#include <poppler/PDFDoc.h>
#include <poppler/SplashOutputDev.h>
#include <poppler/Stream.h>
#include <poppler/XRef.h>
#include <goo/GooString.h>
#include <goo/gmem.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace pdfium_layer {
namespace {

thread_local unsigned long t_lastError = FPDF_ERR_SUCCESS;
std::mutex g_libraryLock;
int g_libraryUsers = 0;

// Poppler reports every oddity of a damaged file on stderr; the caller sees the outcome instead.
void QuietErrors(ErrorCategory, Goffset, const char*) {}

std::wstring Utf8ToWide(const char* s) {
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s, -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s, -1, &w[0], n);
    w.resize(static_cast<size_t>(n - 1));
    return w;
}

// A security handler other than the standard password one, or a standard one of a revision that
// cannot be read, is a scheme the engine does not support rather than a wrong password.
bool UnsupportedSecurity(PDFDoc& doc) {
    XRef* xref = doc.getXRef();
    if (!xref) return false;
    Object encrypt = xref->getTrailerDict()->dictLookup("Encrypt");
    if (!encrypt.isDict()) return false;
    Object filter = encrypt.dictLookup("Filter");
    if (!filter.isName("Standard")) return true;
    Object v = encrypt.dictLookup("V");
    Object r = encrypt.dictLookup("R");
    int version = v.isInt() ? v.getInt() : 0;
    int revision = r.isInt() ? r.getInt() : 0;
    bool knownVersion = version == 0 || version == 1 || version == 2 || version == 4 || version == 5;
    bool knownRevision = revision >= 2 && revision <= 6;
    return !knownVersion || !knownRevision;
}

unsigned long LoadError(PDFDoc& doc) {
    switch (doc.getErrorCode()) {
    case errOpenFile:
    case errFileIO:
        return FPDF_ERR_FILE;
    case errEncrypted:
        return UnsupportedSecurity(doc) ? FPDF_ERR_SECURITY : FPDF_ERR_PASSWORD;
    case errDamaged:
    case errBadCatalog:
        return FPDF_ERR_FORMAT;
    default:
        return FPDF_ERR_UNKNOWN;
    }
}

// Files up to this size are read whole and parsed from memory: poppler reads a file 256 bytes at a time, so
// opening a document and walking its page tree cost hundreds of reads. The document then holds no handle of
// the file.
const LONGLONG kReadWholeLimit = 16LL << 20;

// The whole file in memory, as a stream the document owns; null when it is larger than the limit or cannot
// be read (the document then reads the file itself, and reports its own error).
BaseStream* ReadWhole(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    LARGE_INTEGER size;
    char* bytes = nullptr;
    DWORD read = 0;
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= kReadWholeLimit) {
        bytes = static_cast<char*>(gmalloc_checkoverflow(static_cast<size_t>(size.QuadPart)));
        if (bytes && (!ReadFile(file, bytes, static_cast<DWORD>(size.QuadPart), &read, nullptr) ||
                      read != static_cast<DWORD>(size.QuadPart))) {
            gfree(bytes);
            bytes = nullptr;
        }
    }
    CloseHandle(file);
    if (!bytes) return nullptr;
    return new AutoFreeMemStream(bytes, 0, static_cast<Goffset>(read), Object(objNull));
}

// Displayed size of a page: its visible box, sides swapped by a quarter or three-quarter turn.
void DisplayedSize(const PDFRectangle& crop, int rotate, double* width, double* height) {
    double w = crop.x2 - crop.x1, h = crop.y2 - crop.y1;
    if (rotate == 90 || rotate == 270) std::swap(w, h);
    *width = w;
    *height = h;
}

void DisplayedSize(Page* page, double* width, double* height) {
    DisplayedSize(*page->getCropBox(), page->getRotate(), width, height);
}

// The boxes and turn a page takes from its page-tree nodes and its own dictionary, as poppler's PageAttrs reads
// them: a node's values pass to its kids, a missing media box is letter size, a missing crop box is the media box.
struct PageBoxes {
    PDFRectangle media{0, 0, 612, 792};
    PDFRectangle crop{0, 0, 0, 0};
    bool haveCrop = false;
    int rotate = 0;
};

// Four numbers, not all zero, put in order.
bool ReadBox(Dict* dict, const char* key, PDFRectangle* box) {
    Object array = dict->lookup(key);
    if (!array.isArray() || array.arrayGetLength() != 4) return false;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        Object number = array.arrayGet(i);
        if (!number.isNum()) return false;
        v[i] = number.getNum();
    }
    if (v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0) return false;
    *box = PDFRectangle(std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3]));
    return true;
}

PageBoxes Inherit(const PageBoxes& from, Dict* dict) {
    PageBoxes boxes = from;
    PDFRectangle media;
    if (ReadBox(dict, "MediaBox", &media)) boxes.media = media;
    if (ReadBox(dict, "CropBox", &boxes.crop)) boxes.haveCrop = true;
    if (!boxes.haveCrop) boxes.crop = boxes.media;
    if (dict->is("Page")) {
        if (boxes.crop.x2 - boxes.crop.x1 > boxes.media.x2 - boxes.media.x1) {
            boxes.crop.x1 = boxes.media.x1;
            boxes.crop.x2 = boxes.media.x2;
        }
        if (boxes.crop.y2 - boxes.crop.y1 > boxes.media.y2 - boxes.media.y1) {
            boxes.crop.y1 = boxes.media.y1;
            boxes.crop.y2 = boxes.media.y2;
        }
    }
    Object rotate = dict->lookup("Rotate");
    if (rotate.isInt()) boxes.rotate = rotate.getInt();
    while (boxes.rotate < 0) boxes.rotate += 360;
    while (boxes.rotate >= 360) boxes.rotate -= 360;
    return boxes;
}

// The displayed size of every page, read from the page tree alone. Poppler makes a Page object for each page to
// give its size, and that reads the page's resources, metadata and more: most of opening a long document. Only
// a tree that poppler walks to the same pages is read here; anything else (a linearized file, a broken tree, a
// page poppler refuses, a page count that differs) answers false and the sizes come from poppler's pages.
bool ReadPageSizes(PDFDoc& doc, std::vector<std::pair<double, double>>& sizes) {
    sizes.clear();
    const int count = doc.getNumPages();
    XRef* xref = doc.getXRef();
    if (count <= 0 || !xref || doc.isLinearized()) return false;
    Object catalog = xref->getCatalog();
    if (!catalog.isDict()) return false;
    const Object& rootRef = catalog.dictLookupNF("Pages");
    if (!rootRef.isRef()) return false;
    Object root = catalog.dictLookup("Pages");
    if (!root.isDict()) return false;
    struct Node {
        Ref ref;
        PageBoxes boxes;
        Object kids;
        int next;
    };
    std::vector<Node> path;
    path.push_back(Node{rootRef.getRef(), Inherit(PageBoxes(), root.getDict()), root.dictLookup("Kids"), 0});
    sizes.reserve(static_cast<size_t>(count));
    while (!path.empty()) {
        Node& node = path.back();
        if (!node.kids.isArray()) return false;
        if (node.next >= node.kids.arrayGetLength()) {
            path.pop_back();
            continue;
        }
        const int at = node.next++;
        const Object& kidRef = node.kids.arrayGetNF(at);
        if (!kidRef.isRef()) return false;
        bool loop = false;
        for (const Node& above : path) loop = loop || above.ref.num == kidRef.getRefNum();
        if (loop) continue;
        Object kid = node.kids.arrayGet(at);
        if (!kid.isDict()) continue;
        if (kid.isDict("Page") || !kid.getDict()->hasKey("Kids")) {
            // The kinds of annotations and contents that poppler takes a page with.
            const Object& annots = kid.dictLookupNF("Annots");
            const Object& contents = kid.dictLookupNF("Contents");
            if (!(annots.isRef() || annots.isArray() || annots.isNull()) ||
                !(contents.isRef() || contents.isArray() || contents.isNull()))
                return false;
            if (sizes.size() >= static_cast<size_t>(count)) return false;
            PageBoxes boxes = Inherit(node.boxes, kid.getDict());
            boxes.crop.clipTo(&boxes.media);
            double w, h;
            DisplayedSize(boxes.crop, boxes.rotate, &w, &h);
            sizes.emplace_back(w, h);
            continue;
        }
        PageBoxes boxes = Inherit(node.boxes, kid.getDict());
        Object kids = kid.dictLookup("Kids");
        path.push_back(Node{kidRef.getRef(), boxes, std::move(kids), 0});
    }
    if (sizes.size() == static_cast<size_t>(count)) return true;
    sizes.clear();
    return false;
}

}  // namespace

void SetLoadError(unsigned long code) { t_lastError = code; }

}  // namespace pdfium_layer

using namespace pdfium_layer;

extern "C" {

FPDF_EXPORT void FPDF_CALLCONV FPDF_InitLibraryWithConfig(const FPDF_LIBRARY_CONFIG* config) {
    std::lock_guard<std::mutex> hold(g_libraryLock);
    if (g_libraryUsers++ > 0) return;
    // Fonts that a document names without embedding them are looked up in the system's font folder
    // on first need.
    globalParams = std::make_unique<GlobalParams>();
    // Version 2's other fields (font folders of the caller's, a script engine) have nothing to set here.
    (void)config;
    setErrorCallback(&QuietErrors);
}

FPDF_EXPORT void FPDF_CALLCONV FPDF_DestroyLibrary(void) {
    std::lock_guard<std::mutex> hold(g_libraryLock);
    if (g_libraryUsers == 0 || --g_libraryUsers > 0) return;
    globalParams.reset();
}

FPDF_EXPORT unsigned long FPDF_CALLCONV FPDF_GetLastError(void) { return t_lastError; }

FPDF_EXPORT FPDF_DOCUMENT FPDF_CALLCONV FPDF_LoadDocument(FPDF_STRING file_path, FPDF_BYTESTRING password) {
    if (!globalParams || !file_path) {
        SetLoadError(globalParams ? FPDF_ERR_FILE : FPDF_ERR_UNKNOWN);
        return nullptr;
    }
    std::wstring path = Utf8ToWide(file_path);
    if (path.empty()) {
        SetLoadError(FPDF_ERR_FILE);
        return nullptr;
    }
    std::optional<GooString> secret;
    if (password && *password) secret = GooString(password);
    // The one password opens the document as its owner or as a user.
    BaseStream* whole = ReadWhole(path);
    auto doc = whole ? std::make_unique<PDFDoc>(whole, secret, secret)
                     : std::make_unique<PDFDoc>(&path[0], static_cast<int>(path.size()), secret, secret);
    if (!doc->isOk()) {
        SetLoadError(LoadError(*doc));
        return nullptr;
    }
    auto* handle = new fpdf_document_t__;
    handle->doc = std::move(doc);
    SetLoadError(FPDF_ERR_SUCCESS);
    return handle;
}

FPDF_EXPORT void FPDF_CALLCONV FPDF_CloseDocument(FPDF_DOCUMENT document) { delete document; }

FPDF_EXPORT int FPDF_CALLCONV FPDF_GetPageCount(FPDF_DOCUMENT document) {
    if (!document) return 0;
    std::lock_guard<std::mutex> hold(document->lock);
    return document->doc->getNumPages();
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_GetPageSizeByIndexF(FPDF_DOCUMENT document, int page_index, FS_SIZEF* size) {
    if (!document || !size) return 0;
    std::lock_guard<std::mutex> hold(document->lock);
    if (page_index < 0 || page_index >= document->doc->getNumPages()) return 0;
    if (!document->sizesRead) {
        document->sizesRead = true;
        ReadPageSizes(*document->doc, document->sizes);
    }
    double w, h;
    if (static_cast<size_t>(page_index) < document->sizes.size()) {
        w = document->sizes[static_cast<size_t>(page_index)].first;
        h = document->sizes[static_cast<size_t>(page_index)].second;
    } else {
        Page* page = document->doc->getPage(page_index + 1);
        if (!page) return 0;
        DisplayedSize(page, &w, &h);
    }
    size->width = static_cast<float>(w);
    size->height = static_cast<float>(h);
    return 1;
}

FPDF_EXPORT FPDF_PAGE FPDF_CALLCONV FPDF_LoadPage(FPDF_DOCUMENT document, int page_index) {
    if (!document) return nullptr;
    std::lock_guard<std::mutex> hold(document->lock);
    if (page_index < 0 || page_index >= document->doc->getNumPages()) return nullptr;
    Page* page = document->doc->getPage(page_index + 1);
    if (!page || !page->isOk()) return nullptr;
    auto* handle = new fpdf_page_t__;
    handle->owner = document;
    handle->page = page;
    handle->number = page_index + 1;
    handle->rotation = (page->getRotate() / 90) & 3;
    DisplayedSize(page, &handle->width, &handle->height);
    return handle;
}

FPDF_EXPORT void FPDF_CALLCONV FPDF_ClosePage(FPDF_PAGE page) { delete page; }

FPDF_EXPORT int FPDF_CALLCONV FPDFPage_GetRotation(FPDF_PAGE page) { return page ? page->rotation : -1; }

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_GetPageBoundingBox(FPDF_PAGE page, FS_RECTF* rect) {
    if (!page || !rect) return 0;
    const PDFRectangle* box = page->page->getCropBox();
    rect->left = static_cast<float>(std::min(box->x1, box->x2));
    rect->right = static_cast<float>(std::max(box->x1, box->x2));
    rect->bottom = static_cast<float>(std::min(box->y1, box->y2));
    rect->top = static_cast<float>(std::max(box->y1, box->y2));
    return 1;
}

}  // extern "C"

// The PDF engine's core interface: library start and shut-down, documents, pages, bitmaps and rendering.
#ifndef PUBLIC_FPDFVIEW_H_
#define PUBLIC_FPDFVIEW_H_

#include <stddef.h>

#if defined(_WIN32)
#if defined(FPDF_IMPLEMENTATION)
#define FPDF_EXPORT __declspec(dllexport)
#else
#define FPDF_EXPORT __declspec(dllimport)
#endif
#define FPDF_CALLCONV __stdcall
#else
#define FPDF_EXPORT __attribute__((visibility("default")))
#define FPDF_CALLCONV
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Opaque handles.
typedef struct fpdf_document_t__* FPDF_DOCUMENT;
typedef struct fpdf_page_t__* FPDF_PAGE;
typedef struct fpdf_textpage_t__* FPDF_TEXTPAGE;
typedef struct fpdf_schhandle_t__* FPDF_SCHHANDLE;
typedef struct fpdf_bitmap_t__* FPDF_BITMAP;

typedef int FPDF_BOOL;
typedef int FPDF_RESULT;
typedef unsigned long FPDF_DWORD;
typedef float FS_FLOAT;
// A UTF-16LE string ending in a zero code unit.
typedef const unsigned short* FPDF_WIDESTRING;
typedef const char* FPDF_BYTESTRING;
// A UTF-8 string ending in a zero byte.
typedef const char* FPDF_STRING;

typedef struct _FS_MATRIX_ {
    float a;
    float b;
    float c;
    float d;
    float e;
    float f;
} FS_MATRIX;

// A rectangle; in page space top is the larger y, in device space the smaller.
typedef struct _FS_RECTF_ {
    float left;
    float top;
    float right;
    float bottom;
} * FS_LPRECTF, FS_RECTF;
typedef const FS_RECTF* FS_LPCRECTF;

typedef struct FS_SIZEF_ {
    float width;
    float height;
} * FS_LPSIZEF, FS_SIZEF;
typedef const FS_SIZEF* FS_LPCSIZEF;

typedef struct FS_POINTF_ {
    float x;
    float y;
} * FS_LPPOINTF, FS_POINTF;

typedef struct FPDF_LIBRARY_CONFIG_ {
    // 2 or more; fields below are read only when the version has them.
    int version;
    const char** m_pUserFontPaths;
    void* m_pIsolate;
    unsigned int m_v8EmbedderSlot;
    // Version 3.
    void* m_pPlatform;
    // Version 4.
    int m_RendererType;
} FPDF_LIBRARY_CONFIG;

FPDF_EXPORT void FPDF_CALLCONV FPDF_InitLibraryWithConfig(const FPDF_LIBRARY_CONFIG* config);
FPDF_EXPORT void FPDF_CALLCONV FPDF_DestroyLibrary(void);

// Error codes of FPDF_GetLastError.
#define FPDF_ERR_SUCCESS 0   // no error
#define FPDF_ERR_UNKNOWN 1   // unknown error
#define FPDF_ERR_FILE 2      // file not found or could not be opened
#define FPDF_ERR_FORMAT 3    // not a PDF, or damaged beyond repair
#define FPDF_ERR_PASSWORD 4  // password required or wrong
#define FPDF_ERR_SECURITY 5  // unsupported security scheme
#define FPDF_ERR_PAGE 6      // page not found or content error

// path: UTF-8 file name. password: NULL or "" for none; tried as the user and as the owner password.
FPDF_EXPORT FPDF_DOCUMENT FPDF_CALLCONV FPDF_LoadDocument(FPDF_STRING file_path, FPDF_BYTESTRING password);
// The error of the last failed load on the calling thread.
FPDF_EXPORT unsigned long FPDF_CALLCONV FPDF_GetLastError(void);
FPDF_EXPORT void FPDF_CALLCONV FPDF_CloseDocument(FPDF_DOCUMENT document);
FPDF_EXPORT int FPDF_CALLCONV FPDF_GetPageCount(FPDF_DOCUMENT document);

// Size of a page in points as displayed, that is after its rotation.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_GetPageSizeByIndexF(FPDF_DOCUMENT document, int page_index, FS_SIZEF* size);

FPDF_EXPORT FPDF_PAGE FPDF_CALLCONV FPDF_LoadPage(FPDF_DOCUMENT document, int page_index);
FPDF_EXPORT void FPDF_CALLCONV FPDF_ClosePage(FPDF_PAGE page);
// The page's visible box (its crop box within its media box) in page space, before rotation.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_GetPageBoundingBox(FPDF_PAGE page, FS_RECTF* rect);

// Render flags.
#define FPDF_ANNOT 0x01      // draw annotations' appearances
#define FPDF_LCD_TEXT 0x02   // text tuned for LCD screens
#define FPDF_NO_CATCH 0x100  // let faults propagate instead of being caught
#define FPDF_PRINTING 0x800  // render for printing: annotations as they print

// Bitmap formats.
#define FPDFBitmap_Unknown 0
#define FPDFBitmap_Gray 1  // 8 bits per pixel
#define FPDFBitmap_BGR 2   // 3 bytes per pixel, blue first
#define FPDFBitmap_BGRx 3  // 4 bytes per pixel, blue first, fourth byte unused
#define FPDFBitmap_BGRA 4  // 4 bytes per pixel, blue first, alpha last

// first_scan: the caller's pixel memory (kept by the caller, must outlive the bitmap), or NULL for memory
// of the bitmap's own. stride: bytes per row, 0 for the format's natural one.
FPDF_EXPORT FPDF_BITMAP FPDF_CALLCONV FPDFBitmap_CreateEx(int width, int height, int format, void* first_scan,
                                                          int stride);
// color: 0xAARRGGBB.
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFBitmap_FillRect(FPDF_BITMAP bitmap, int left, int top, int width, int height,
                                                        FPDF_DWORD color);
FPDF_EXPORT int FPDF_CALLCONV FPDFBitmap_GetWidth(FPDF_BITMAP bitmap);
FPDF_EXPORT int FPDF_CALLCONV FPDFBitmap_GetHeight(FPDF_BITMAP bitmap);
FPDF_EXPORT void FPDF_CALLCONV FPDFBitmap_Destroy(FPDF_BITMAP bitmap);

// Renders the page over the bitmap's contents. The matrix maps the displayed page (points, origin at its
// top-left corner, after the page's rotation) to bitmap pixels; nothing outside clipping (bitmap pixels)
// is touched.
FPDF_EXPORT void FPDF_CALLCONV FPDF_RenderPageBitmapWithMatrix(FPDF_BITMAP bitmap, FPDF_PAGE page,
                                                               const FS_MATRIX* matrix, const FS_RECTF* clipping,
                                                               int flags);

#ifdef __cplusplus
}
#endif

#endif  // PUBLIC_FPDFVIEW_H_

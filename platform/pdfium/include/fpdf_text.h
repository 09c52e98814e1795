// Text of a page: characters, their boxes, and searching.
#ifndef PUBLIC_FPDF_TEXT_H_
#define PUBLIC_FPDF_TEXT_H_

#include "fpdfview.h"

#ifdef __cplusplus
extern "C" {
#endif

FPDF_EXPORT FPDF_TEXTPAGE FPDF_CALLCONV FPDFText_LoadPage(FPDF_PAGE page);
FPDF_EXPORT void FPDF_CALLCONV FPDFText_ClosePage(FPDF_TEXTPAGE text_page);

// Rectangles covering count characters from start_index (-1 for all to the end of the page): one per
// line run. Returns their number, -1 on bad arguments; FPDFText_GetRect reads them until the next call.
// Characters of the page's text, the line breaks and spaces its layout implies included.
FPDF_EXPORT int FPDF_CALLCONV FPDFText_CountChars(FPDF_TEXTPAGE text_page);
// Writes count characters from start_index as UTF-16 and a terminating zero into result, which holds at least
// count + 1 units (more for characters outside the basic plane); returns the units written, the zero included.
FPDF_EXPORT int FPDF_CALLCONV FPDFText_GetText(FPDF_TEXTPAGE text_page, int start_index, int count,
                                               unsigned short* result);

FPDF_EXPORT int FPDF_CALLCONV FPDFText_CountRects(FPDF_TEXTPAGE text_page, int start_index, int count);
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_GetRect(FPDF_TEXTPAGE text_page, int rect_index, double* left, double* top,
                                                     double* right, double* bottom);

// Search flags.
#define FPDF_MATCHCASE 0x00000001       // letters match only in the same case
#define FPDF_MATCHWHOLEWORD 0x00000002  // a match stands between word boundaries
#define FPDF_CONSECUTIVE 0x00000004     // the next match may start inside the previous one

// start_index: the character the search starts from; -1 for the end of the page (for FindPrev).
FPDF_EXPORT FPDF_SCHHANDLE FPDF_CALLCONV FPDFText_FindStart(FPDF_TEXTPAGE text_page, FPDF_WIDESTRING findwhat,
                                                            unsigned long flags, int start_index);
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_FindNext(FPDF_SCHHANDLE handle);
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_FindPrev(FPDF_SCHHANDLE handle);
// First character and number of characters of the current match.
FPDF_EXPORT int FPDF_CALLCONV FPDFText_GetSchResultIndex(FPDF_SCHHANDLE handle);
FPDF_EXPORT int FPDF_CALLCONV FPDFText_GetSchCount(FPDF_SCHHANDLE handle);
FPDF_EXPORT void FPDF_CALLCONV FPDFText_FindClose(FPDF_SCHHANDLE handle);

#ifdef __cplusplus
}
#endif

#endif  // PUBLIC_FPDF_TEXT_H_

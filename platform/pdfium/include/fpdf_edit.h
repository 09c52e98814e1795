// Page properties that PDF editing reads and sets.
#ifndef PUBLIC_FPDF_EDIT_H_
#define PUBLIC_FPDF_EDIT_H_

#include "fpdfview.h"

#ifdef __cplusplus
extern "C" {
#endif

// Quarter turns clockwise, 0 to 3.
FPDF_EXPORT int FPDF_CALLCONV FPDFPage_GetRotation(FPDF_PAGE page);

#ifdef __cplusplus
}
#endif

#endif  // PUBLIC_FPDF_EDIT_H_

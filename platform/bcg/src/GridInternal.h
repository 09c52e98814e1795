#pragma once
// Helpers shared by the grid's sources.
#include "BCGPInternal.h"
#include "BCGPGridCtrl.h"

namespace bcgp {
// The value of a cell as display text ("" for empty and null values, numbers in the user's format).
CString VariantToText(const VARIANT& var);
// Width of text in the DC's current font.
int TextWidth(HDC hdc, const CString& str);
}  // namespace bcgp

#pragma once
// Letter case and word characters of UTF-16 units, from Windows' own tables (the C runtime's only know ASCII).
namespace SEEKWELL {

wchar_t FoldChar(wchar_t c);
// Letters, digits and "_".
bool IsWordChar(wchar_t c);

} // namespace SEEKWELL

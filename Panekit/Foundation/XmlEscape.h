#pragma once
// Escaping that makes any text safe to place in generated XML or HTML.
#include <afx.h>
#include <cstddef>

// Escapes the text in place: characters below U+0020 become blanks; "&", "<", ">", "'" and the double quote
// become their entities ("&" first, so the entities made later are not escaped again); U+FFFE and U+FFFF
// become "?".
void EscapeXmlText(CString& text);
// The escaped copy of the text.
CString EscapeXmlString(CString text);

namespace XmlEscape {
// Number of characters that the escaped form of text[0, length) takes.
size_t EscapedLength(const wchar_t* text, size_t length);
// True when text[0, length) holds a character that escaping replaces one for one (a control character,
// U+FFFE or U+FFFF).
bool NeedsReplacement(const wchar_t* text, size_t length);
// Writes the escaped form of text[0, length) to out, which has room for EscapedLength characters.
void EscapeInto(const wchar_t* text, size_t length, wchar_t* out);
} // namespace XmlEscape

#pragma once
// Language texts that are format strings ("%d files in %s"): a translation is used only when it asks for the
// same arguments, in the same order and of the same kinds, as the built-in English text, so that no
// translation can make a Format read an argument that is not there.
#include <afx.h>
#include <string>
#include <vector>
#include "LibraryGlobals.h"

namespace PANEKIT {

// The conversions of a format string in order ("%-5d %ls %%" gives {"d", "ls"}); "*" for a width or precision
// taken from the arguments. A format that ends inside a conversion gives one "?" entry for it.
std::vector<std::wstring> FormatSpecifiers(const wchar_t* format);

// Language text number when its specifiers are those of english, else english (the text is logged once).
const wchar_t* GetLanguageFormat(int number, const wchar_t* english);

// Format with language text number, or with english when the translation's specifiers differ from it.
template <typename... Args>
CString FormatLanguageText(int number, const wchar_t* english, const Args&... args)
{
    CString text;
    text.Format(GetLanguageFormat(number, english), args...);
    return text;
}

} // namespace PANEKIT

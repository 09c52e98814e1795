#pragma once
// Path splitting and joining, and splitting a text at a separator string.
#include <afx.h>
#include <vector>

// Splits a path (trailing "\" removed first) at its last "\" into folder, file name and title (the name
// without its last extension); any output may be null. False, outputs unchanged, for a path without "\".
[[nodiscard]] bool SplitPath(CString path, CString* folder, CString* fileName, CString* title);
// The folder (trimmed of white space) and the name joined by one "\", without trailing "\"; the name alone
// when the folder is empty.
CString AppendToPath(const CString& folder, const CString& name);
// Appends the pieces of text between occurrences of the whole separator string to tokens. With honourQuotes,
// a separator between double quotes does not split, and the quotes are kept only with keepQuotes. Empty
// pieces are skipped with skipEmpty. Throws CCP_Exception 0x80040602 for an empty separator.
void TokenizeString(const CString& text, const CString& separator, std::vector<CString>& tokens, bool skipEmpty,
                    bool honourQuotes, bool keepQuotes);

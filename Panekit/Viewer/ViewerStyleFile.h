#pragma once
// The viewer's style file "config\vtl_style.xml": file extensions mapped to languages, each language with its
// Scintilla lexer, keyword sets and lexer styles, applied to an editor through its direct requests.
#include <afx.h>
#include <cstdint>
#include <functional>
#include <string>
#include <tinyxml2.h>

// One editor request (message, wParam, lParam) -> result, as the editor's direct function takes it.
typedef std::function<intptr_t(unsigned int, uintptr_t, intptr_t)> CEditorRequest;

// The colours the style file's styles fall back on and the theme they are adapted to.
struct CStyleFileColors {
    COLORREF text;
    COLORREF back;
    bool dark;
};

const HRESULT E_PANEKIT_STYLE_XML = static_cast<HRESULT>(0x80040612);

// The text after the last "." in lower case when that "." follows the last "\"; otherwise empty.
void GetFileExtension(CString& extension, const CString& path);
void GetPathExtension(CString& extension, const CString& path);
// A file of the install folder (the folder of the library's module) by its relative path.
HRESULT GetInstallFilePath(const CString& relative, CString& path);

namespace VIEWER_STYLE {

// The relative path of the style file under the install folder.
extern const wchar_t* const STYLE_FILE_PATH;

// Applies the install folder's style file for the extension. Failures are logged, never shown; what was
// applied before a failure stays applied.
HRESULT LoadStyleFile(const CString& extension, const CEditorRequest& editor, const CStyleFileColors& colors);
// The same with a style file of the caller's.
HRESULT ApplyStyleFile(const std::wstring& path, const CString& extension, const CEditorRequest& editor,
                       const CStyleFileColors& colors);
// The language the document maps the extension to, or an empty text; failures are logged.
void LanguageFromExtension(CStringA& language, const CString& extension, const tinyxml2::XMLDocument& document);
// A colour of six hexadecimal digits, red first, as a COLORREF; 0 when the text does not start with a digit.
COLORREF ParseStyleColor(const char* text);
// A lexer of Lexilla (loaded from the install folder once) by name; null when Lexilla or the lexer is missing.
void* CreateNamedLexer(const char* name);

} // namespace VIEWER_STYLE

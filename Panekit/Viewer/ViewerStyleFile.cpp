/*
 * Turns a file extension into a series of editor requests, with the style file deciding which
 * ones. The extension picks a language name from the extension map, the name picks a language
 * element, and that element supplies the lexer, keyword sets and styles sent through the caller's
 * CEditorRequest. The lexer has to go first, because Scintilla hands keyword sets to the lexer the
 * document has at that moment. Failures travel as exceptions to the catch clauses of the public
 * functions, which log them and turn them into an HRESULT or an empty language. The state that
 * lasts between calls is Lexilla's factory function, loaded at most once.
 */
#include "ViewerStyleFile.h"
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <boost/make_shared.hpp>
#include <BCGCBProInc.h>
#include <ILexer.h>
#include <Lexilla.h>
#include <Scintilla.h>
#include "CharConv.h"
#include "shellfunc.h"
#include "ErrorReport.h"
#include "FileStreamFunc.h"
#include "Logging.h"
#include "Rivulet.h"

// Only a backslash counts as a folder separator. In "C:\a.b\readme" the last dot is at 4 and the
// last slash at 6, so the dot belongs to a folder and the result is empty. A name that ends in a
// dot gives an empty text too.
void GetFileExtension(CString& extension, const CString& path)
{
    int dot = path.ReverseFind(L'.');
    int slash = path.ReverseFind(L'\\');
    if (dot < 0 || dot < slash) {
        extension.Empty();
        return;
    }
    extension = path.Mid(dot + 1);
    extension.MakeLower();
}

void GetPathExtension(CString& extension, const CString& path)
{
    GetFileExtension(extension, path);
}

// The viewer's files beside the application, through the library's one install-folder helper.
HRESULT GetInstallFilePath(const CString& relative, CString& path)
{
    // The std::wstring arguments select the library's overload; passing the CStrings on would call
    // this same function again. On failure path keeps its old value.
    std::wstring full;
    HRESULT hr = ::GetInstallFilePath(std::wstring(static_cast<LPCWSTR>(relative)), &full);
    if (SUCCEEDED(hr))
        path = full.c_str();
    return hr;
}

namespace VIEWER_STYLE {

// The extern declaration in the header is what gives this constant external linkage; a const at
// namespace scope would otherwise be private to this source.
const wchar_t* const STYLE_FILE_PATH = L"config\\vtl_style.xml";

namespace {

void ThrowIfNull(const void* pointer, const wchar_t* context, int line)
{
    if (!pointer)
        ThrowIfFailed(E_FAIL, context, line);
}

// Half way to white, byte by byte: a lexer's dark text stays readable on a dark background.
COLORREF TowardsWhite(COLORREF colour)
{
    // The fraction is cut off: 0 becomes 127, 128 becomes 191 and 255 stays 255.
    auto mix = [](unsigned int c) { return static_cast<unsigned int>(std::min(c * 0.5 + 127.5, 255.0)); };
    return RGB(mix(GetRValue(colour)), mix(GetGValue(colour)), mix(GetBValue(colour)));
}

// Leaves colour alone when the attribute is absent or empty, so the caller sets its default before
// the call.
void ReadColour(const tinyxml2::XMLElement* element, const char* name, COLORREF& colour)
{
    const char* text = element->Attribute(name);
    if (text && *text)
        colour = ParseStyleColor(text);
}

// Returns null when no element has the name, which is an ordinary outcome, but throws when the
// surrounding structure is missing. The comparison is case-sensitive and the first match wins. The
// element belongs to the document and is valid only as long as that is.
const tinyxml2::XMLElement* FindLanguage(const tinyxml2::XMLDocument& document, const CStringA& language)
{
    const tinyxml2::XMLElement* root = document.FirstChildElement("CodeHighlighting");
    ThrowIfNull(root, L"Finding code highlighting", __LINE__);
    const tinyxml2::XMLElement* languages = root->FirstChildElement("Language");
    ThrowIfNull(languages, L"Finding languages", __LINE__);
    for (const tinyxml2::XMLElement* element = languages->FirstChildElement("lang"); element;
         element = element->NextSiblingElement()) {
        // After the first "lang" the loop visits siblings of whatever name, which is why the log
        // line gives the element's name as well.
        const char* name = element->Attribute("name");
        if (!name) {
            CString line;
            line.Format(L"Style file: language element <%hs> on line %d has no name and was skipped", element->Name(),
                        element->GetLineNum());
            LogMessage(line);
            continue;
        }
        if (language == name)
            return element;
    }
    return nullptr;
}

} // namespace

// COLORREF keeps red in the low byte, so the outer bytes change places: "FF8000" is read as
// 0xFF8000 and returned as 0x0080FF, which is RGB(255, 128, 0). A text with a leading "#" does not
// scan and gives 0.
COLORREF ParseStyleColor(const char* text)
{
    unsigned int v = 0;
    if (!text || std::sscanf(text, "%06x", &v) != 1)
        v = 0;
    return static_cast<COLORREF>((v >> 16 & 0xFF) | (v & 0xFF00) | (v & 0xFF) << 16);
}

void* CreateNamedLexer(const char* name)
{
    static std::once_flag loaded;
    static Lexilla::CreateLexerFn createLexer = nullptr;
    // A failed load also completes the call_once, so it is not tried again and each later call
    // returns null.
    std::call_once(loaded, [] {
        CString path;
        if (FAILED(GetInstallFilePath(L"Lexilla.dll", path)))
            return;
        // Kept loaded: documents hold lexers made by it until the process ends.
        HMODULE module = LoadLibraryW(path);
        if (module)
            createLexer = reinterpret_cast<Lexilla::CreateLexerFn>(GetProcAddress(module, LEXILLA_CREATELEXER));
    });
    return createLexer ? createLexer(name) : nullptr;
}

// Takes the first map entry whose ext equals the extension, case included, so entries are matched
// against the lower-case text GetFileExtension makes. An entry without ext throws, which ends the
// lookup even if a later entry would have matched.
void LanguageFromExtension(CStringA& language, const CString& extension, const tinyxml2::XMLDocument& document)
{
    language.Empty();
    HRESULT hr = S_OK;
    try {
        CStringA narrow = ConvertToMultiByte(CP_ACP, extension);
        const tinyxml2::XMLElement* root = document.FirstChildElement("CodeHighlighting");
        ThrowIfNull(root, L"Finding code highlighting", __LINE__);
        const tinyxml2::XMLElement* map = root->FirstChildElement("ExtensionMap");
        ThrowIfNull(map, L"Finding extension map", __LINE__);
        for (const tinyxml2::XMLElement* element = map->FirstChildElement("map"); element;
             element = element->NextSiblingElement()) {
            const char* ext = element->Attribute("ext");
            ThrowIfNull(ext, L"Reading extension of mapping", __LINE__);
            if (narrow == ext) {
                const char* lang = element->Attribute("lang");
                language = lang ? lang : "";
                return;
            }
        }
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    (void)hr;
    // Reached when no entry matched or after a failure was caught; a match has already returned
    // from inside the try.
    language.Empty();
}

HRESULT ApplyStyleFile(const std::wstring& path, const CString& extension, const CEditorRequest& editor,
                       const CStyleFileColors& colors)
{
    HRESULT hr = S_OK;
    try {
        boost::shared_ptr<INTERNAL_IFC::IFileStream> stream;
        hr = RIVULET::OpenRead(path, 1, &stream);
        ThrowIfFailed(hr, L"Opening style file", __LINE__);
        std::string text;
        hr = ReadStreamToString(stream.get(), text);
        ThrowIfFailed(hr, L"Reading style file", __LINE__);
        // The text holds everything from here on, so the file need not stay open while the editor
        // is being set up.
        stream.reset();

        tinyxml2::XMLDocument document;
        // An empty file is a parse error for tinyxml2 and ends here as well.
        if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
            ThrowIfFailed(E_PANEKIT_STYLE_XML, L"Parsing style xml", __LINE__);

        CStringA language;
        LanguageFromExtension(language, extension, document);
        // An extension without a mapping is not an error: the editor keeps its present lexer and
        // styles, and the caller gets S_OK.
        if (language.IsEmpty())
            return S_OK;
        const tinyxml2::XMLElement* element = FindLanguage(document, language);
        if (!element)
            return S_OK;

        const char* lexer = element->Attribute("lexer");
        // Without a lexer attribute the language's own name serves as the lexer name.
        CStringA lexerName = lexer && *lexer ? CStringA(lexer) : language;
        // A named lexer is an object of Lexilla's that the document takes over.
        void* lexerObject = CreateNamedLexer(lexerName);
        // Checked before the request, so a missing lexer leaves the editor's current one in place.
        ThrowIfNull(lexerObject, L"Creating lexer", __LINE__);
        editor(SCI_SETILEXER, 0, reinterpret_cast<intptr_t>(lexerObject));

        for (const tinyxml2::XMLElement* keywords = element->FirstChildElement("keywords"); keywords;
             keywords = keywords->NextSiblingElement("keywords")) {
            int list = 0;
            // A keyword set without a usable number ends the whole call, whereas a style without
            // an id is merely skipped below.
            if (keywords->QueryIntAttribute("list", &list) != tinyxml2::XML_SUCCESS)
                ThrowIfFailed(E_FAIL, L"Checking keyword list identifier", __LINE__);
            const char* words = keywords->GetText();
            // The file counts keyword sets from 1 and Scintilla from 0, so list="1" fills set 0.
            // An element without text sends an empty set.
            editor(SCI_SETKEYWORDS, static_cast<uintptr_t>(static_cast<intptr_t>(list - 1)),
                   reinterpret_cast<intptr_t>(words ? words : ""));
        }

        for (const tinyxml2::XMLElement* style = element->FirstChildElement("style"); style;
             style = style->NextSiblingElement("style")) {
            int id = 0;
            if (style->QueryIntAttribute("id", &id) != tinyxml2::XML_SUCCESS)
                continue;
            COLORREF fg = colors.text;
            COLORREF bg = colors.back;
            ReadColour(style, "fg", fg);
            ReadColour(style, "bg", bg);
            int bold = 0;
            // Stays 0 when the attribute is missing or not a number; only the value 1 turns bold
            // on.
            style->QueryIntAttribute("bold", &bold);
            if (bg == 0xFFFFFF)
                bg = colors.back;
            else if (colors.dark)
                bg = CBCGPDrawManager::ColorMakeDarker(bg, 0.5);
            // Black in the file stands for the theme's text colour, as white does for its
            // background above. Other colours change only in a dark theme: "800000" becomes
            // RGB(191, 127, 127).
            if (fg == 0)
                fg = colors.text;
            else if (colors.dark)
                fg = TowardsWhite(fg);
            editor(SCI_STYLESETFORE, id, fg);
            editor(SCI_STYLESETBACK, id, bg);
            editor(SCI_STYLESETBOLD, id, bold == 1);
        }
        hr = S_OK;
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    return hr;
}

HRESULT LoadStyleFile(const CString& extension, const CEditorRequest& editor, const CStyleFileColors& colors)
{
    CString path;
    HRESULT hr = GetInstallFilePath(STYLE_FILE_PATH, path);
    if (FAILED(hr)) {
        // Thrown only to be caught at once, so that this failure is logged by the same clauses as
        // the others.
        try {
            ThrowIfFailed(hr, L"Getting config path", __LINE__);
        }
        STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
        return hr;
    }
    return ApplyStyleFile(std::wstring(path.GetString()), extension, editor, colors);
}

} // namespace VIEWER_STYLE

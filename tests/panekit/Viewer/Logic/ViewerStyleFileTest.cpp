// The viewer's style file and the stream helpers it is read with.
#include <gtest/gtest.h>
#include <afx.h>
#include <string>
#include <ILexer.h>
#include "DialogTestUtil.h"
#include "FileStreamFunc.h"
#include "../StyleFileFixture.h"
#include "ViewerStyleFile.h"

using namespace StyleFileTest;

namespace {

// The three channels of TEXT differ, and BACK differs from pure white, so a default taken from
// these constants cannot be mistaken for a colour written in a style file or for one with red and
// blue swapped.
const COLORREF TEXT = RGB(10, 20, 30);
const COLORREF BACK = RGB(250, 250, 240);
const CStyleFileColors LIGHT = {TEXT, BACK, false};
const CStyleFileColors DARK = {RGB(220, 220, 220), RGB(30, 30, 30), true};

TEST(ViewerStyleFile, ExtensionOfPaths)
{
    const struct {
        const wchar_t* path;
        const wchar_t* extension;
    } cases[] = {
        {L"readme.txt", L"txt"},    {L"C:\\dir.old\\file", L""},
        {L"archive.TAR.GZ", L"gz"}, {L"C:\\src\\Parser.CPP", L"cpp"},
        {L"noextension", L""},      {L"C:\\dir\\.gitignore", L"gitignore"},
        {L"trailing.", L""},
    };
    for (const auto& c : cases) {
        // The output starts with a wrong text because a path without an extension must clear it. A
        // helper that merely returned early would leave "stale" here, whereas an output that began
        // empty would hide that.
        CString extension = L"stale";
        GetFileExtension(extension, c.path);
        EXPECT_STREQ(c.extension, extension.GetString()) << c.path;
        CString second = L"stale";
        GetPathExtension(second, c.path);
        EXPECT_STREQ(c.extension, second.GetString()) << c.path;
    }
}

// The text is read as red, green, blue, while a COLORREF keeps red in its lowest byte, so 123456
// must come out as 0x563412. A short text counts as the low digits of the number: 80 sets blue
// alone. Text that is empty or not hexadecimal gives 0, which is the same value as black.
TEST(ViewerStyleFile, ColourTextsAreRedGreenBlue)
{
    const struct {
        const char* text;
        COLORREF colour;
    } cases[] = {
        {"FF0000", RGB(255, 0, 0)},
        {"00ff00", RGB(0, 255, 0)},
        {"0000FF", RGB(0, 0, 255)},
        {"123456", RGB(0x12, 0x34, 0x56)},
        {"zz1234", 0},
        {"", 0},
        {"80", RGB(0, 0, 0x80)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.colour, VIEWER_STYLE::ParseStyleColor(c.text)) << c.text;
}

// A stream of given bytes whose reports of size and reads can be made to lie or fail.
class CFakeStream : public INTERNAL_IFC::IFileStream {
public:
    // The parameter hides the member of the same name and has been moved from by the time the body
    // runs, so the size must be taken through this->bytes. From then on size is independent of
    // bytes, and a test may change it to report a false length.
    explicit CFakeStream(std::string bytes) : bytes(std::move(bytes)) { size = this->bytes.size(); }
    HRESULT Close() override { return S_OK; }
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override
    {
        // A failing read returns before it touches the buffer or the count, so the caller gets
        // nothing but the result code.
        if (FAILED(readResult))
            return readResult;
        // No position is kept: each read starts again at the first byte, whatever Seek was asked.
        // That lets one stream be read several times, but a caller that reads in pieces would get
        // the beginning each time.
        ULONG n = static_cast<ULONG>(std::min<size_t>(count, bytes.size()));
        memcpy(buffer, bytes.data(), n);
        *read = n;
        // A read that delivers less than was asked for succeeds with S_FALSE: 10 bytes asked of
        // "abcdef" copy 6 and return S_FALSE.
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Seek(LONGLONG, DWORD, ULONGLONG*) override { return seekResult; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override
    {
        // The flags are noted before the failure check, so they are known even when Stat is made
        // to fail.
        statFlags = flags;
        if (FAILED(statResult))
            return statResult;
        // The reported size comes from the field and not from the bytes held, which is how a test
        // makes the two disagree.
        stat->cbSize.QuadPart = size;
        return S_OK;
    }
    HRESULT SetSize(ULONGLONG) override { return E_NOTIMPL; }
    HRESULT Commit() override { return S_OK; }

    std::string bytes;
    uint64_t size;
    HRESULT readResult = S_OK, seekResult = S_OK, statResult = S_OK;
    DWORD statFlags = 0;
};

TEST(ViewerStreamHelpers, WholeStreamAndShortRead)
{
    DialogTest::CLogCapture log;
    CFakeStream stream("abcdef");
    // The old text must be replaced by what is read, not added to.
    std::string out = "old";
    EXPECT_EQ(S_OK, ReadStreamToString(&stream, out));
    EXPECT_EQ("abcdef", out);
    // Without this flag Stat may allocate a name that the caller has to free; the helper needs
    // just the size.
    EXPECT_EQ(static_cast<DWORD>(STATFLAG_NONAME), stream.statFlags);

    // The file shrank after its size was taken: only the bytes read are kept, no zeros after them.
    stream.size = 10;
    EXPECT_EQ(S_FALSE, ReadStreamToString(&stream, out));
    EXPECT_EQ("abcdef", out);
    EXPECT_EQ(6u, out.size());

    // An empty stream leaves the text as it was.
    CFakeStream empty("");
    out = "kept";
    EXPECT_EQ(S_OK, ReadStreamToString(&empty, out));
    EXPECT_EQ("kept", out);
    // Neither the short read nor the empty stream counts as an error, so nothing may have been
    // logged by any of the three calls.
    EXPECT_TRUE(log->Errors().empty());
}

// In each row one step goes wrong and the others succeed, so the logged context must name exactly
// that step. The size row is 0x1F400001, one byte more than 500 MiB (524,288,000 bytes), and is
// refused although the stream itself would read without failure.
TEST(ViewerStreamHelpers, FailuresAreLoggedWithTheirStep)
{
    const struct {
        const char* name;
        HRESULT seek, stat, read;
        uint64_t size;
        HRESULT expected;
        const wchar_t* context;
    } cases[] = {
        {"seek", E_ACCESSDENIED, S_OK, S_OK, 3, E_ACCESSDENIED, L"Seeking to start of stream"},
        {"stat", S_OK, E_HANDLE, S_OK, 3, E_HANDLE, L"Getting size"},
        {"read", S_OK, S_OK, E_HANDLE, 3, E_HANDLE, L"Reading stream into string"},
        {"size", S_OK, S_OK, S_OK, 0x1F400001ull, E_PANEKIT_STREAM_SIZE, L"Checking stream size"},
    };
    for (const auto& c : cases) {
        DialogTest::CLogCapture log;
        CFakeStream stream("abc");
        stream.seekResult = c.seek;
        stream.statResult = c.stat;
        stream.readResult = c.read;
        stream.size = c.size;
        // The caller's text must survive a failure at any of the steps, the read included, so a
        // helper must not resize or clear it before the bytes have arrived.
        std::string out = "before";
        EXPECT_EQ(c.expected, ReadStreamToString(&stream, out)) << c.name;
        EXPECT_EQ("before", out) << c.name;
        auto errors = log->Errors();
        ASSERT_FALSE(errors.empty()) << c.name;
        bool named = false;
        // The expected context may be any of the logged entries, since a failure can be logged
        // more than once on its way up.
        for (const CCP_Exception& e : errors)
            named = named || e.m_context == c.context;
        EXPECT_TRUE(named) << c.name;
    }
    // Exactly 500 MiB is still read (the stand-in holds none of it: nothing past the limit check matters).
    DialogTest::CLogCapture log;
    CFakeStream limit("x");
    limit.size = 0x1F400000ull;
    // The read is given a failure of its own to tell the two outcomes apart: a size refused by the
    // limit would return E_PANEKIT_STREAM_SIZE, so getting this code back shows that the limit
    // check let the size through.
    limit.readResult = E_OUTOFMEMORY;
    std::string out;
    EXPECT_EQ(E_OUTOFMEMORY, ReadStreamToString(&limit, out));
}

// The step a failing style file is logged with, the file applying nothing after it.
TEST(ViewerStyleFile, ErrorsAreLoggedAndNothingIsApplied)
{
    const std::string valid = CppStyleFile("<style id=\"5\" fg=\"0000FF\"/>");
    // Not every logged problem is returned as a failure. A file without the root or the extension
    // map, or with a mapping that lacks its extension, gives S_OK; a file that cannot be opened or
    // parsed, or a mapped language that cannot be set up, gives an error code. In the "mapping
    // without ext" row the wanted cpp stands after the incomplete mapping, so the search must end
    // there instead of going on to it.
    const struct {
        const char* name;
        const char* bytes; // null: no file at all
        HRESULT expected;
        const wchar_t* context;
    } cases[] = {
        {"missing file", nullptr, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), L"Opening style file"},
        {"empty file", "", E_PANEKIT_STYLE_XML, L"Parsing style xml"},
        {"broken xml", "<CodeHighlighting><ExtensionMap>", E_PANEKIT_STYLE_XML, L"Parsing style xml"},
        {"no root", "<Other/>", S_OK, L"Finding code highlighting"},
        {"no extension map", "<CodeHighlighting><Language/></CodeHighlighting>", S_OK, L"Finding extension map"},
        {"mapping without ext",
         "<CodeHighlighting><ExtensionMap><map ext=\"h\" lang=\"C\"/><map lang=\"C\"/><map ext=\"cpp\" "
         "lang=\"C\"/></ExtensionMap><Language/></CodeHighlighting>",
         S_OK, L"Reading extension of mapping"},
        {"no languages",
         "<CodeHighlighting><ExtensionMap><map ext=\"cpp\" lang=\"C\"/></ExtensionMap>"
         "</CodeHighlighting>",
         E_FAIL, L"Finding languages"},
        {"unknown lexer",
         "<CodeHighlighting><ExtensionMap><map ext=\"cpp\" lang=\"C\"/></ExtensionMap><Language><lang name=\"C\" "
         "lexer=\"nosuchlexer\"><style id=\"5\" fg=\"0000FF\"/></lang></Language></CodeHighlighting>",
         E_FAIL, L"Creating lexer"},
    };
    for (const auto& c : cases) {
        // Folder, log and editor are made anew for each row, so that the counts below belong to
        // that row alone.
        CStyleFolder folder;
        DialogTest::CLogCapture log;
        CRecordingEditor editor;
        std::wstring path = c.bytes ? folder.Write(c.bytes) : folder.Missing();
        EXPECT_EQ(c.expected, VIEWER_STYLE::ApplyStyleFile(path, L"cpp", editor.Request(), LIGHT)) << c.name;
        // The editor must not have received a single request, not even the one that sets the
        // lexer.
        EXPECT_TRUE(editor.requests.empty()) << c.name;
        auto errors = log->Errors();
        // One problem gives one entry. The check is fatal because the lines after it read
        // errors[0].
        ASSERT_EQ(1u, errors.size()) << c.name;
        EXPECT_EQ(c.context, errors[0].m_context) << c.name;
        EXPECT_FALSE(errors[0].m_isMessage) << c.name;
    }
    // The valid file of the same shape applies its style and logs nothing.
    CStyleFolder folder;
    DialogTest::CLogCapture log;
    CRecordingEditor editor;
    EXPECT_EQ(S_OK, VIEWER_STYLE::ApplyStyleFile(folder.Write(valid), L"cpp", editor.Request(), LIGHT));
    EXPECT_EQ(1u, editor.Of(SCI_SETILEXER).size());
    EXPECT_EQ(static_cast<intptr_t>(RGB(0, 0, 255)), editor.StyleValue(SCI_STYLESETFORE, 5));
    EXPECT_TRUE(log->Errors().empty());
}

// List numbers in the file start at 1 and the editor's sets at 0, so list 1 is sent as set 0. The
// third element has no number: it ends the work with E_FAIL, and neither list 3 nor the style
// after it is sent.
TEST(ViewerStyleFile, KeywordListWithoutNumberStopsKeywordsAndStyles)
{
    CStyleFolder folder;
    DialogTest::CLogCapture log;
    CRecordingEditor editor;
    std::string file = CppStyleFile("<keywords list=\"1\">int char</keywords><keywords list=\"0\">gone</keywords>"
                                    "<keywords>bad</keywords><keywords list=\"3\">never</keywords>"
                                    "<style id=\"5\" fg=\"0000FF\"/>");
    EXPECT_EQ(E_FAIL, VIEWER_STYLE::ApplyStyleFile(folder.Write(file), L"cpp", editor.Request(), LIGHT));
    auto keywords = editor.Of(SCI_SETKEYWORDS);
    ASSERT_EQ(2u, keywords.size());
    EXPECT_EQ(0u, keywords[0].wParam);
    EXPECT_EQ("int char", keywords[0].text);
    // List 0 asks for set -1, which the editor ignores.
    EXPECT_EQ(static_cast<uintptr_t>(-1), keywords[1].wParam);
    EXPECT_TRUE(editor.Of(SCI_STYLESETFORE).empty());
    // The lexer is set before the keywords are read, and what was already sent is not taken back,
    // so the editor keeps the lexer and the first two lists after the failure.
    EXPECT_EQ(1u, editor.Of(SCI_SETILEXER).size());
    auto errors = log->Errors();
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(L"Checking keyword list identifier", errors[0].m_context);
}

TEST(ViewerStyleFile, StyleColoursInLightAndDarkThemes)
{
    // Each element covers one case: a keyword list without words, black on white, a grey with a
    // coloured background and bold, a missing id, an id that is no number, an empty colour, and a
    // colour that is not hexadecimal.
    std::string body = "<keywords list=\"2\"/>"
                       "<style id=\"1\" fg=\"000000\" bg=\"FFFFFF\"/>"
                       "<style id=\"2\" fg=\"808080\" bg=\"204060\" bold=\"1\"/>"
                       "<style fg=\"FF0000\"/>"
                       "<style id=\"x\" fg=\"FF0000\"/>"
                       "<style id=\"3\" fg=\"\" bold=\"2\"/>"
                       "<style id=\"4\" fg=\"nothex\"/>";
    CStyleFolder folder;
    std::wstring path = folder.Write(CppStyleFile(body));
    {
        CRecordingEditor editor;
        EXPECT_EQ(S_OK, VIEWER_STYLE::ApplyStyleFile(path, L"cpp", editor.Request(), LIGHT));
        auto keywords = editor.Of(SCI_SETKEYWORDS);
        ASSERT_EQ(1u, keywords.size());
        EXPECT_EQ(1u, keywords[0].wParam);
        // A list without words is still sent, as an empty text, and list 2 becomes set 1.
        EXPECT_EQ("", keywords[0].text);
        // Black text and white background in the file mean the viewer's own colours, so id 1 gets
        // TEXT and BACK instead of the values written.
        EXPECT_EQ(static_cast<intptr_t>(TEXT), editor.StyleValue(SCI_STYLESETFORE, 1));
        EXPECT_EQ(static_cast<intptr_t>(BACK), editor.StyleValue(SCI_STYLESETBACK, 1));
        EXPECT_EQ(static_cast<intptr_t>(RGB(128, 128, 128)), editor.StyleValue(SCI_STYLESETFORE, 2));
        EXPECT_EQ(static_cast<intptr_t>(RGB(0x20, 0x40, 0x60)), editor.StyleValue(SCI_STYLESETBACK, 2));
        EXPECT_EQ(1, editor.StyleValue(SCI_STYLESETBOLD, 2));
        // An empty colour keeps the default; bold counts only as 1; a colour that does not parse is black.
        EXPECT_EQ(static_cast<intptr_t>(TEXT), editor.StyleValue(SCI_STYLESETFORE, 3));
        EXPECT_EQ(0, editor.StyleValue(SCI_STYLESETBOLD, 3));
        // This one takes two steps: "nothex" parses to 0, which is black, and black is then
        // replaced by the default text colour. The result is therefore TEXT and not RGB(0, 0, 0).
        EXPECT_EQ(static_cast<intptr_t>(TEXT), editor.StyleValue(SCI_STYLESETFORE, 4));
        // Styles without a valid id are skipped: only ids 1 to 4 were set.
        EXPECT_EQ(4u, editor.Of(SCI_STYLESETFORE).size());
    }
    {
        // The same file is applied to a fresh editor, so that no value from the light theme can
        // satisfy the checks for the dark one.
        CRecordingEditor editor;
        EXPECT_EQ(S_OK, VIEWER_STYLE::ApplyStyleFile(path, L"cpp", editor.Request(), DARK));
        EXPECT_EQ(static_cast<intptr_t>(DARK.text), editor.StyleValue(SCI_STYLESETFORE, 1));
        EXPECT_EQ(static_cast<intptr_t>(DARK.back), editor.StyleValue(SCI_STYLESETBACK, 1));
        // The grey that the light theme keeps at 128 is made lighter here, to 191, to stay
        // readable on a dark background.
        EXPECT_EQ(static_cast<intptr_t>(RGB(191, 191, 191)), editor.StyleValue(SCI_STYLESETFORE, 2));
        // A coloured background is darkened, keeping its hue.
        COLORREF back = static_cast<COLORREF>(editor.StyleValue(SCI_STYLESETBACK, 2));
        // The channels in the file add up to 32 + 64 + 96 = 192. Just a lower sum and the order of
        // blue and red are checked, so the exact amount of darkening is left open.
        EXPECT_LT(GetRValue(back) + GetGValue(back) + GetBValue(back), 0x20 + 0x40 + 0x60);
        EXPECT_GT(GetBValue(back), GetRValue(back));
    }
}

TEST(ViewerStyleFile, FirstMappingAndLanguageWinAndNamelessLanguagesAreSkipped)
{
    std::string file =
        "<CodeHighlighting><ExtensionMap>"
        "<map ext=\"py\" lang=\"Python\"/><map ext=\"py\" lang=\"Other\"/><map ext=\"PY\" lang=\"Upper\"/>"
        "</ExtensionMap><Language>"
        "<lang name=\"Other\" lexer=\"cpp\"><style id=\"1\" fg=\"111111\"/></lang>"
        "<lang lexer=\"cpp\"><style id=\"1\" fg=\"222222\"/></lang>"
        "<comment-like name=\"Python\" lexer=\"cpp\"><style id=\"1\" fg=\"333333\"/></comment-like>"
        "<lang name=\"Python\" lexer=\"python\"><style id=\"1\" fg=\"444444\"/></lang>"
        "</Language></CodeHighlighting>";
    CStyleFolder folder;
    std::wstring path = folder.Write(file);
    DialogTest::CLogCapture log;
    CRecordingEditor editor;
    EXPECT_EQ(S_OK, VIEWER_STYLE::ApplyStyleFile(path, L"py", editor.Request(), LIGHT));
    // Every element after the first lang is a language, whatever its name: the third one answers first.
    EXPECT_EQ(static_cast<intptr_t>(RGB(0x33, 0x33, 0x33)), editor.StyleValue(SCI_STYLESETFORE, 1));
    // A single request shows that the search stopped at the first match and that the later Python
    // element was not applied on top.
    EXPECT_EQ(1u, editor.Of(SCI_STYLESETFORE).size());
    EXPECT_TRUE(log->Errors().empty());
    // A language without a name is noted in the log but is no error, and the search goes on to the
    // elements after it.
    auto skipped = log->LinesStartingWith(L"Style file: language element <lang> on line 1 has no name");
    EXPECT_EQ(1u, skipped.size());

    // The extension is compared as it is given: an upper-case one finds the upper-case mapping.
    tinyxml2::XMLDocument document;
    ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse(file.c_str()));
    CStringA language = "stale";
    VIEWER_STYLE::LanguageFromExtension(language, L"py", document);
    EXPECT_STREQ("Python", language.GetString());
    VIEWER_STYLE::LanguageFromExtension(language, L"PY", document);
    EXPECT_STREQ("Upper", language.GetString());
    // The variable still holds "Upper" from the call before, so an extension without a mapping
    // must clear the result and not leave the previous language in it.
    VIEWER_STYLE::LanguageFromExtension(language, L"txt", document);
    EXPECT_STREQ("", language.GetString());
}

// Two ways to find nothing: txt has no mapping at all, and x is mapped to X, for which there is no
// language element. Both are ordinary for a viewer that opens any file, so they give S_OK, an
// untouched editor and no logged error.
TEST(ViewerStyleFile, UnknownExtensionOrLanguageColoursNothing)
{
    std::string file = "<CodeHighlighting><ExtensionMap><map ext=\"cpp\" lang=\"C\"/><map ext=\"x\" lang=\"X\"/>"
                       "</ExtensionMap><Language><lang name=\"C\"/></Language></CodeHighlighting>";
    CStyleFolder folder;
    std::wstring path = folder.Write(file);
    for (const wchar_t* extension : {L"txt", L"x"}) {
        DialogTest::CLogCapture log;
        CRecordingEditor editor;
        EXPECT_EQ(S_OK, VIEWER_STYLE::ApplyStyleFile(path, extension, editor.Request(), LIGHT));
        EXPECT_TRUE(editor.requests.empty());
        EXPECT_TRUE(log->Errors().empty());
    }
    // A language without a lexer attribute takes the lexer named like the language.
    CRecordingEditor editor;
    // The lexer attribute written here is present but empty. The one lexer request counted below
    // shows that the name "python" was used in its place.
    EXPECT_EQ(S_OK, VIEWER_STYLE::ApplyStyleFile(folder.Write("<CodeHighlighting><ExtensionMap><map ext=\"py\" "
                                                              "lang=\"python\"/></ExtensionMap><Language><lang "
                                                              "name=\"python\" lexer=\"\"/></Language>"
                                                              "</CodeHighlighting>"),
                                                 L"py", editor.Request(), LIGHT));
    EXPECT_EQ(1u, editor.Of(SCI_SETILEXER).size());
}

// The style file that ships: well formed, each extension of the samples and of the common languages mapped, and
// every language's lexer one that Lexilla has.
TEST(ViewerStyleFile, ShippedFileCoversTheCommonLanguages)
{
    CString path;
    // The checks up to the parsed document are fatal, since everything after them walks its
    // elements without testing for null.
    ASSERT_EQ(S_OK, GetInstallFilePath(VIEWER_STYLE::STYLE_FILE_PATH, path));
    tinyxml2::XMLDocument document;
    ASSERT_EQ(tinyxml2::XML_SUCCESS, document.LoadFile(CStringA(path).GetString()));
    // Several extensions share a lexer: h, c, cs and js are all expected to use cpp. The table
    // gives the lexer and not the language name, so a language may be renamed in the file as long
    // as its mappings follow.
    const struct {
        const wchar_t* extension;
        const char* lexer;
    } cases[] = {
        {L"cpp", "cpp"}, {L"h", "cpp"},     {L"c", "cpp"},          {L"cs", "cpp"},      {L"py", "python"},
        {L"js", "cpp"},  {L"xml", "xml"},   {L"html", "hypertext"}, {L"json", "json"},   {L"sql", "sql"},
        {L"sh", "bash"}, {L"bat", "batch"}, {L"ini", "props"},      {L"md", "markdown"},
    };
    DialogTest::CLogCapture log;
    for (const auto& c : cases) {
        CStringA language;
        VIEWER_STYLE::LanguageFromExtension(language, c.extension, document);
        ASSERT_FALSE(language.IsEmpty()) << CStringA(c.extension).GetString();
        const tinyxml2::XMLElement* lang =
            document.RootElement()->FirstChildElement("Language")->FirstChildElement("lang");
        // The walk goes over every following element, whatever its name, as the viewer's own
        // search does. It ends with null when a mapping names a language that is not in the file.
        while (lang && language != lang->Attribute("name"))
            lang = lang->NextSiblingElement();
        ASSERT_NE(nullptr, lang) << language.GetString();
        EXPECT_STREQ(c.lexer, lang->Attribute("lexer")) << language.GetString();
    }
    // This second pass visits each language of the file, including those that no extension in the
    // table leads to.
    for (const tinyxml2::XMLElement* lang =
             document.RootElement()->FirstChildElement("Language")->FirstChildElement("lang");
         lang; lang = lang->NextSiblingElement()) {
        ASSERT_NE(nullptr, lang->Attribute("name"));
        // The lexer comes back as an untyped pointer that the caller owns; it has to be cast to
        // the Lexilla interface and released, or each language would leak one.
        void* lexer = VIEWER_STYLE::CreateNamedLexer(lang->Attribute("lexer"));
        EXPECT_NE(nullptr, lexer) << lang->Attribute("lexer");
        if (lexer)
            static_cast<Scintilla::ILexer5*>(lexer)->Release();
        // The default of -1 makes a list without a number fail the check too. Numbers below 1 are
        // refused because the editor's set is one less: 0 would ask for set -1.
        for (const tinyxml2::XMLElement* k = lang->FirstChildElement("keywords"); k;
             k = k->NextSiblingElement("keywords"))
            EXPECT_GE(k->IntAttribute("list", -1), 1);
    }
    EXPECT_TRUE(log->Errors().empty());
}

} // namespace

// The shipped style file applied to the real editor: the lexer chosen from a sample file's extension colours it.
#include <windows.h>
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <Scintilla.h>
#include "DialogTestUtil.h"
#include "SampleFiles.h"
#include "TestSupport.h"
#include "TextViewEditorFixture.h"
#include "ViewerStyleFile.h"

namespace {

// The editor window of the text view tests, with a sample coloured by the style file of its extension.
class StyledEditor : public TextViewTest::EditorWindow {
protected:
    // Loads a sample, applies the style file for its extension as the text view does, and colours it all.
    void LoadSample(const char* relative, const CStyleFileColors& colors)
    {
        std::wstring path = SamplePath(relative);
        m_text = ReadAll(path);
        ASSERT_FALSE(m_text.empty()) << relative;
        Call(SCI_STYLESETFORE, STYLE_DEFAULT, colors.text);
        Call(SCI_STYLESETBACK, STYLE_DEFAULT, colors.back);
        Call(SCI_STYLECLEARALL);
        Call(SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(m_text.c_str()));
        CString extension;
        GetPathExtension(extension, CString(path.c_str()));
        EXPECT_EQ(S_OK, VIEWER_STYLE::LoadStyleFile(extension, Request(), colors));
        Call(SCI_COLOURISE, 0, -1);
    }
    std::string Lexer()
    {
        char name[64] = {};
        Call(SCI_GETLEXERLANGUAGE, 0, reinterpret_cast<sptr_t>(name));
        return name;
    }
    int StyleOf(const std::string& needle)
    {
        size_t at = m_text.find(needle);
        EXPECT_NE(std::string::npos, at) << needle;
        return at == std::string::npos ? -1 : static_cast<int>(Call(SCI_GETSTYLEAT, at));
    }

    std::string m_text;
};

const CStyleFileColors LIGHT = {RGB(0, 0, 0), RGB(255, 255, 255), false};
const CStyleFileColors DARK = {RGB(230, 230, 230), RGB(32, 32, 36), true};

TEST_F(StyledEditor, LexerOfEachSampleComesFromItsExtension)
{
    DialogTest::CLogCapture log;
    const struct {
        const char* sample;
        const char* lexer;
        const char* keyword;
        int keywordStyle;
        const char* comment;
        int commentStyle;
    } cases[] = {
        {"code/parser.cpp", "cpp", "return", 5, "// A tiny", 2},
        {"code/build.py", "python", "def ", 5, "\"\"\"Sample", 7},
        {"code/settings.xml", "xml", "settings>", 1, "folder=", 3},
    };
    for (const auto& c : cases) {
        LoadSample(c.sample, LIGHT);
        EXPECT_EQ(c.lexer, Lexer()) << c.sample;
        EXPECT_EQ(c.keywordStyle, StyleOf(c.keyword)) << c.sample;
        EXPECT_EQ(c.commentStyle, StyleOf(c.comment)) << c.sample;
    }
    // The C++ keyword style is the file's blue and bold, its comments green.
    LoadSample("code/parser.cpp", LIGHT);
    EXPECT_EQ(static_cast<sptr_t>(RGB(0, 0, 255)), Call(SCI_STYLEGETFORE, 5));
    EXPECT_EQ(1, Call(SCI_STYLEGETBOLD, 5));
    EXPECT_EQ(static_cast<sptr_t>(RGB(0, 0x80, 0)), Call(SCI_STYLEGETFORE, 2));
    EXPECT_EQ(static_cast<sptr_t>(LIGHT.back), Call(SCI_STYLEGETBACK, 5));
    EXPECT_TRUE(log->Errors().empty());
    TestSupport::SaveWindowPng(m_hwnd, TestSupport::PngPath(L"viewer_style_cpp_light.png"));

    // In the dark theme the same lexer colours are lifted half way to white on the dark background.
    LoadSample("code/parser.cpp", DARK);
    EXPECT_EQ(static_cast<sptr_t>(RGB(127, 127, 255)), Call(SCI_STYLEGETFORE, 5));
    EXPECT_EQ(static_cast<sptr_t>(DARK.back), Call(SCI_STYLEGETBACK, 5));
    TestSupport::SaveWindowPng(m_hwnd, TestSupport::PngPath(L"viewer_style_cpp_dark.png"));
}

TEST_F(StyledEditor, PlainTextKeepsContainerStyling)
{
    DialogTest::CLogCapture log;
    LoadSample("docs/release-notes.txt", LIGHT);
    EXPECT_EQ(0, Call(SCI_GETLEXER));
    EXPECT_TRUE(log->Errors().empty());
}

} // namespace

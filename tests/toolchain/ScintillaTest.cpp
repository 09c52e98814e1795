// The real Scintilla.dll and Lexilla.dll, loaded by name and driven as the viewer drives them.
#include <windows.h>

#include <ILexer.h>
#include <Lexilla.h>
#include <Scintilla.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Gives each test a freshly loaded library and a new editor window, and sends messages through the
// direct function instead of SendMessageW.
class ScintillaWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loading the DLL registers the "Scintilla" window class, so this must come before
        // CreateWindowExW.
        m_module = LoadLibraryW(L"Scintilla.dll");
        ASSERT_NE(nullptr, m_module);
        m_hwnd = CreateWindowExW(0, L"Scintilla", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, m_hwnd);
        // The function and the pointer belong together: the pointer names this window's editor and
        // goes first in each call.
        m_fn = reinterpret_cast<SciFnDirect>(SendMessageW(m_hwnd, SCI_GETDIRECTFUNCTION, 0, 0));
        m_ptr = static_cast<sptr_t>(SendMessageW(m_hwnd, SCI_GETDIRECTPOINTER, 0, 0));
        ASSERT_NE(nullptr, m_fn);
    }
    void TearDown() override
    {
        // The window goes before the library because its window procedure lives in the DLL. The
        // checks matter since TearDown also runs after SetUp has stopped at a failed assertion.
        if (m_hwnd)
            DestroyWindow(m_hwnd);
        if (m_module)
            FreeLibrary(m_module);
    }
    sptr_t Call(unsigned int msg, uptr_t wp = 0, sptr_t lp = 0) { return m_fn(m_ptr, msg, wp, lp); }

    HMODULE m_module = nullptr;
    HWND m_hwnd = nullptr;
    SciFnDirect m_fn = nullptr;
    sptr_t m_ptr = 0;
};

} // namespace

TEST_F(ScintillaWindow, TakesTextThroughItsDirectFunction)
{
    const char* text = "first line\nsecond line\nthird \xC3\xBC";
    Call(SCI_SETCODEPAGE, SC_CP_UTF8);
    Call(SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(text));
    // The length is in bytes, so the last character counts as two, just as strlen counts it.
    EXPECT_EQ(static_cast<sptr_t>(strlen(text)), Call(SCI_GETLENGTH));
    EXPECT_EQ(3, Call(SCI_GETLINECOUNT));
    // SCI_GETLINE writes no terminating null; the zeroed buffer supplies it. Lines count from 0,
    // and the line end is part of the text.
    char line[64] = {};
    Call(SCI_GETLINE, 1, reinterpret_cast<sptr_t>(line));
    EXPECT_STREQ("second line\n", line);
}

TEST_F(ScintillaWindow, TakesALexerFromLexillaByName)
{
    HMODULE lexilla = LoadLibraryW(L"Lexilla.dll");
    ASSERT_NE(nullptr, lexilla);
    auto createLexer = reinterpret_cast<Lexilla::CreateLexerFn>(GetProcAddress(lexilla, LEXILLA_CREATELEXER));
    ASSERT_NE(nullptr, createLexer);
    Scintilla::ILexer5* lexer = createLexer("cpp");
    ASSERT_NE(nullptr, lexer);
    Call(SCI_SETILEXER, 0, reinterpret_cast<sptr_t>(lexer));
    char name[32] = {};
    Call(SCI_GETLEXERLANGUAGE, 0, reinterpret_cast<sptr_t>(name));
    EXPECT_STREQ("cpp", name);

    Call(SCI_SETTEXT, 0, reinterpret_cast<sptr_t>("int x; // note"));
    // An end of -1 means up to the end of the document.
    Call(SCI_COLOURISE, 0, -1);
    // Position 0 is the "i" of the keyword and position 8 the second slash of the comment, so a
    // working lexer gives them different styles.
    EXPECT_NE(Call(SCI_GETSTYLEAT, 0), Call(SCI_GETSTYLEAT, 8));
    // The document keeps the lexer; Lexilla stays loaded for the rest of the program.
}

TEST_F(ScintillaWindow, HasContainerStylingWithoutALexer)
{
    EXPECT_EQ(0, Call(SCI_GETLEXER));
    Call(SCI_SETTEXT, 0, reinterpret_cast<sptr_t>("abcdef"));
    // Styling starts at position 2 and covers three bytes, 2 to 4, so position 3 has style 7 while
    // position 1 keeps 0.
    Call(SCI_STARTSTYLING, 2);
    Call(SCI_SETSTYLING, 3, 7);
    EXPECT_EQ(7, Call(SCI_GETSTYLEAT, 3));
    EXPECT_EQ(0, Call(SCI_GETSTYLEAT, 1));
}

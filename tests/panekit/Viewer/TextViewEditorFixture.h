/*
 * Tests derive from a fixture that creates a Scintilla window, fetches its direct function and
 * pointer, and sends later requests through Call. Request wraps that same path as the callback a
 * styler takes, so styler writes and test reads reach one document. Term builds a term with its
 * highlight, HitLine attaches terms to columns of a numbered line, and Lines gathers such lines
 * into the list a styler walks. Hit lines carry no text, so their columns must be chosen to match
 * what SetText put in the window.
 */
#pragma once
// The real editor in a window of its own, fake search terms, and hit lines made by Linecraft.
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include <Scintilla.h>
#include "FileViewerViewStyling.h"
#include "Linecraft.h"
#include "ViewerStyleFile.h"

namespace TextViewTest {

class CTermHighlight : public ISearchTermHighlight {
public:
    CTermHighlight(COLORREF colour, bool enabled) : colour(colour), enabled(enabled) {}
    COLORREF GetTextColor() override { return 0; }
    COLORREF GetColor() override { return colour; }
    void SetColor(COLORREF c, COLORREF) override { colour = c; }
    void SetTextColor(COLORREF) override {}
    bool IsEnabled() override { return enabled; }
    void SetEnabled(bool e) override { enabled = e; }
    COLORREF colour;
    bool enabled;
};

// The highlight may be null, and GetHighlight then returns null, which lets a test cover a term
// that takes no style.
class CTerm : public ISearchTerm {
public:
    CTerm(unsigned id, const boost::shared_ptr<ISearchTermHighlight>& highlight) : id(id), highlight(highlight) {}
    CString GetText() override { return L"term"; }
    CString GetName() override { return L"term"; }
    unsigned GetId() override { return id; }
    int GetNumber() override { return static_cast<int>(id); }
    bool IsCaseSensitive() override { return false; }
    int GetExpressionType() override { return 0; }
    boost::shared_ptr<ISearchTermHighlight> GetHighlight() override { return highlight; }
    unsigned id;
    boost::shared_ptr<ISearchTermHighlight> highlight;
};

inline boost::shared_ptr<ISearchTerm> Term(unsigned id, COLORREF colour, bool enabled = true)
{
    return boost::make_shared<CTerm>(id, boost::make_shared<CTermHighlight>(colour, enabled));
}

struct CHitSpec {
    // Zero-based column and length in UTF-16 units, not bytes: after one emoji and a space, the
    // next character is at column 3 but byte 5. A null term is allowed.
    int start;
    int length;
    boost::shared_ptr<ISearchTerm> term;
};

// A text line of a file line with hits at the given columns (offset of the text within the line: offset).
inline ITextLineList::LinePtr HitLine(int number, const std::vector<CHitSpec>& hits, int offset = 0)
{
    CTextLineHits list;
    for (const CHitSpec& h : hits) {
        auto hit = boost::make_shared<CTextLineHit>(h.term);
        hit->m_start = h.start;
        hit->m_length = h.length;
        list.push_back(CTextLineHitPtr(hit));
    }
    // With no hits this still passes a pointer to an empty list, giving a hit line with nothing to
    // select.
    return LINECRAFT::CreateTextLine(number, -1, L"", offset, 0, &list);
}

inline boost::shared_ptr<ITextLineList> Lines(const std::vector<ITextLineList::LinePtr>& lines)
{
    auto list = LINECRAFT::CreateTextLineList();
    for (const auto& line : lines)
        list->Add(line);
    return list;
}

class EditorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        CString dll;
        ASSERT_EQ(S_OK, GetInstallFilePath(L"Scintilla.dll", dll));
        // Loading the DLL registers the "Scintilla" window class, so it must come before
        // CreateWindowExW.
        ASSERT_NE(nullptr, LoadLibraryW(dll));
        m_hwnd = CreateWindowExW(0, L"Scintilla", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 400, nullptr,
                                 nullptr, GetModuleHandleW(dll), nullptr);
        ASSERT_NE(nullptr, m_hwnd);
        m_fn = reinterpret_cast<SciFnDirect>(SendMessageW(m_hwnd, SCI_GETDIRECTFUNCTION, 0, 0));
        m_ptr = static_cast<sptr_t>(SendMessageW(m_hwnd, SCI_GETDIRECTPOINTER, 0, 0));
        ASSERT_NE(nullptr, m_fn);
        // With UTF-8, positions count bytes, so tests must convert columns on lines with non-ASCII
        // characters.
        Call(SCI_SETCODEPAGE, SC_CP_UTF8);
        Call(SCI_SETLAYOUTCACHE, SC_CACHE_DOCUMENT);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when there may be no window yet.
        if (m_hwnd)
            DestroyWindow(m_hwnd);
    }
    sptr_t Call(unsigned int msg, uptr_t wp = 0, sptr_t lp = 0) { return m_fn(m_ptr, msg, wp, lp); }
    CEditorRequest Request()
    {
        // The callback captures the fixture, so it must not be used after the test object is gone.
        return [this](unsigned int msg, uintptr_t wp, intptr_t lp) -> intptr_t { return Call(msg, wp, lp); };
    }
    void SetText(const std::string& text)
    {
        // Scintilla ignores SCI_SETTEXT on a read-only document, so the flag is lifted for the
        // change and set again afterwards.
        Call(SCI_SETREADONLY, 0);
        Call(SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(text.c_str()));
        Call(SCI_SETREADONLY, 1);
    }
    // The styles of the bytes of a zero-based line, as text of style numbers one by one.
    std::vector<int> LineStyles(int line)
    {
        std::vector<int> styles;
        sptr_t from = Call(SCI_POSITIONFROMLINE, line);
        // This position is before the end-of-line characters, so their styles are left out and an
        // empty line gives an empty vector.
        sptr_t to = Call(SCI_GETLINEENDPOSITION, line);
        for (sptr_t p = from; p < to; ++p)
            styles.push_back(StyleAt(p));
        return styles;
    }

    // The editor gives style bytes as signed chars.
    int StyleAt(sptr_t p) { return static_cast<int>(Call(SCI_GETSTYLEAT, p) & 0xFF); }

    HWND m_hwnd = nullptr;
    SciFnDirect m_fn = nullptr;
    sptr_t m_ptr = 0;
};

inline VIEWER_STYLE::CHitStyleSettings LightSettings()
{
    // Starting from empty braces gives switches such as termColours and underline a defined value;
    // tests that need them turn them on.
    VIEWER_STYLE::CHitStyleSettings s = {};
    s.text = RGB(0, 0, 0);
    s.back = RGB(255, 255, 255);
    s.highlight = RGB(0, 0, 0);
    s.originalLine = RGB(255, 250, 205);
    s.lightOriginal = RGB(255, 230, 0);
    s.secondaryLine = RGB(220, 235, 255);
    s.lightSecondary = RGB(150, 200, 255);
    return s;
}

} // namespace TextViewTest

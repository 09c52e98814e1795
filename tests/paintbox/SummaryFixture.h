/*
 * Page ties the pieces together: its constructor lays out a 9-point font for a chosen DPI and
 * reads the left edge, gap and line advance from the layout's glyphs, and Compose then runs the
 * composer over the fake document and statistics. Tests fill the public fields between those two
 * steps. Width and Placed rebuild the places and markup a test looks for from the same layout, so
 * no pixel values are fixed in the tests. The free functions normalise, encode and search the
 * HTML.
 */
#pragma once
// A search's statistics and a contents document as the summary page reads them (messages and counts set by
// the test, a fixed message title and details), and a page composed through the screen layout manager as a
// screen of a given resolution measures it.
#include <map>
#include <string>
#include <vector>
#include "ContentView.h"
#include "ContentsViewLayoutMgr.h"
#include "PaintboxFixture.h"
#include "PaintboxLayout.h"
#include "SearchStatistics.h"
#include "SummaryReportComposer.h"

namespace SummaryFixture {

class FakeStatistics : public ISearchStatistics {
public:
    // The overrides in m_answers and the totals survive a reset.
    void Reset() override
    {
        m_messages.clear();
        m_counts.clear();
    }
    void AddMessage(int kind, const CString& text) override { m_messages[kind].push_back(text); }
    void AddItemCount(int kind, int64_t count) override { m_counts[kind] += static_cast<int>(count); }
    void SetItemCount(int kind, int64_t count) override { m_counts[kind] = static_cast<int>(count); }
    // Appends to the caller's vector and returns a number that can differ from what was appended:
    // with one stored text and an answer of 0, the text is handed over but 0 is returned. A kind
    // with no stored entry returns 0 whatever m_answers holds.
    int GetMessages(int kind, std::vector<CString>* messages) override
    {
        auto found = m_messages.find(kind);
        if (found == m_messages.end())
            return 0;
        messages->insert(messages->end(), found->second.begin(), found->second.end());
        auto answer = m_answers.find(kind);
        return answer != m_answers.end() ? answer->second : static_cast<int>(found->second.size());
    }
    int GetItemCount(int kind) override
    {
        auto found = m_counts.find(kind);
        return found == m_counts.end() ? 0 : found->second;
    }
    void GetTotals(std::vector<int>* totals) override { *totals = m_totals; }

    std::map<int, std::vector<CString>> m_messages;
    // GetMessages answers this instead of the number of messages, for the kinds listed.
    std::map<int, int> m_answers;
    std::map<int, int> m_counts;
    std::vector<int> m_totals = std::vector<int>(ISearchStatistics::TOTAL_COUNT, 0);
};

class FakeContentDocument : public IContentViewDocument {
public:
    int GetChangeCount() override { return m_changes; }
    bool IsLineView() override { return false; }
    bool GetWordWrap() override { return false; }
    void SetWordWrap(bool) override {}
    // The caller's options change only when m_hasOptions is set.
    void GetViewOptions(CContentsViewOptions* options) override
    {
        if (m_hasOptions)
            *options = m_options;
    }
    void Zoom(int step) override { m_zoomSteps.push_back(step); }
    INTERNAL_RESULT_LIST::IResultList* GetResultList() override { return nullptr; }
    bool IsSearchRunning() override { return false; }
    bool IsResultListReady() override { return false; }
    bool IsExpanded() override { return false; }
    bool IsActive() override { return true; }
    bool HasMessage() override { return true; }
    CString GetMessageTitle() override { return m_title; }
    CString GetMessageDetails() override { return m_details; }
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() override { return m_config; }
    boost::shared_ptr<ISearchTermMgr> GetSearchTermMgr() override { return {}; }
    void Notify(int code) override { m_notices.push_back(code); }

    int m_changes = 0;
    CString m_title;
    CString m_details;
    bool m_hasOptions = false;
    CContentsViewOptions m_options;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    std::vector<int> m_zoomSteps;
    std::vector<int> m_notices;
};

// PANEKIT_DPI, the screen's resolution as the library sees it, for the life of the object.
class ScopedDpi {
public:
    explicit ScopedDpi(int dpi) { ::SetEnvironmentVariableW(L"PANEKIT_DPI", std::to_wstring(dpi).c_str()); }
    // A null value removes the variable, so a value set before the object was made is not brought
    // back.
    ~ScopedDpi() { ::SetEnvironmentVariableW(L"PANEKIT_DPI", nullptr); }
};

// The screen layout manager as it answers on a screen of that resolution.
class ScreenLayoutAt : public CContentsViewLayoutMgr {
public:
    explicit ScreenLayoutAt(int dpi) : m_dpi(dpi) {}
    // Both axes answer the same resolution, and every other index goes to the real layout manager.
    int GetDeviceCaps(int index) override
    {
        return index == LOGPIXELSX || index == LOGPIXELSY ? m_dpi : CContentsViewLayoutMgr::GetDeviceCaps(index);
    }
    int m_dpi;
};

// The folder of the test program, without a trailing backslash.
inline std::wstring ProgramFolder()
{
    wchar_t program[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring path(program, length);
    // Cuts at the last backslash, so C:\\out\\tests.exe gives C:\\out.
    return path.substr(0, path.find_last_of(L'\\'));
}

// Replaces each occurrence of what, and returns the text unchanged when what is empty.
inline std::wstring Replaced(std::wstring text, const std::wstring& what, const std::wstring& with)
{
    // The search resumes after the inserted text, so a replacement that contains what is not
    // replaced again: a to aa in "a" gives "aa" and ends.
    for (size_t at = text.find(what); !what.empty() && at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

inline std::string Utf8(const std::wstring& text)
{
    // The first call only measures. As the length is passed explicitly, n counts no terminator and
    // the string gets exactly the encoded bytes; an empty text gives n = 0 and an empty string.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// Occurrences of what in text.
inline int Count(const std::wstring& text, const std::wstring& what)
{
    int n = 0;
    // Moves on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The layout works on the canvas's DC from the constructor to the destructor, so the canvas has to
// live as long as the page.
struct Page {
    // A 9-point contents font on a screen of dpi.
    PaintboxFixture::MemoryCanvas canvas{800, 600};
    RECT view{0, 0, 800, 600};
    boost::shared_ptr<INTERNAL_IFC::ILayoutMgr> layout;
    FakeContentDocument document;
    FakeStatistics statistics;
    CSummaryReportComposer composer;
    int left = 0, gap = 0, advance = 0;

    explicit Page(int dpi = 96)
    {
        // A layout manager with the given resolution takes the place of the real screen's, so the
        // results do not depend on the machine's display.
        layout.reset(new ScreenLayoutAt(dpi));
        // The contents font: 9 points on that screen.
        CContentsViewOptions options = PaintboxFixture::MakeOptions(-MulDiv(9, dpi, 72));
        // Has to come before the glyphs are read below, as they take their sizes from this layout.
        // The font height passed is -12 at 96 DPI (9 * 96 / 72) and -18 at 144.
        layout->Layout(canvas.DC(), nullptr, &view, false, false, 0, 0, &options, nullptr);
        CMeasurement m;
        left = layout->GetGlyph(INTERNAL_IFC::GLYPH_POS_HEADER_START)->GetWidth(m).m_value;
        gap = layout->GetGlyph(INTERNAL_IFC::GLYPH_POS_GAP)->GetHeight(m).m_value;
        advance = layout->GetGlyph(INTERNAL_IFC::GLYPH_POS_LINE_FEED)->GetHeight(m).m_value;
    }
    // Runs before the members are destroyed, so the canvas's DC still exists when the layout ends.
    ~Page() { layout->EndLayout(); }

    // The default context points to no object and serves only as a non-null value; passing null,
    // or no statistics, reaches the composer's other branches.
    std::wstring Compose(bool withStatistics = true, void* context = reinterpret_cast<void*>(1))
    {
        CString html;
        composer.Compose(html, layout, &document, context, withStatistics ? &statistics : nullptr);
        return std::wstring(html.GetString());
    }
    int Width(const wchar_t* text)
    {
        // The width depends on the font selected in the layout, so the header font is selected
        // before each measurement.
        layout->SelectFont(layout->GetGlyph(INTERNAL_IFC::GLYPH_FONT_HEADER));
        return layout->GetTextWidth(text);
    }
    // Builds the exact paragraph the page should hold, so a search for it checks place and text
    // together. The text is put in as given, without escaping.
    std::wstring Placed(int x, int y, const wchar_t* text)
    {
        return L"<p style=\"position:absolute;left:" + std::to_wstring(x) + L"px;top:" + std::to_wstring(y) + L"px\">" +
               text + L"</p>";
    }
};

// The fixed search of the checked-in page.
inline void FillSearch(Page& page)
{
    page.document.m_title = L"Search for \"<&>\" in 3 folders";
    page.document.m_details = L"Containing text: Tom & Jerry's <b>\r\nLook in: C:\\data\\a#b%c; C:\\Üñí\r\n"
                              L"Files: 12\r\nNo label here\r\nTime: 1:02:03";
    // Each text carries characters that matter to HTML or to URLs, or letters outside ASCII, so
    // the fixed page covers escaping and encoding too.
    page.statistics.m_messages[ISearchStatistics::MESSAGE_ACCESS] = {L"C:\\data\\a#b%c\\locked.txt: access denied"};
    page.statistics.m_messages[ISearchStatistics::MESSAGE_READ] = {L"C:\\Üñí\\日本.txt: <read> & \"failed\""};
    page.statistics.m_messages[ISearchStatistics::MESSAGE_WARNING] = {L"Skipped 'big & old.log'",
                                                                      L"C:\\data\\sub dir: too deep"};
    page.statistics.m_counts = {{ISearchStatistics::COUNT_FILES, 12},
                                {ISearchStatistics::COUNT_FOLDERS, 3},
                                {ISearchStatistics::COUNT_FILES_SEARCHED, 1234567},
                                {ISearchStatistics::COUNT_HITS, 40},
                                {ISearchStatistics::COUNT_LOCATIONS, 3}};
    // The third value is the warning count and the fourth the error count, as the section tests
    // below the page show: 2 warnings and 3 errors here.
    page.statistics.m_totals = {12, 40, 2, 3};
}

} // namespace SummaryFixture

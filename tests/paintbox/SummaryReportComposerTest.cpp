// The summary page: the whole page of a fixed search against a checked-in page, and the places, sections,
// links and escaping the page is made of, at 96 and 144 DPI.
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include "SummaryFixture.h"
#include "SummaryReportComposer.h"

using namespace INTERNAL_IFC;
using namespace PaintboxFixture;
using namespace SummaryFixture;

// Compares the page byte for byte as UTF-8, after taking out the one part that depends on where
// the program runs.
TEST(SummaryReportComposer, TheWholePageOfAFixedSearch)
{
    Page page;
    FillSearch(page);
    std::wstring html = page.Compose();
    // The icons' folder is the program's own; the checked-in page names it {ICONS}.
    std::wstring icons =
        CSummaryReportComposer::FileUrlFromPath((ProgramFolder() + L"\\ReportIcons").c_str()).GetString();
    // The folder is replaced in its URL form, since that is how the page writes it.
    std::wstring normal = Replaced(html, icons, L"{ICONS}");
    // Written before the checked-in page is opened, so the made page is there to look at even when
    // the assertion below ends the test. The temporary stream closes at the end of the statement.
    std::ofstream((ProgramFolder() + L"\\summary_page_actual.html").c_str(), std::ios::binary) << Utf8(normal);

    std::ifstream in((ProgramFolder() + L"\\testdata\\summary_page.html").c_str(), std::ios::binary);
    ASSERT_TRUE(in.good()) << "the checked-in page is copied beside the program";
    std::stringstream expected;
    expected << in.rdbuf();
    std::string actual = Utf8(normal);
    size_t at = 0;
    // Stops at the first differing byte or at the end of the shorter text, so when one page is a
    // prefix of the other, at is the shorter length.
    while (at < actual.size() && at < expected.str().size() && actual[at] == expected.str()[at])
        ++at;
    EXPECT_EQ(expected.str(), actual) << "first difference at byte " << at
                                      << "; the page made is summary_page_actual.html beside the program";
}

// The places are worked out from the page's own measurements, so the test holds whatever the
// font's real widths are.
TEST(SummaryReportComposer, TitleAndDetailLinesArePlacedInTwoColumns)
{
    Page page;
    page.document.m_title = L"Results";
    page.document.m_details = L"Files: 12\r\nFolders: 3\r\nplain line\r\na:b:c";
    std::wstring html = page.Compose(false);
    EXPECT_NE(html.find(L"<p style=\"font-weight:bold;text-decoration:underline;position:absolute;left:" +
                        std::to_wstring(page.left) + L"px;top:" + std::to_wstring(page.gap) + L"px\">Results</p>"),
              std::wstring::npos);
    // The value column starts after the widest label plus the width of two asterisks, and the left
    // margin is not added to it.
    int value = std::max(page.Width(L"Files:"), page.Width(L"Folders:")) + page.Width(L"**");
    int y = page.gap + 2 * (page.advance + page.gap);
    int step = page.advance + 2 * page.gap;
    // The lines part at each CR LF, as the contents view parts its message.
    const struct {
        int line;
        int x;
        const wchar_t* text;
    } pieces[] = {{0, page.left, L"Files:"},     {0, value, L" 12"},    {1, page.left, L"Folders:"}, {1, value, L" 3"},
                  {2, page.left, L"plain line"}, {3, page.left, L"a:"}, {3, value, L"b:c"}};
    for (const auto& piece : pieces)
        EXPECT_NE(html.find(page.Placed(piece.x, y + page.gap + piece.line * step, piece.text)), std::wstring::npos)
            << piece.text;
    // Three of the four lines split into label and value at their first colon, and the plain line
    // stays whole: 3 * 2 + 1 = 7. In a:b:c the second colon stays in the value.
    EXPECT_EQ(Count(html, L"position:absolute"), 1 + 7) << "the title and seven texts";
    EXPECT_EQ(html.find(L"<div"), std::wstring::npos) << "no statistics: no section block";
    // The closing tags are 7 characters each, hence 14.
    EXPECT_EQ(html.substr(html.size() - 14), L"</body></html>");
}

// Runs each mix of messages, counts, totals and context through a fresh page and checks which
// sections, links and breaks appear.
TEST(SummaryReportComposer, SectionsFollowTheStatistics)
{
    struct Case {
        const char* name;
        std::map<int, std::vector<CString>> messages;
        std::map<int, int> answers;
        std::map<int, int> counts;
        std::vector<int> totals;
        bool context;
        // The three row fields count only as zero or not zero, since a section shows its icon once
        // however many rows it has; links is compared exactly.
        int errorRows, warningRows, infoRows, links;
    };
    // Kind 2 is a warning, and kinds 1 and 3 are errors. Totals alone can open a section: {0, 0,
    // 0, 3} gives the error section and one report link. A totals list shorter than four adds no
    // such row, but messages and counts still show.
    const Case cases[] = {
        {"nothing to say", {}, {}, {}, {0, 0, 0, 0}, true, 0, 0, 0, 0},
        {"an error count alone", {}, {}, {}, {0, 0, 0, 3}, true, 1, 0, 0, 1},
        {"warnings without a count", {{2, {L"w1", L"w2"}}}, {}, {}, {0, 0, 0, 0}, true, 0, 2, 0, 0},
        {"both counts", {}, {}, {{1, 4}}, {0, 0, 5, 3}, true, 1, 1, 1, 2},
        {"a kind answering no messages", {{1, {L"e1"}}}, {{1, 0}}, {}, {0, 0, 0, 0}, true, 0, 0, 0, 0},
        {"no context hides the warnings", {{2, {L"w1"}}}, {}, {}, {0, 0, 4, 0}, false, 0, 0, 0, 0},
        {"a short totals answer", {{3, {L"e1"}}}, {}, {{7, 2}}, {1}, true, 1, 0, 1, 0},
        {"no totals at all", {}, {}, {{1, 1}}, {}, true, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        Page page;
        page.document.m_title = L"T";
        page.statistics.m_messages = c.messages;
        page.statistics.m_answers = c.answers;
        page.statistics.m_counts = c.counts;
        page.statistics.m_totals = c.totals;
        std::wstring html = page.Compose(true, c.context ? reinterpret_cast<void*>(1) : nullptr);
        EXPECT_EQ(Count(html, L"Error_16.png"), c.errorRows ? 1 : 0) << c.name;
        EXPECT_EQ(Count(html, L"Warning_16.png"), c.warningRows ? 1 : 0) << c.name;
        EXPECT_EQ(Count(html, L"info_16.png"), c.infoRows ? 1 : 0) << c.name;
        EXPECT_EQ(Count(html, L"<a id=\"LinkShowErrorReport\" href=\"javascript:void(0)\">Show the error report</a>"),
                  c.links)
            << c.name;
        // The positioned block is there once even when no section has anything to say.
        EXPECT_EQ(Count(html, L"\r\n<div style=\"position:absolute;left:"), 1) << c.name;
        EXPECT_NE(html.find(L"</div>\r\n</body></html>"), std::wstring::npos) << c.name;
        // One break for each section shown, so the case with all three expects 3.
        EXPECT_EQ(Count(html, L"<br/>\r\n"), (c.errorRows > 0) + (c.warningRows > 0) + (c.infoRows > 0)) << c.name;
    }
}

// Checks the order of rows, the grouping of digits and the sum of the counts.
TEST(SummaryReportComposer, RowsCountsAndTheirOrder)
{
    Page page;
    page.document.m_title = L"T";
    // Kinds are listed in the errors section's own order, not by number.
    page.statistics.m_messages = {{7, {L"other"}}, {1, {L"access"}}, {8, {L"slow"}}, {4, {L"locked"}}};
    // The item counts add up to the total checked at the end: 2 + 1,000 + 5 = 1,007. Kind 11 is to
    // come before kind 10 on the page, against the order of the map.
    page.statistics.m_counts = {{10, 2}, {1, 1000}, {11, 5}};
    page.statistics.m_totals = {0, 0, 1, 2500};
    std::wstring html = page.Compose();
    size_t access = html.find(L"<tr><td>Access errors</td><td /><td>access</td></tr>\r\n");
    size_t locked = html.find(L"<tr><td>Password-protected files</td><td /><td>locked</td></tr>\r\n");
    // Kind 8 is to come before kind 7, which a plain walk of the map would turn round.
    size_t slow = html.find(L"<tr><td>Time-outs</td><td /><td>slow</td></tr>\r\n");
    size_t other = html.find(L"<tr><td>Other errors</td><td /><td>other</td></tr>\r\n");
    ASSERT_NE(access, std::wstring::npos);
    EXPECT_LT(access, locked);
    EXPECT_LT(locked, slow);
    EXPECT_LT(slow, other);
    EXPECT_NE(html.find(L"<tr><td>2,500 errors</td><td /><td><a id="), std::wstring::npos) << "grouped counts";
    // The plural is used for a count of one as well.
    EXPECT_NE(html.find(L"<tr><td>1 warnings</td><td /><td><a id="), std::wstring::npos);
    size_t file = html.find(L"<tr><td>File</td><td /><td>1,000</td></tr>");
    size_t locations = html.find(L"<tr><td>Locations</td><td /><td>5</td></tr>");
    size_t duplicates = html.find(L"<tr><td>Duplicates</td><td /><td>2</td></tr>");
    EXPECT_LT(file, locations);
    EXPECT_LT(locations, duplicates);
    // With the two comparisons above, this shows that all three rows were found, since npos is
    // greater than any position.
    EXPECT_NE(duplicates, std::wstring::npos);
    EXPECT_NE(html.find(L"<td style=\"font-weight:bold;\">1,007 items in total</td>"), std::wstring::npos);
}

// Checks both that no raw markup gets through and that the escaped text is there, so a composer
// that dropped the text would fail as well.
TEST(SummaryReportComposer, EveryTextFromTheHostIsEscaped)
{
    Page page;
    page.document.m_title = L"<script>alert(1)</script> & \"q\" 'a'\x01";
    page.document.m_details = L"Name: <img src=x onerror=y>";
    page.statistics.m_messages = {{1, {L"</td></tr></table><b>bold</b>"}}, {2, {L"<i>&amp;</i>"}}};
    std::wstring html = page.Compose();
    EXPECT_EQ(html.find(L"<script"), std::wstring::npos);
    EXPECT_EQ(html.find(L"<img src=x"), std::wstring::npos);
    EXPECT_EQ(html.find(L"<b>bold"), std::wstring::npos);
    EXPECT_EQ(html.find(L"<i>"), std::wstring::npos);
    // The control character \\x01 comes out as a blank, which is the space before the closing tag.
    EXPECT_NE(html.find(L"&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;q&quot; &apos;a&apos; </p>"),
              std::wstring::npos);
    EXPECT_NE(html.find(L"&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;b&gt;bold&lt;/b&gt;"), std::wstring::npos);
    // Text that already looks escaped is escaped again, so &amp; becomes &amp;amp; and the reader
    // sees what the host sent.
    EXPECT_NE(html.find(L"&lt;i&gt;&amp;amp;&lt;/i&gt;"), std::wstring::npos);
}

TEST(SummaryReportComposer, At144DpiIconsAre24AndTheValueColumnIsNotScaledAgain)
{
    // Declared before the page, so the variable is set while the page is made and composed, and is
    // removed after the page is gone.
    ScopedDpi dpi(144);
    Page page(144);
    page.document.m_title = L"T";
    page.document.m_details = L"Files: 12";
    page.statistics.m_counts = {{1, 12}};
    std::wstring html = page.Compose();
    EXPECT_NE(html.find(L"info_24.png"), std::wstring::npos);
    EXPECT_NE(html.find(L"font-size: 9pt;"), std::wstring::npos) << "the font's points at that resolution";
    // With a single label there is no maximum to take. Both widths already come from the 144 DPI
    // font, so multiplying by 1.5 again would move the column too far right.
    int value = page.Width(L"Files:") + page.Width(L"**");
    EXPECT_NE(html.find(L"<p style=\"position:absolute;left:" + std::to_wstring(value) + L"px;"), std::wstring::npos)
        << "the value starts just right of its label, measured in the same pixels as its place";
}

// The DPI values sit on both sides of each change of size: 143 and 144, 191 and 192, 280 and 281.
TEST(SummaryReportComposer, IconSizesAndFileUrls)
{
    const struct {
        int dpi, size;
    } sizes[] = {{96, 16}, {120, 16}, {143, 16}, {144, 24}, {191, 24}, {192, 32}, {280, 32}, {281, 48}};
    for (const auto& c : sizes)
        EXPECT_EQ(CSummaryReportComposer::IconSizeForDpi(c.dpi), c.size) << c.dpi;
    const struct {
        const wchar_t* path;
        const wchar_t* url;
    } urls[] = {
        {L"C:\\Program Files\\Vantrel\\ReportIcons\\Error_16.png",
         L"file:///C:/Program%20Files/Vantrel/ReportIcons/Error_16.png"},
        {L"D:\\a#b\\100%\\x?.png", L"file:///D:/a%23b/100%25/x%3F.png"},
        {L"E:\\Üñí\\日本\\i.png", L"file:///E:/Üñí/日本/i.png"},
    };
    // Blank, #, % and ? are percent-encoded, backslashes become slashes, and letters outside ASCII
    // stay as they are.
    for (const auto& c : urls)
        EXPECT_STREQ(CSummaryReportComposer::FileUrlFromPath(c.path), c.url);
    CSummaryReportComposer composer;
    CString url = composer.GetIconUrl(L"Warning.png");
    EXPECT_EQ(url.Find(L"file:///"), 0);
    // The size goes in before the extension. Only the last 20 characters are compared, that is
    // Icons/Warning_16.png.
    EXPECT_EQ(url.Right(20), CString(L"/ReportIcons/Warning_16.png").Right(20));
    EXPECT_EQ(url.Find(L'\\'), -1);
}

// The layout manager is made but Layout is never called on it. The old text has to be cleared, not
// just left without additions.
TEST(SummaryReportComposer, WithoutAHeaderStartThePageIsEmpty)
{
    boost::shared_ptr<ILayoutMgr> layout;
    (void)PAINTBOX::CreateContentsViewLayoutMgr(&layout);
    FakeContentDocument document;
    document.m_title = L"T";
    CSummaryReportComposer composer;
    CString html = L"old";
    composer.Compose(html, layout, &document, nullptr, nullptr);
    EXPECT_TRUE(html.IsEmpty());
}

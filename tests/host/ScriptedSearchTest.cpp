// "--search DIR --print": results one a line with control characters escaped, what could not be read on
// standard error with its reason, and grep's exit status.
#include <gtest/gtest.h>
#include "ScriptedSearch.h"
#include "TestTree.h"

using namespace HOST;

// Runs the printed search over small folders, one for each outcome, and compares exit status and
// output exactly but only the start of the errors, as the reason that follows may be worded by the
// system. The second half checks the escaping by itself.
TEST(ScriptedSearch, PrintsResultsErrorsAndGrepsExitStatus)
{
    TESTTREE::CTempTree tree(L"print");
    std::wstring good = tree.Folder(L"good"), none = tree.Folder(L"none"), bad = tree.Folder(L"bad");
    tree.Write(L"good\\a.txt", "a needle\n");
    // Two entries have control characters in their names. Only the first contains the word, so the
    // second shows up just in the case with an empty text, which lists every file and entry.
    tree.Write(L"good\\odd.zip", TESTTREE::MakeZip({{"line\r\nbreak.txt", "needle\n"}, {"tab\there.txt", "x"}}));
    tree.Write(L"none\\b.txt", "nothing here\n");
    tree.Write(L"bad\\c.txt", "a needle\n");
    tree.Write(L"bad\\broken.zip", "PK\x03\x04 no archive");
    struct Case {
        std::wstring folder, text;
        int type;
        int exit;
        std::wstring out;
        std::wstring errStart;
    };
    // Exit 0 is something found, 1 nothing found and 2 an error. The error wins: in the bad folder
    // c.txt is printed and the status is still 2.
    const Case cases[] = {
        {good, L"needle", 0, 0, good + L"\\a.txt\r\n" + good + L"\\odd.zip|line<U+000D><U+000A>break.txt\r\n", L""},
        {good, L"", 0, 0,
         good + L"\\a.txt\r\n" + good + L"\\odd.zip\r\n" + good + L"\\odd.zip|line<U+000D><U+000A>break.txt\r\n" +
             good + L"\\odd.zip|tab<U+0009>here.txt\r\n",
         L""},
        {none, L"needle", 0, 1, L"", L""},
        {bad, L"needle", 0, 2, bad + L"\\c.txt\r\n", L"Cannot open the archive " + bad + L"\\broken.zip: "},
        {good, L"(unclosed", 3, 2, L"", L"The regular expression \"(unclosed\" is not valid"},
    };
    for (const Case& c : cases) {
        HostOptions o;
        o.search = o.print = true;
        o.searchFolder = c.folder;
        o.text = c.text;
        o.type = c.type;
        std::wstring out, err;
        EXPECT_EQ(c.exit, RunPrintedSearch(o, out, err)) << c.folder << " " << c.text;
        EXPECT_EQ(c.out, out) << c.folder << " " << c.text;
        if (c.errStart.empty())
            EXPECT_EQ(L"", err) << c.folder;
        else
            EXPECT_EQ(0u, err.find(c.errStart)) << err;
    }
    struct Escape {
        const wchar_t* in;
        const wchar_t* out;
    };
    // Line breaks outside ASCII, U+2028 and U+0085, are escaped as well, while letters such as
    // U+00FC and U+4E2D stay as they are.
    const Escape escapes[] = {{L"plain \u00FC\u4E2D.txt", L"plain \u00FC\u4E2D.txt"},
                              {L"a\nb", L"a<U+000A>b"},
                              {L"\x1b[31mred", L"<U+001B>[31mred"},
                              {L"x\u2028y\u0085", L"x<U+2028>y<U+0085>"},
                              {L"del\x7f", L"del<U+007F>"}};
    for (const Escape& e : escapes)
        EXPECT_EQ(e.out, EscapeControls(e.in)) << e.out;
}

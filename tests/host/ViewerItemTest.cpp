// The viewer's items read from files of every encoding: the text the search reads, the text the editor gets
// (UTF-8, long lines cut) and the line count agree, whichever way the bytes were decoded.
#include <gtest/gtest.h>
#include <boost/make_shared.hpp>
#include "HostDocument.h"
#include "SearchSession.h"
#include "Settler.h"
#include "TestTree.h"
#include "ViewerApp.h"
#include "ViewerDisplayText.h"

using namespace HOST;

namespace {

std::string Utf8(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

TEST(ViewerItem, EveryEncodingGivesTheSameTextDisplayAndLines)
{
    const std::wstring longLine =
        std::wstring(VIEWER_TEXT::MAX_SHOWN_LINE - 1, L'\u00E4') + L"\U0001F600" + std::wstring(50, L'\u20AC');
    // Large enough to be decoded in parts; letters of every UTF-8 length fall on the parts' edges.
    std::wstring mixed;
    while (mixed.size() < (17u << 20))
        mixed += L"a\u00E4\u20AC\U0001F600 line\r\n";
    // Large files are read through a view of the file: with a byte order mark, and one line cut for display.
    const std::wstring largeLine = std::wstring(17u << 20, L'x') + L"\u00E4\r\nlast";
    const struct {
        const wchar_t* name;
        std::string bytes;
        std::wstring text;
        int lines;
    } cases[] = {
        {L"ascii.txt", "one\r\ntwo\nthree\rfour", L"one\r\ntwo\nthree\rfour", 4},
        {L"utf8.txt", Utf8(L"\u00E4pfel \u20AC \U0001F600 end\n"), L"\u00E4pfel \u20AC \U0001F600 end\n", 2},
        {L"bom.txt", "\xEF\xBB\xBF" + Utf8(L"gr\u00FC\u00DF\r\n"), L"gr\u00FC\u00DF\r\n", 2},
        // Not UTF-8: the ANSI code page (a lone 0xE4 is a-umlaut there).
        {L"ansi.txt", "\xE4pfel\r\nend", L"\u00E4pfel\r\nend", 2},
        {L"long.txt", Utf8(longLine + L"\nnext"), longLine + L"\nnext", 2},
        {L"crlf-end.txt", "a\r", L"a\r", 2},
        {L"large-mixed.txt", Utf8(mixed), mixed, int(mixed.size() / 12) + 1},
        {L"large-bom.txt", "\xEF\xBB\xBF" + Utf8(mixed), mixed, int(mixed.size() / 12) + 1},
        {L"large-line.txt", Utf8(largeLine), largeLine, 2},
    };
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(config));
    TESTTREE::CTempTree tree(L"viewer-items");
    for (const auto& c : cases)
        tree.Write(c.name, c.bytes);
    auto document = boost::make_shared<CHostDocument>(config);
    {
        CSearchSession session(document);
        SEEKWELL::SearchOptions options;
        options.locations = tree.Root();
        options.names = L"*";
        std::wstring error;
        ASSERT_TRUE(session.Start(options, config, error)) << error;
        session.Wait();
    }
    INTERNAL_RESULT_LIST::IResultList* list = document->GetResultList();
    ASSERT_EQ(int(sizeof(cases) / sizeof(cases[0])), list->GetCount());
    for (int i = 0; i < list->GetCount(); ++i) {
        const CString name = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(list->GetItem(i).get())->GetName();
        for (const auto& c : cases) {
            if (name != c.name)
                continue;
            CViewerItem item(list->GetItem(i));
            EXPECT_FALSE(item.IsNotice()) << CStringA(name).GetString();
            EXPECT_TRUE(CString(c.text.c_str(), int(c.text.size())) == item.GetText()) << CStringA(name).GetString();
            const CStringA display = VIEWER_TEXT::MakeDisplayText(c.text.c_str(), c.text.size());
            EXPECT_TRUE(display == item.GetDisplayText()) << CStringA(name).GetString();
            EXPECT_EQ(c.lines, item.GetLineCount()) << CStringA(name).GetString();
        }
    }
    // The long line is cut after its pair of surrogates (kept whole), with the mark.
    const CStringA cut = VIEWER_TEXT::MakeDisplayText(longLine.c_str(), longLine.size());
    EXPECT_EQ(0, cut.Find(Utf8(std::wstring(VIEWER_TEXT::MAX_SHOWN_LINE - 1, L'\u00E4')).c_str()));
    EXPECT_EQ(-1, cut.Find("\xE2\x82\xAC"));
    EXPECT_LT(0, cut.Find(VIEWER_TEXT::CutMark(longLine.size())));
}

} // namespace

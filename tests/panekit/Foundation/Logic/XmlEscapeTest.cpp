// XML text escaping.
#include <gtest/gtest.h>

#include <afx.h>
#include <string>

#include "XmlEscape.h"

namespace {

// The length is passed in both directions, so a null character inside the text reaches the
// function and the comparison.
std::wstring Escaped(const std::wstring& text)
{
    const CString result = EscapeXmlString(CString(text.c_str(), static_cast<int>(text.size())));
    return std::wstring(result.GetString(), static_cast<size_t>(result.GetLength()));
}

TEST(EscapeXml, TableOfTexts)
{
    // Characters are replaced one by one, so the result may be longer than the input but never
    // shorter. Space and U+007F stay, U+FFFE and U+FFFF become question marks, and a surrogate
    // pair passes unchanged.
    const struct {
        std::wstring text;
        std::wstring expected;
    } cases[] = {
        {L"plain text", L"plain text"},
        {L"", L""},
        {L"a<b", L"a&lt;b"},
        {L"a>b", L"a&gt;b"},
        {L"Tom & Jerry", L"Tom &amp; Jerry"},
        {L"it's", L"it&apos;s"},
        {L"say \"x\"", L"say &quot;x&quot;"},
        {L"<&>'\"", L"&lt;&amp;&gt;&apos;&quot;"},
        // An entity already in the text is escaped again.
        {L"&lt;", L"&amp;lt;"},
        {L"&amp;", L"&amp;amp;"},
        // Every control character becomes one blank, so a line break keeps its length.
        {L"a\r\nb\tc", L"a  b c"},
        {std::wstring(L"x\x0001\x001Fy"), L"x  y"},
        {std::wstring(1, L'\0') + L"z", L" z"},
        {L"\x0020\x007F", L"\x0020\x007F"},
        {L"a\xFFFE" L"b\xFFFF", L"a?b?"},
        {L"\xFFFD", L"\xFFFD"},
        {L"\xD83D\xDE00 &", L"\xD83D\xDE00 &amp;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(c.text.c_str()).GetString());
        EXPECT_EQ(Escaped(c.text), c.expected);
    }
}

TEST(EscapeXml, InPlaceAndCopyAgree)
{
    CString text = L"<a href='x'>R&D\n</a>";
    const CString copy = EscapeXmlString(text);
    // Checked before the in-place call, to show that the copying form leaves its argument alone.
    EXPECT_STREQ(text.GetString(), L"<a href='x'>R&D\n</a>");
    EscapeXmlText(text);
    EXPECT_STREQ(text.GetString(), copy.GetString());
    EXPECT_STREQ(text.GetString(), L"&lt;a href=&apos;x&apos;&gt;R&amp;D &lt;/a&gt;");
}

TEST(EscapeXml, SharedCopiesAreNotChanged)
{
    CString original = L"a\tb";
    // Copies of a CString share one buffer. The tab becomes a blank without a change of length, so
    // writing straight into that buffer would alter the original as well; the function has to
    // detach it first.
    CString shared = original;
    EscapeXmlText(shared);
    EXPECT_STREQ(shared.GetString(), L"a b");
    EXPECT_STREQ(original.GetString(), L"a\tb");
}

} // namespace

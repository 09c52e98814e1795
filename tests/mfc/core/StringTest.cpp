// CString and CStringA: Format against a table, members with edge cases, sharing, conversions.
#include <afx.h>
#include <afxconv.h>
#include <comdef.h>
#include <gtest/gtest.h>
#include <climits>
#include <thread>
#include <vector>

namespace {

// Pairs a literal with a finished result: actual owns its text, so formatting is over by the time
// the rows are compared.
struct FormatCase {
    const wchar_t* expected;
    CString actual;
};

// A va_list can only be made inside a variadic function, so this wrapper exists to reach FormatV.
// The list must be closed with va_end before returning; s holds its own text by then.
CString FormatVHelper(LPCTSTR fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    CString s;
    s.FormatV(fmt, ap);
    va_end(ap);
    return s;
}

// Narrow twin of the wrapper above: %s means narrow text here, and %S wide.
CStringA FormatVHelperA(LPCSTR fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    CStringA s;
    s.FormatV(fmt, ap);
    va_end(ap);
    return s;
}

// Takes arguments by reference and passes them on unchanged, so a CString reaches Format as an
// object and not as a pointer; the rows with CString arguments depend on that.
template<typename... A> CString F(LPCTSTR fmt, const A&... a) {
    CString s;
    s.Format(fmt, a...);
    return s;
}
template<typename... A> CStringA FA(LPCSTR fmt, const A&... a) {
    CStringA s;
    s.Format(fmt, a...);
    return s;
}

}  // namespace

TEST(StringFormat, WideTable) {
    // Some rows follow from how width and precision combine. %05d of -42 counts the sign in the
    // width: "-0042". %5.3d of 42 first fills to three digits, "042", then pads to five with
    // spaces. A negative * width means left alignment, so -4 with 1 gives "1" and three spaces.
    // %hu and %hd keep the low 16 bits of 0xFFFF: 65535 unsigned, -1 signed. In a wide format %S,
    // %C and %hs take narrow arguments. Arguments beyond the last placeholder are ignored.
    const FormatCase cases[] = {
        {L"42", F(L"%d", 42)},
        {L"  -42", F(L"%5d", -42)},
        {L"7    |", F(L"%-5d|", 7)},
        {L"-0042", F(L"%05d", -42)},
        {L"+5 -5", F(L"%+d %+d", 5, -5)},
        {L" 42", F(L"% d", 42)},
        {L"  042", F(L"%5.3d", 42)},
        {L"-2147483648", F(L"%d", INT_MIN)},
        {L"4294967295", F(L"%u", 4294967295u)},
        {L"ff FF 0xff 0XFF", F(L"%x %X %#x %#X", 255, 255, 255, 255)},
        {L"0000ABCD", F(L"%08X", 0xABCDu)},
        {L"10 010", F(L"%o %#o", 8, 8)},
        {L"-1234567890123", F(L"%I64d", -1234567890123LL)},
        {L"18446744073709551615", F(L"%I64u", 18446744073709551615ULL)},
        {L"123456789abcdef", F(L"%I64x", 0x123456789ABCDEFULL)},
        {L"9876543210", F(L"%lld", 9876543210LL)},
        {L"123 5 6", F(L"%Iu %zu %Id", (size_t)123, (size_t)5, (ptrdiff_t)6)},
        {L"-1", F(L"%I32d", -1)},
        {L"wide", F(L"%s", L"wide")},
        {L"narrow", F(L"%S", "narrow")},
        {L"narrow", F(L"%hs", "narrow")},
        {L"wide", F(L"%ls", L"wide")},
        {L"wide", F(L"%ws", L"wide")},
        {L"object", F(L"%s", CString(L"object"))},
        {L"narrow object", F(L"%S", CStringA("narrow object"))},
        {L"        ab|", F(L"%10s|", L"ab")},
        {L"ab    |", F(L"%-6s|", L"ab")},
        {L"ab", F(L"%.2s", L"abcdef")},
        {L"    42", F(L"%*d", 6, 42)},
        {L"1   |", F(L"%-*d|", 4, 1)},
        {L"1   |", F(L"%*d|", -4, 1)},
        {L"abc", F(L"%.*s", 3, L"abcdef")},
        {L"x y z", F(L"%c %C %hc", L'x', 'y', 'z')},
        {L"100%", F(L"%d%%", 100)},
        {L"3.142", F(L"%.3f", 3.14159)},
        {L"  2.50", F(L"%6.2f", 2.5)},
        {L"0.5", F(L"%g", 0.5)},
        {L"(null)", F(L"%s", (const wchar_t*)NULL)},
        {L"0000000000001234", F(L"%p", (void*)0x1234)},
        {L"no args", F(L"no args")},
        {L"a1b2c", F(L"a%db%dc", 1, 2)},
        {L"true=1", F(L"true=%d", true)},
        {L"65535 -1", F(L"%hu %hd", 0xFFFFu, 0xFFFF)},
        {L"1 2 3", F(L"%d %ld %lu", 1, 2L, 3UL)},
        {L"xyz", F(L"%s", L"xyz", L"unused")},
        {L"[é]", F(L"[%s]", L"\u00e9")},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every failing row.
    for (const FormatCase& c : cases) EXPECT_STREQ(c.expected, c.actual.GetString());
}

TEST(StringFormat, NarrowTableTakesTheOtherWidthForCapitals) {
    EXPECT_STREQ("narrow", FA("%s", "narrow").GetString());
    // The capital forms swap sides with the format's own width: %S is wide here but narrow in the
    // wide table. %ls and %hs mean the same in both.
    EXPECT_STREQ("wide", FA("%S", L"wide").GetString());
    EXPECT_STREQ("wide", FA("%ls", L"wide").GetString());
    EXPECT_STREQ("n", FA("%hs", "n").GetString());
    EXPECT_STREQ("a b", FA("%c %C", 'a', L'b').GetString());
    EXPECT_STREQ("-12 ff", FA("%I64d %x", -12LL, 255).GetString());
    EXPECT_STREQ("obj", FA("%s", CStringA("obj")).GetString());
}

TEST(StringFormat, VaListFormsFollowTheSameRules) {
    // 1 << 40 is 1099511627776, whose low 32 bits are all zero, so reading it as a 32-bit value
    // would print 0. The 7 after it checks that the list is still in step.
    EXPECT_STREQ(L"w n 1099511627776 7", FormatVHelper(L"%s %S %I64d %d", L"w", "n", 1LL << 40, 7).GetString());
    // The * takes its width, 6, from the list before the string it applies to; four spaces go
    // ahead of "ab".
    EXPECT_STREQ(L"    ab|2.50|x", FormatVHelper(L"%*s|%.2f|%c", 6, L"ab", 2.5, L'x').GetString());
    // ~0ULL is the largest 64-bit value, so a signed reading would print -1.
    EXPECT_STREQ(L"18446744073709551615 5", FormatVHelper(L"%I64u %zu", ~0ULL, (size_t)5).GetString());
    EXPECT_STREQ("n w -3", FormatVHelperA("%s %S %hd", "n", L"w", -3).GetString());
}

TEST(StringFormat, AppendFormatAndFormatMessage) {
    CString s(L"start");
    s.AppendFormat(L" %d-%s", 3, L"x");
    EXPECT_STREQ(L"start 3-x", s.GetString());
    CString m;
    // Inserts are numbered, so %1 can be used twice with one argument. Without a type an insert is
    // a string; !d! marks the second as an integer.
    m.FormatMessage(L"%1 and %2!d! and %1", L"first", 5);
    EXPECT_STREQ(L"first and 5 and first", m.GetString());
    // The result may be formatted into the same string it came from.
    s.Format(L"%s+%s", s.GetString(), s.GetString());
    EXPECT_STREQ(L"start 3-x+start 3-x", s.GetString());
}

TEST(StringFormat, LongResultsAreNotCut) {
    CString big(L'q', 5000);
    CString s;
    s.Format(L"<%s>", big.GetString());
    // 5000 characters plus the two brackets; the last one sits at index 5001, so a cut at any
    // fixed buffer size would show.
    EXPECT_EQ(5002, s.GetLength());
    EXPECT_EQ(L'>', s[5001]);
}

TEST(String, PiecesClampTheirArguments) {
    CString s(L"abcdef");
    // A negative count is treated as 0, not as an error.
    EXPECT_STREQ(L"", s.Left(-1).GetString());
    EXPECT_STREQ(L"abc", s.Left(3).GetString());
    EXPECT_STREQ(L"abcdef", s.Left(100).GetString());
    EXPECT_STREQ(L"ef", s.Right(2).GetString());
    EXPECT_STREQ(L"abcdef", s.Right(7).GetString());
    EXPECT_STREQ(L"", s.Right(-3).GetString());
    EXPECT_STREQ(L"cde", s.Mid(2, 3).GetString());
    EXPECT_STREQ(L"cdef", s.Mid(2).GetString());
    // The start is moved up to 0 and the count stays 3; the count is not shortened by the five
    // positions before the text.
    EXPECT_STREQ(L"abc", s.Mid(-5, 3).GetString());
    EXPECT_STREQ(L"", s.Mid(10).GetString());
    // Only two characters remain from index 4, so the count of 100 is cut to 2.
    EXPECT_STREQ(L"ef", s.Mid(4, 100).GetString());
    EXPECT_STREQ(L"", s.Mid(1, -1).GetString());
    // The argument is a set of characters, so its order does not matter; the span stops at the
    // first character outside it, the 1.
    EXPECT_STREQ(L"abc", CString(L"abc123").SpanIncluding(L"cba").GetString());
    EXPECT_STREQ(L"abc", CString(L"abc,def").SpanExcluding(L",;").GetString());
}

TEST(String, FindAndReverseFind) {
    CString s(L"one two one two");
    EXPECT_EQ(0, s.Find(L"one"));
    // The search starts at index 1, past the first match, and the result still counts from the
    // start of the string.
    EXPECT_EQ(8, s.Find(L"one", 1));
    EXPECT_EQ(-1, s.Find(L"one", 9));
    EXPECT_EQ(-1, s.Find(L"three"));
    EXPECT_EQ(4, s.Find(L't'));
    EXPECT_EQ(12, s.Find(L't', 5));
    // A start outside the string, beyond the end or negative, gives -1.
    EXPECT_EQ(-1, s.Find(L't', 100));
    EXPECT_EQ(-1, s.Find(L't', -1));
    // An empty pattern matches right where the search starts.
    EXPECT_EQ(3, s.Find(L"", 3));
    EXPECT_EQ(12, s.ReverseFind(L't'));
    EXPECT_EQ(-1, s.ReverseFind(L'z'));
    // The earliest position of any listed character wins: n at 1 comes before w at 5.
    EXPECT_EQ(1, s.FindOneOf(L"wn"));
    // Long patterns and repetitive text.
    CString hay = CString(L'a', 3000) + L"ab" + CString(L'a', 10);
    // The text has 3001 letters a, then b at index 3001. The pattern puts 19 letters before its b,
    // so it starts at 3001 - 19 = 2982; every earlier start matches for 19 characters and then
    // fails.
    EXPECT_EQ(2982, hay.Find(CString(L'a', 19) + L"b"));
    EXPECT_EQ(2999, hay.Find(L"aab"));
    EXPECT_EQ(-1, hay.Find(CString(L'a', 19) + L"c"));
    // Embedded NULs are part of the text.
    CString nul(L"a\0b", 3);
    // The explicit length makes the constructor take all three characters instead of stopping at
    // the NUL.
    EXPECT_EQ(3, nul.GetLength());
    EXPECT_EQ(2, nul.Find(L'b'));
}

TEST(String, ReplaceRemoveInsertDelete) {
    CString s(L"aaaa");
    // Matches are taken from left to right without overlap, at 0 and 2; overlapping ones would
    // have made three.
    EXPECT_EQ(2, s.Replace(L"aa", L"b"));
    EXPECT_STREQ(L"bb", s.GetString());
    s = L"a.b.c";
    EXPECT_EQ(2, s.Replace(L".", L"::"));
    EXPECT_STREQ(L"a::b::c", s.GetString());
    // An empty replacement deletes each match, so the string shrinks from 7 characters to 3.
    EXPECT_EQ(2, s.Replace(L"::", L""));
    EXPECT_STREQ(L"abc", s.GetString());
    // An empty pattern counts as no match; the text stays as it is.
    EXPECT_EQ(0, s.Replace(L"", L"x"));
    EXPECT_EQ(0, s.Replace(L"zz", L"x"));
    EXPECT_EQ(1, s.Replace(L'b', L'B'));
    EXPECT_STREQ(L"aBc", s.GetString());
    s = L"x-y-z";
    EXPECT_EQ(2, s.Remove(L'-'));
    EXPECT_STREQ(L"xyz", s.GetString());
    // Insert returns the new length, not a position: 3 + 2 = 5.
    EXPECT_EQ(5, s.Insert(1, L"__"));
    EXPECT_STREQ(L"x__yz", s.GetString());
    // An index past the end appends.
    EXPECT_EQ(6, s.Insert(100, L'!'));
    EXPECT_STREQ(L"x__yz!", s.GetString());
    // A negative index inserts at the front, which leaves "<x__yz!" with 7 characters.
    EXPECT_EQ(7, s.Insert(-3, L'<'));
    // Removes "__y" at indices 2 to 4 and returns the remaining length, 7 - 3 = 4.
    EXPECT_EQ(4, s.Delete(2, 3));
    EXPECT_STREQ(L"<xz!", s.GetString());
    EXPECT_EQ(2, s.Delete(2, 100));
    // Starting beyond the end removes nothing and just reports the length.
    EXPECT_EQ(2, s.Delete(5, 1));
    EXPECT_STREQ(L"<x", s.GetString());
    // Replacing with text that contains the pattern does not loop.
    s = L"ab";
    EXPECT_EQ(1, s.Replace(L"a", L"aa"));
    EXPECT_STREQ(L"aab", s.GetString());
}

TEST(String, TrimWithCharacterSets) {
    CString s(L" \t text \r\n");
    EXPECT_STREQ(L"text", s.Trim().GetString());
    s = L"xx-abc-xx";
    // The argument is a set and not a prefix: x and - are stripped from both ends in whatever
    // order they appear.
    EXPECT_STREQ(L"abc", s.Trim(L"x-").GetString());
    s = L"xxabcxx";
    EXPECT_STREQ(L"abcxx", s.TrimLeft(L'x').GetString());
    // Trimming changes the string itself, so this continues from "abcxx", which TrimLeft left
    // behind.
    EXPECT_STREQ(L"abc", s.TrimRight(L'x').GetString());
    s = L"..path\\..";
    // Stops at the first character from the right outside the set, the h; the dots in front stay
    // because only the right side is trimmed.
    EXPECT_STREQ(L"..path", s.TrimRight(L".\\").GetString());
    s = L"   ";
    EXPECT_STREQ(L"", s.Trim().GetString());
    s = L"keep";
    // An empty set removes nothing; it does not fall back to white space.
    EXPECT_STREQ(L"keep", s.Trim(L"").GetString());
}

TEST(String, TokenizeSkipsEmptyTokensAndEnds) {
    CString s(L",a,,b c,");
    // pos carries the scan from call to call: Tokenize starts there and moves it past the token it
    // returns, so the calls must run one after another.
    int pos = 0;
    CString t1 = s.Tokenize(L", ", pos);
    // Delimiters before a token are skipped as a group, so ",," after the a yields no empty token.
    CString t2 = s.Tokenize(L", ", pos);
    CString t3 = s.Tokenize(L", ", pos);
    EXPECT_STREQ(L"a", t1.GetString());
    EXPECT_STREQ(L"b", t2.GetString());
    EXPECT_STREQ(L"c", t3.GetString());
    CString t4 = s.Tokenize(L", ", pos);
    EXPECT_STREQ(L"", t4.GetString());
    // An empty result with pos at -1 means that the text has run out.
    EXPECT_EQ(-1, pos);
    // The scan left pos at -1, which is no valid start for a new one.
    pos = 0;
    CString none(L"");
    EXPECT_STREQ(L"", none.Tokenize(L",", pos).GetString());
    EXPECT_EQ(-1, pos);
}

TEST(String, CaseAndComparison) {
    CString s(L"Straße ÄÖÜ abc");
    CString up(s);
    up.MakeUpper();
    // Left(4) ends just before the ß, so this line does not depend on what upper-casing makes of
    // it.
    EXPECT_STREQ(L"STRA", up.Left(4).GetString());
    // Holds only if the length is kept: were ß widened to two letters, Ä would move from index 7
    // to 8.
    EXPECT_EQ(L'Ä', up[7]);
    EXPECT_STREQ(L"ABC", up.Right(3).GetString());
    CString low(L"ÄÖÜ ABC");
    low.MakeLower();
    EXPECT_STREQ(L"äöü abc", low.GetString());
    EXPECT_STREQ(s.GetString(), L"Straße ÄÖÜ abc");  // the copies did not touch the original
    // Just the sign is checked, as the size of the result carries no meaning.
    EXPECT_LT(CString(L"abc").Compare(L"abd"), 0);
    EXPECT_GT(CString(L"b").Compare(L"abc"), 0);
    EXPECT_EQ(0, CString(L"ABC").CompareNoCase(L"abc"));
    EXPECT_NE(0, CString(L"ABC").Compare(L"abc"));
    EXPECT_TRUE(CString(L"x") == L"x");
    EXPECT_TRUE(L"x" == CString(L"x"));
    EXPECT_TRUE(CString(L"x") != CString(L"y"));
    EXPECT_TRUE(CString(L"a") < CString(L"b"));
    CString r(L"abc");
    EXPECT_STREQ(L"cba", r.MakeReverse().GetString());
}

TEST(String, CopiesShareUntilChanged) {
    CString a(L"shared text");
    CString b(a);
    EXPECT_EQ(a.GetString(), b.GetString());  // one buffer
    // Writing to a shared buffer must first give b a copy of its own, or a would change too.
    b.SetAt(0, L'S');
    EXPECT_STREQ(L"shared text", a.GetString());
    EXPECT_STREQ(L"Shared text", b.GetString());
    CString c = a;
    // GetBuffer hands out a writable pointer, so the string has to stop sharing before it returns;
    // the write through p goes around the class.
    LPTSTR p = c.GetBuffer();
    p[0] = L'X';
    c.ReleaseBuffer();
    EXPECT_STREQ(L"shared text", a.GetString());
    EXPECT_STREQ(L"Xhared text", c.GetString());
    CString d;
    d = a;
    d += L"!";
    EXPECT_STREQ(L"shared text", a.GetString());
    CString moved(std::move(d));
    EXPECT_STREQ(L"shared text!", moved.GetString());
    // Reads d after the move on purpose: a moved-from CString is left empty and usable.
    EXPECT_TRUE(d.IsEmpty());
}

TEST(String, BuffersAndLengths) {
    CString s;
    LPTSTR p = s.GetBuffer(10);
    wcscpy(p, L"hello");
    // Without an argument the length is found by looking for the NUL that wcscpy wrote. Until this
    // call the string does not know its new length.
    s.ReleaseBuffer();
    EXPECT_EQ(5, s.GetLength());
    // Sets the length to 3 at once, which keeps "hel" of the old text.
    p = s.GetBufferSetLength(3);
    EXPECT_EQ(3, s.GetLength());
    s.ReleaseBuffer();
    EXPECT_STREQ(L"hel", s.GetString());
    p = s.GetBuffer(100);
    p[0] = L'H';
    // An explicit length cuts the text there and needs no NUL to be found: "Hel" becomes "He".
    s.ReleaseBuffer(2);
    EXPECT_STREQ(L"He", s.GetString());
    s.Truncate(1);
    EXPECT_STREQ(L"H", s.GetString());
    s.Preallocate(1000);
    // Capacity may exceed the request, hence at least; the text itself must survive the move to a
    // larger buffer.
    EXPECT_GE(s.GetAllocLength(), 1000);
    EXPECT_STREQ(L"H", s.GetString());
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ(L"", s.GetString());
    // Appending char by char stays correct through many growths.
    CString grow;
    for (int i = 0; i < 10000; ++i) grow.AppendChar((wchar_t)(L'a' + i % 26));
    EXPECT_EQ(10000, grow.GetLength());
    // 9999 % 26 is 15, so the last letter is p.
    EXPECT_EQ(L'a' + 9999 % 26, grow[9999]);
    // Appending a string to itself.
    CString self(L"ab");
    // The source lies in the buffer that may be moved to grow. This gives "abab", and the next
    // line appends "bab" from index 1 of that same buffer.
    self += self;
    self.Append(self.GetString() + 1);
    EXPECT_STREQ(L"ababbab", self.GetString());
}

TEST(String, ConversionsBetweenWidths) {
    CStringA a("plain ascii");
    CString w(a);
    EXPECT_STREQ(L"plain ascii", w.GetString());
    CStringA back(w);
    EXPECT_STREQ("plain ascii", back.GetString());
    CString fromNarrow("narrow literal");
    EXPECT_STREQ(L"narrow literal", fromNarrow.GetString());
    CStringA fromWide(L"wide literal");
    EXPECT_STREQ("wide literal", fromWide.GetString());
    w = "assigned";
    EXPECT_STREQ(L"assigned", w.GetString());
    // Narrow text, a single wide character and a wide string mix in one expression; the result
    // takes the width of the left operand.
    CString concat = CString(L"x") + "y" + L'z';
    EXPECT_STREQ(L"xyz", concat.GetString());

    // ATL conversion classes, with a code page.
    const wchar_t* text = L"Gr\u00fc\u00dfe \u65e5\u672c";
    CW2A utf8(text, CP_UTF8);
    // The literal is split after \x9f because a hex escape takes every hex digit that follows, and
    // e is one.
    EXPECT_STREQ("Gr\xc3\xbc\xc3\x9f" "e \xe6\x97\xa5\xe6\x9c\xac", (LPCSTR)utf8);
    // Converting back with the same code page must restore the text; umlauts and Japanese together
    // would not survive most ANSI code pages.
    CA2W round((LPCSTR)utf8, CP_UTF8);
    EXPECT_STREQ(text, (LPCWSTR)round);
    CT2A t2a(L"abc");
    EXPECT_STREQ("abc", (LPCSTR)t2a);
    CA2T a2t("def");
    EXPECT_STREQ(L"def", (LPCTSTR)a2t);
    CString longText(L'k', 1000);
    CW2A longA(longText);
    // 1000 characters exceed the 128 that the ATL conversion classes hold inside the object, so
    // this takes the path with allocated memory.
    EXPECT_EQ(1000u, strlen(longA));
    {
        // Declares the local variables that W2A and its relatives work with, so it must stand in
        // the same function before them. Their results live on that function's stack.
        USES_CONVERSION;
        EXPECT_STREQ("mac", W2A(L"mac"));
        EXPECT_STREQ(L"ro", A2W("ro"));
        EXPECT_STREQ(L"t", T2W(L"t"));
    }
    // A null input gives a null result instead of an empty string.
    EXPECT_EQ(nullptr, (LPSTR)CW2A((LPCWSTR)NULL));
}

TEST(String, SysStringsAndComSupport) {
    CString s(L"bstr text");
    BSTR b = s.AllocSysString();
    EXPECT_EQ(9u, SysStringLen(b));
    EXPECT_STREQ(L"bstr text", b);
    // AllocSysString gives the caller a BSTR of its own, which must be freed with SysFreeString.
    SysFreeString(b);
    _bstr_t fromNarrow("converted");
    EXPECT_STREQ(L"converted", (const wchar_t*)fromNarrow);
    _bstr_t fromWide(L"wide \u00e9");
    EXPECT_STREQ("wide \xe9", (const char*)fromWide);  // the ANSI code page of the test run
    try {
        _com_issue_error(E_ACCESSDENIED);
        // Reached only if nothing was thrown, so a call that simply returns cannot pass.
        FAIL() << "no exception";
    } catch (_com_error& e) {
        EXPECT_EQ(E_ACCESSDENIED, e.Error());
    }
    try {
        // With no object to ask for error details, the exception still has to carry the HRESULT.
        _com_issue_errorex(E_FAIL, NULL, IID_IUnknown);
        FAIL() << "no exception";
    } catch (_com_error& e) {
        EXPECT_EQ(E_FAIL, e.Error());
    }
}

TEST(String, ExtractSubString) {
    CString part;
    // Fields count from 0 and are separated by a newline unless another character is given.
    EXPECT_TRUE(AfxExtractSubString(part, L"a\nbb\n\nccc", 1));
    EXPECT_STREQ(L"bb", part.GetString());
    // Two separators in a row enclose an empty field, which exists and so returns TRUE.
    EXPECT_TRUE(AfxExtractSubString(part, L"a\nbb\n\nccc", 2));
    EXPECT_STREQ(L"", part.GetString());
    EXPECT_TRUE(AfxExtractSubString(part, L"a|b", 1, L'|'));
    EXPECT_STREQ(L"b", part.GetString());
    // "a|b" has fields 0 and 1; asking for one past the last is the FALSE case, unlike an empty
    // field.
    EXPECT_FALSE(AfxExtractSubString(part, L"a|b", 2, L'|'));
}

// Strings are made on one thread and released on another, in every size class and above, many at once:
// no block is handed out twice, and every text survives its trip.
TEST(CStringBlocks, StringsMadeAndReleasedOnDifferentThreadsKeepTheirTexts) {
    // Text follows from thread and i alone, so checks can rebuild it without keeping a second
    // copy. textOf(3, 2) is 'a' + 5 = f, repeated 1 + 74 = 75 times. As 37 and 700 share no
    // factor, 700 values of i in a row give every length from 1 to 700.
    auto textOf = [](int thread, int i) {
        return CString(static_cast<wchar_t>(L'a' + (thread + i) % 26), 1 + (i * 37) % 700);
    };
    // All four inner vectors exist before any thread starts, and each maker pushes into its own,
    // so no lock is needed.
    std::vector<std::vector<CString>> made(4);
    std::vector<std::thread> makers;
    for (int t = 0; t < 4; ++t)
        makers.emplace_back([&, t] {
            // t is captured by value because the loop variable moves on while the threads run.
            for (int i = 0; i < 5000; ++i) made[t].push_back(textOf(t, i));
        });
    for (std::thread& maker : makers) maker.join();
    // This thread's own strings go to the workers, the workers' come back here.
    std::vector<CString> mine;
    for (int i = 0; i < 5000; ++i) mine.push_back(textOf(9, i));
    std::vector<std::thread> releasers;
    for (int t = 0; t < 4; ++t)
        releasers.emplace_back([&, t] {
            // Takes one quarter, 1250 of the 5000 strings. Copies share their buffers with mine,
            // so threads change the reference counts at the same time as they make and drop their
            // own strings.
            std::vector<CString> share(mine.begin() + t * 1250, mine.begin() + (t + 1) * 1250);
            for (int i = 0; i < 1250; ++i) EXPECT_EQ(textOf(9, t * 1250 + i), share[i]);
        });
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 5000; ++i) ASSERT_EQ(textOf(t, i), made[t][i]) << t << " " << i;
    // Must come before mine is cleared, since the workers copy from that vector.
    for (std::thread& releaser : releasers) releaser.join();
    // Strings made by the four makers are released here, on another thread than the one that made
    // them.
    made.clear();
    mine.clear();
    // Blocks come back for reuse: a second round still gives whole texts.
    for (int i = 0; i < 5000; ++i) {
        CString again = textOf(3, i);
        // Shares the buffer with again, so the append below must split the two and leave this text
        // as it was.
        CString copy = again;
        again.AppendChar(L'!');
        ASSERT_EQ(textOf(3, i) + L"!", again);
        ASSERT_EQ(textOf(3, i), copy);
    }
}

// A string made from a piece of a text holds exactly that piece, at every short length and alignment, and
// nothing of what lies on either side of it.
TEST(CStringBlocks, PiecesOfEveryShortLengthAreCopiedExactly) {
    wchar_t wide[80];
    char narrow[80];
    for (int i = 0; i < 80; ++i) {
        // No two characters in the array are equal, so a copy that is off by one place differs in
        // content and not just in length.
        wide[i] = static_cast<wchar_t>(0x4E00 + i);
        // The last value is 33 + 79 = 112, still within the positive range of char.
        narrow[i] = static_cast<char>('!' + i);
    }
    // Each step shifts the source by one character, 2 bytes wide or 1 byte narrow. The furthest
    // read ends at index 42, so text always follows the piece.
    for (int start = 0; start < 4; ++start)
        for (int length = 0; length <= 40; ++length) {
            CString w(wide + start, length);
            CStringA a(narrow + start, length);
            ASSERT_EQ(length, w.GetLength());
            ASSERT_EQ(length, a.GetLength());
            ASSERT_EQ(0, memcmp(w.GetString(), wide + start, length * sizeof(wchar_t))) << start << " " << length;
            ASSERT_EQ(0, memcmp(a.GetString(), narrow + start, length)) << start << " " << length;
            // The source has a non-zero character at this spot, so a zero here was written by the
            // constructor. With length 0 it is the first character.
            ASSERT_EQ(L'\0', w.GetString()[length]);
            ASSERT_EQ('\0', a.GetString()[length]);
        }
}

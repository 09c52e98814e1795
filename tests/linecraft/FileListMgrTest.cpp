// An expression as a list and back: file references, the words of the word types, one line for the others,
// and several lines joined under the type that matches what each line matched.
#include <gtest/gtest.h>
#include "Linecraft.h"

namespace {
typedef std::vector<CString> Lines;

// Each call makes a new manager, so nothing carries over between expressions. The lines come back
// even when the split fails, which lets a test check that a failure leaves them empty.
Lines Split(int type, const CString& expression, HRESULT* hr = nullptr)
{
    Lines lines;
    HRESULT result = LINECRAFT::CreateFileListMgr()->ExpressionToLines(nullptr, type, expression, &lines);
    if (hr)
        *hr = result;
    return lines;
}
} // namespace

TEST(FileListMgr, AFileReferenceStartsWithAnEqualsSign)
{
    auto manager = LINECRAFT::CreateFileListMgr();
    EXPECT_TRUE(manager->IsFileReference(L"=C:\\lists\\names.txt"));
    // Only the first character decides: nothing useful has to follow it, while a leading blank or
    // a later equals sign makes the text an ordinary expression.
    EXPECT_TRUE(manager->IsFileReference(L"=="));
    EXPECT_FALSE(manager->IsFileReference(L" =C:\\x"));
    EXPECT_FALSE(manager->IsFileReference(L"a=b"));
    EXPECT_FALSE(manager->IsFileReference(L""));
}

TEST(FileListMgr, ExpressionsSplitIntoLines)
{
    // Types 5 and 6 split at runs of blanks or tabs outside quotes and drop the quotes, whereas
    // types 4 and 0 keep the whole text as one line, blanks included.
    EXPECT_EQ((Lines{L"alpha", L"beta gamma", L"delta"}), Split(5, L"alpha \"beta gamma\"  delta"));
    EXPECT_EQ((Lines{L"one", L"two"}), Split(6, L"one\ttwo"));
    EXPECT_EQ((Lines{L"a b|c"}), Split(4, L"a b|c"));
    EXPECT_EQ((Lines{L"invoice 2024"}), Split(0, L"invoice 2024"));
    EXPECT_EQ(Lines{}, Split(0, L""));
    HRESULT hr = S_OK;
    EXPECT_EQ(Lines{}, Split(5, L"\"unclosed words", &hr));
    EXPECT_EQ(E_INVALIDARG, hr);
    Split(11, L"x", &hr);
    EXPECT_EQ(E_INVALIDARG, hr);
}

TEST(FileListMgr, LinesJoinUnderTheTypeTheyNeed)
{
    // Several lines may need another type than the one passed in. Under type 0, "a.b" and "c"
    // become groups joined by a bar, with the dot escaped because the result is type 4. Type 9
    // keeps its dot and its type. A single line stays as it is.
    struct Case {
        int type;
        const wchar_t* text;
        const wchar_t* expression;
        int typeOut;
    } cases[] = {
        {5, L"alpha\r\nbeta gamma\r\n\r\n delta ", L"alpha \"beta gamma\" delta", 5},
        {6, L"one", L"one", 6},
        {0, L"invoice 2024", L"invoice 2024", 0},
        {0, L"a.b\r\nc", L"(?:a\\.b)|(?:c)", 4},
        {1, L"red car\r\nblue", L"\"red car\" blue", 5},
        {2, L"*.txt\r\nlog?", L"(?:[^\\r\\n]*\\.txt)|(?:log[^\\r\\n])", 4},
        {7, L"inv\r\nord", L"(?:\\binv)|(?:\\bord)", 4},
        {10, L"big  red\r\ncar", L"(?:big\\s+red)|(?:car)", 4},
        {4, L"INV-\\d+\r\nORD-\\d+", L"(?:INV-\\d+)|(?:ORD-\\d+)", 4},
        {9, L"a.b\r\nc", L"(?:a.b)|(?:c)", 9},
        {8, L"x|y", L"x|y", 8},
        {0, L"", L"", 0},
    };
    auto manager = LINECRAFT::CreateFileListMgr();
    for (const Case& c : cases) {
        // No row expects -1, so a call that leaves the type unset fails the check below.
        int typeOut = -1;
        EXPECT_EQ(CString(c.expression), manager->LinesToExpression(c.text, c.type, &typeOut)) << c.text;
        EXPECT_EQ(c.typeOut, typeOut) << c.text;
    }
}

TEST(FileListMgr, WordListsSurviveARoundTrip)
{
    auto manager = LINECRAFT::CreateFileListMgr();
    CString expression = L"alpha \"beta gamma\" delta";
    Lines lines = Split(5, expression);
    CString text;
    // The line break goes before each line but the first, so the text has no empty last line.
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? L"\r\n" : L"") + lines[i];
    int type = -1;
    EXPECT_EQ(expression, manager->LinesToExpression(text, 5, &type));
    EXPECT_EQ(5, type);
}

// Anchor strings and the arithmetic of one bound control, as plain tables.
#include <gtest/gtest.h>

#include <afx.h>
#include <clocale>
#include <cwchar>
#include <string>

#include "GeometryLayout.h"

namespace {

using namespace Geometry;

// Checks the anchor parser and the rectangle arithmetic with plain tables, without opening a
// window. Each row of the first table names an anchor string and what ParseConstraint must leave
// in a zeroed CConstraint, together with its return value. The second table goes through Bind,
// which parses an anchor and copies its flags and factors into a bound control, and passes that to
// ComputeControlRect with a current and a recorded size. An error in the parser can therefore show
// up as a wrong rectangle in the second table too.
struct ParseCase {
    const wchar_t* anchor;
    BOOL result;
    uint16_t flags;
    float x, y, cx, cy;
    BYTE restore;
};

TEST(ParseConstraint, TableOfAnchors)
{
    // After the result come the flags, the factors of X, Y, CX and CY, and the restore byte. A
    // bare anchor stands for factor 1, while X[0.5] puts 0.5 into its own column only.
    const ParseCase cases[] = {
        {L"X+Y", TRUE, GEO_X | GEO_Y, 1, 1, 0, 0, 0},
        {L"CX+CY", TRUE, GEO_CX | GEO_CY, 0, 0, 1, 1, 0},
        {L"CX", TRUE, GEO_CX, 0, 0, 1, 0, 0},
        {L"X[0.5]+CX[0.5]", TRUE, GEO_X | GEO_CX, 0.5f, 0, 0.5f, 0, 0},
        {L"CX+CY[0.5]", TRUE, GEO_CX | GEO_CY, 0, 0, 1, 0.5f, 0},
        {L"Y[0.5]+CX+CY[0.5]", TRUE, GEO_Y | GEO_CX | GEO_CY, 0, 0.5f, 1, 0.5f, 0},
        {L"X[0.8]+CX[0.2]", TRUE, GEO_X | GEO_CX, 0.8f, 0, 0.2f, 0, 0},
        {L"", TRUE, 0, 0, 0, 0, 0, 0},
        {nullptr, TRUE, 0, 0, 0, 0, 0, 0},
        {L"++X++", TRUE, GEO_X, 1, 0, 0, 0, 0},
        // Centring wins over the factor anchors of its axis.
        {L"x+X", TRUE, GEO_CENTER_X, 1, 0, 0, 0, 0},
        {L"CX+x", TRUE, GEO_CENTER_X, 0, 0, 1, 0, 0},
        {L"y+Y[0.5]+CY", TRUE, GEO_CENTER_Y, 0, 0.5f, 0, 1, 0},
        // A proportional edge wins over centring; the factor anchor stays.
        {L"MX+x", TRUE, GEO_X | GEO_PROP_X, 1, 0, 0, 0, 0},
        {L"MCX", TRUE, GEO_CX | GEO_PROP_CX, 0, 0, 1, 0, 0},
        {L"MX[0]", TRUE, GEO_X | GEO_PROP_X, 0, 0, 0, 0, 0},
        // "M" alone makes the anchors so far proportional.
        {L"X+Y+M", TRUE, GEO_X | GEO_Y | GEO_PROP_X | GEO_PROP_Y, 1, 1, 0, 0, 0},
        {L"X+M+CY", TRUE, GEO_X | GEO_PROP_X | GEO_CY, 1, 0, 0, 1, 0},
        // A token that begins with a blank counts for nothing.
        {L"X + Y", TRUE, GEO_X, 1, 0, 0, 0, 0},
        {L"Xfoo", TRUE, GEO_X, 1, 0, 0, 0, 0},
        {L"X[0.25", TRUE, GEO_X, 0.25f, 0, 0, 0, 0},
        {L"X[abc]", TRUE, GEO_X, 0, 0, 0, 0, 0},
        {L"R+CX", TRUE, GEO_CX, 0, 0, 1, 0, 1},
        {L"Q+Z", TRUE, 0, 0, 0, 0, 0, 0},
        // An unknown C anchor ends the parse; what came before stays.
        {L"X+CZ", FALSE, GEO_X, 1, 0, 0, 0, 0},
        {L"X+CZ+Y", FALSE, GEO_X, 1, 0, 0, 0, 0},
        {L"C", FALSE, 0, 0, 0, 0, 0, 0},
        {L"X+MC", FALSE, GEO_X | GEO_PROP_PENDING, 1, 0, 0, 0, 0},
        {L"x+CZ", FALSE, GEO_CENTER_X, 0, 0, 0, 0, 0},
    };
    for (const ParseCase& c : cases) {
        // The null row gets a name of its own, since a null pointer would convert to an empty
        // string and read like the row before it.
        SCOPED_TRACE(c.anchor ? CStringA(c.anchor).GetString() : "(null)");
        // Zeroed for each row, because the FALSE rows also check what was set before the parse
        // ended, and leftovers would pass for parsed values.
        CConstraint constraint{};
        EXPECT_EQ(ParseConstraint(constraint, c.anchor), c.result);
        EXPECT_EQ(constraint.m_flags, c.flags);
        EXPECT_FLOAT_EQ(constraint.m_factorX, c.x);
        EXPECT_FLOAT_EQ(constraint.m_factorY, c.y);
        EXPECT_FLOAT_EQ(constraint.m_factorCX, c.cx);
        EXPECT_FLOAT_EQ(constraint.m_factorCY, c.cy);
        EXPECT_EQ(constraint.m_restoreText, c.restore);
    }
}

TEST(ParseConstraint, LeavesTheInputAloneAndCutsOverlongStrings)
{
    // A writable array, so that a parser cutting the string at its separators in place is caught
    // by the comparison.
    wchar_t anchor[] = L"X[0.5]+CX[0.5]";
    CConstraint constraint{};
    ParseConstraint(constraint, anchor);
    EXPECT_STREQ(anchor, L"X[0.5]+CX[0.5]");

    // CZ alone makes the parse return FALSE. Behind 300 separators it must not be reached, so TRUE
    // with no flags shows that the string was cut before it.
    std::wstring longAnchor(300, L'+');
    longAnchor += L"CZ";
    CConstraint cut{};
    EXPECT_TRUE(ParseConstraint(cut, longAnchor.c_str()));
    EXPECT_EQ(cut.m_flags, 0);
}

// Runs the anchor through the real parser and drops its return value, so a malformed anchor would
// quietly give a half-filled control. The default rectangle is 50 wide and 20 high.
CBindCtlToConstraint Bind(const wchar_t* anchor, RECT rect = {10, 20, 60, 40})
{
    CConstraint c{};
    ParseConstraint(c, anchor);
    CBindCtlToConstraint b{};
    b.m_id = 1;
    b.m_rect = rect;
    b.m_flags = c.m_flags;
    b.m_factorX = c.m_factorX;
    b.m_factorY = c.m_factorY;
    b.m_factorCX = c.m_factorCX;
    b.m_factorCY = c.m_factorCY;
    return b;
}

TEST(ComputeControlRect, TableOfLayouts)
{
    // Factor anchors share out the growth over this size, cut to whole pixels: X[0.5]+CX[0.5] at a
    // width of 231 grows by 31, half of which is 15, so left goes from 10 to 25 and width from 50
    // to 65.
    const SIZE recorded{200, 100};
    const struct {
        const wchar_t* anchor;
        SIZE now;
        // Left, top, width and height, whereas the rectangle given to Bind is left, top, right and
        // bottom.
        CLayoutRect expected;
    } cases[] = {
        {L"", {400, 300}, {10, 20, 50, 20}},
        {L"CX+CY", {240, 110}, {10, 20, 90, 30}},
        {L"X+Y", {240, 110}, {50, 30, 50, 20}},
        {L"X[0.5]+CX[0.5]", {231, 100}, {25, 20, 65, 20}},
        // Narrower or lower than recorded: never left of, above or smaller than the recorded place.
        {L"X+CX", {150, 100}, {10, 20, 50, 20}},
        {L"Y+CY", {200, 50}, {10, 20, 50, 20}},
        {L"x", {231, 100}, {25, 20, 50, 20}},
        {L"x", {169, 100}, {10, 20, 50, 20}},
        {L"y", {200, 121}, {10, 30, 50, 20}},
        {L"MX[0]", {400, 100}, {20, 20, 50, 20}},
        {L"MX", {400, 100}, {220, 20, 50, 20}},
        {L"MCX[0]", {300, 100}, {10, 20, 75, 20}},
        {L"MY[0]+MCY[0]", {200, 150}, {10, 30, 50, 30}},
        {L"Y[0.5]", {200, 111}, {10, 25, 50, 20}},
        {L"CX[0.3]", {210, 100}, {10, 20, 53, 20}},
        {L"X[0.5]+CX[0.5]", {200, 100}, {10, 20, 50, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringA(c.anchor).GetString() << " at " << c.now.cx << "x" << c.now.cy);
        // Proportional anchors scale the recorded value and then add their share of the growth: at
        // a width of 400, MX[0] gives 10 * 400 / 200 = 20, and MX adds the growth of 200 to reach
        // 220.
        const CLayoutRect r = ComputeControlRect(Bind(c.anchor), c.now, recorded);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

TEST(ComputeControlRect, ProportionalTermsSkipAZeroRecordedSize)
{
    // Scaling by current over recorded size would divide by zero here. The factors of 0 keep the
    // plain growth out, so the recorded left and height must come back unchanged.
    const CLayoutRect r = ComputeControlRect(Bind(L"MX[0]+MCY[0]"), SIZE{400, 300}, SIZE{0, 0});
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.height, 20);
}

// Regression: factors were read with the user's decimal separator, so in a decimal-comma locale "X[0.5]" gave 0
// and half-anchored controls never moved.
TEST(ParseConstraint, FactorsReadTheSameInADecimalCommaLocale)
{
    // Copied, because the string that setlocale returns may be overwritten by the next call.
    const std::string saved = setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(nullptr, setlocale(LC_NUMERIC, "German"));
    ASSERT_EQ(0.0, wcstod(L"0.5", nullptr)); // the locale's own reading stops at the point
    CConstraint c = {};
    // The blank inside CY[ 2] is skipped, and a factor above 1 is kept as it is.
    ParseConstraint(c, L"X[0.5]+CX[0.25]+CY[ 2]");
    // Put back as soon as the parse is done: the locale belongs to the whole process, and later
    // tests share it.
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_FLOAT_EQ(0.5f, c.m_factorX);
    EXPECT_FLOAT_EQ(0.25f, c.m_factorCX);
    EXPECT_FLOAT_EQ(2.0f, c.m_factorCY);
}

} // namespace

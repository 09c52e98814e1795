// C++ runtime features that must work across our DLL boundaries.
#include "Probe.h"

#include <boost/algorithm/string/replace.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

TEST(AcrossDll, ExceptionThrownInTheDllIsCaughtByItsType)
{
    try {
        Probe::Fail(0x80040603L);
        FAIL() << "no exception";
    } catch (const Probe::ProbeError& e) {
        EXPECT_EQ(0x80040603L, e.code);
        EXPECT_STREQ("probe failed", e.what());
    }
}

// Matching the base class needs the type information from both sides of the boundary to agree on
// std::runtime_error.
TEST(AcrossDll, ExceptionIsCaughtAsItsStandardBase)
{
    EXPECT_THROW(Probe::Fail(1), std::runtime_error);
}

TEST(AcrossDll, DynamicCastSeesTheDllsClass)
{
    // The object is allocated and freed by the DLL's own functions, so one runtime's heap handles
    // both.
    Probe::Shape* shape = Probe::NewSquareRaw();
    auto* square = dynamic_cast<Probe::Square*>(shape);
    ASSERT_NE(nullptr, square);
    EXPECT_EQ(3, square->side);
    EXPECT_EQ(4, shape->Corners());
    Probe::DeleteShape(shape);
}

TEST(AcrossDll, SharedPointerMadeInTheDllOutlivesTheCall)
{
    boost::weak_ptr<Probe::Shape> weak;
    {
        boost::shared_ptr<Probe::Shape> shape = Probe::MakeSquare();
        weak = shape;
        boost::shared_ptr<Probe::Square> square = boost::dynamic_pointer_cast<Probe::Square>(shape);
        ASSERT_TRUE(square);
        // shape and square share one count, which makes 2; the weak pointer does not add to it.
        EXPECT_EQ(2, shape.use_count());
    }
    // Both owners went out of scope with the block, so the object is gone.
    EXPECT_TRUE(weak.expired());
}

TEST(AcrossDll, StringAlgorithmsOnWideStrings)
{
    // Splitting leaves " alpha ", " beta" and "gamma "; the blanks are trimmed afterwards.
    const auto parts = Probe::SplitWords(L" alpha ; beta,gamma ", L";,");
    ASSERT_EQ(3u, parts.size());
    EXPECT_EQ(L"alpha", parts[0]);
    EXPECT_EQ(L"beta", parts[1]);
    EXPECT_EQ(L"gamma", parts[2]);
    EXPECT_EQ(L"a-b-c", boost::replace_all_copy(std::wstring(L"a b c"), L" ", L"-"));
}

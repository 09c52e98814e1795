// The main window's stored placement: ranges checked when read, and a placement off every monitor moved onto
// the nearest one, without a window.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "WindowPlacement.h"

namespace {

// RECT has no comparison of its own. The tests call this inside EXPECT_TRUE and print the
// rectangle with Text when it fails.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A primary monitor and a smaller one to its right, each less its task bar.
const std::vector<RECT> kTwoMonitors = {{0, 0, 1920, 1040}, {1920, 0, 3200, 1024}};

// The expected rectangle is compared only when the placement is to be used; in rows with false it
// is left empty.
struct FitCase {
    const char* name;
    RECT stored;
    bool used;
    RECT expected;
};

TEST(WindowPlacement, MovesAPlacementOffEveryMonitorOntoTheNearest)
{
    // Size is kept and only the position moves, unless the window is larger than the work area.
    // Off to the right, a width of 960 against the right edge 3200 gives left 2240; below the
    // second monitor, a height of 640 against 1024 gives top 384. A placement that is partly
    // visible stays where it is.
    const FitCase cases[] = {
        {"on the primary", {100, 100, 1060, 740}, true, {100, 100, 1060, 740}},
        {"partly on, over the left edge", {-300, 100, 660, 740}, true, {-300, 100, 660, 740}},
        {"across both monitors", {1500, 100, 2460, 740}, true, {1500, 100, 2460, 740}},
        {"off to the left", {-3000, 100, -2040, 740}, true, {0, 100, 960, 740}},
        {"off to the right", {5000, 200, 5960, 840}, true, {2240, 200, 3200, 840}},
        {"above", {100, -2000, 1060, -1360}, true, {100, 0, 1060, 640}},
        {"below", {100, 3000, 1060, 3640}, true, {100, 400, 1060, 1040}},
        {"below the second monitor", {4000, 2000, 4960, 2640}, true, {2240, 384, 3200, 1024}},
        {"larger than its monitor", {0, 0, 2500, 1200}, true, {0, 0, 1920, 1040}},
        {"all of int", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, true, {0, 0, 1920, 1040}},
        {"near INT_MAX", {INT_MAX - 1000, INT_MAX - 800, INT_MAX, INT_MAX}, true, {2200, 224, 3200, 1024}},
        {"near INT_MIN", {INT_MIN, INT_MIN, INT_MIN + 960, INT_MIN + 640}, true, {0, 0, 960, 640}},
        {"empty", {0, 0, 0, 0}, false, {}},
        {"reversed: a wrapped width looks positive", {2000000000, 0, -2000000000, 600}, false, {}},
        {"smaller than the minimum", {0, 0, 199, 600}, false, {}},
    };
    for (const FitCase& c : cases) {
        // The call changes the rectangle in place, so it works on a copy of the row.
        RECT rect = c.stored;
        bool used = HOST::FitPlacementToWorkAreas(rect, kTwoMonitors);
        EXPECT_EQ(used, c.used) << c.name;
        if (c.used && used) {
            EXPECT_TRUE(rect == c.expected) << c.name << ": " << Text(rect);
        }
    }
}

TEST(WindowPlacement, NoWorkAreaGivesTheDefault)
{
    RECT rect = {100, 100, 1060, 740};
    EXPECT_FALSE(HOST::FitPlacementToWorkAreas(rect, {}));
    // A work area without any size counts as none at all, just like an empty list.
    EXPECT_FALSE(HOST::FitPlacementToWorkAreas(rect, {{0, 0, 0, 0}}));
}

TEST(WindowPlacement, ReadsOnlyValuesInRange)
{
    struct Case {
        const wchar_t* text;
        bool read;
        RECT expected;
        bool maximized;
    };
    // The text needs four numbers and a flag, with nothing after them. Each number must fit an
    // int: 2147483648 is one too many. In the reversed row the width would be -4000000000, which
    // wraps in 32 bits to 294967296 and looks valid, so the edges must be compared without
    // wrapping. The third row is wider than an int can count and is still read.
    const Case cases[] = {
        {L"10,20,970,660,1", true, {10, 20, 970, 660}, true},
        {L"-1900,20,-940,660,0", true, {-1900, 20, -940, 660}, false},
        {L"-2147483648,0,2147483647,600,0", true, {INT_MIN, 0, INT_MAX, 600}, false},
        {L"2000000000,0,-2000000000,600,0", false, {}, false},
        {L"99999999999,0,100,600,0", false, {}, false},
        {L"0,0,2147483648,600,0", false, {}, false},
        {L"0,0,0,0,0", false, {}, false},
        {L"10,20,970,660", false, {}, false},
        {L"10,20,970,660,1x", false, {}, false},
        {L"", false, {}, false},
    };
    for (const Case& c : cases) {
        RECT rect = {};
        bool maximized = false;
        bool read = HOST::ParsePlacement(c.text, rect, maximized);
        // Prints the length instead of the text, since the text is wide and the message stream is
        // narrow.
        EXPECT_EQ(read, c.read) << std::wstring(c.text).size() << " chars";
        if (c.read && read) {
            EXPECT_TRUE(rect == c.expected) << Text(rect);
            EXPECT_EQ(maximized, c.maximized);
        }
    }
}

} // namespace

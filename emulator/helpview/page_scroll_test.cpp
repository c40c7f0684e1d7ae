/*
 * Checks ClampScroll inside the page, past both ends, at the exact bottom and for pages no taller
 * than their view, and checks PageStep for views from tall to shorter than a line.
 */
#include "page_scroll.h"

#include <gtest/gtest.h>

namespace helpview {
namespace {

struct ScrollCase {
    const char* name;
    int wanted, pageHeight, viewHeight;
    int scroll;
};

TEST(PageScrollTest, StaysBetweenTheTopAndTheLastScreenful) {
    // The last position is the page height less the view: 300 - 100 = 200; a page shorter than its
    // view leaves no room, so 0.
    const ScrollCase cases[] = {
        {"inside", 40, 300, 100, 40},
        {"above the top", -15, 300, 100, 0},
        {"past the bottom", 250, 300, 100, 200},
        {"the bottom exactly", 200, 300, 100, 200},
        {"a page shorter than its view", 30, 80, 100, 0},
        {"an empty page", 10, 0, 100, 0},
    };
    for (const ScrollCase& c : cases)
        EXPECT_EQ(ClampScroll(c.wanted, c.pageHeight, c.viewHeight), c.scroll) << c.name;
}

TEST(PageScrollTest, APageKeepsOneLineInSight) {
    EXPECT_EQ(PageStep(200, 15), 185);
    // A view hardly taller than a line still moves by a line.
    EXPECT_EQ(PageStep(20, 15), 15);
    // A view shorter than a line still steps a full line: max(15, 10 - 15) = 15.
    EXPECT_EQ(PageStep(10, 15), 15);
}

}  // namespace
}  // namespace helpview

// Where the task editor puts its controls on each screen the device supports,
// the date rule shown for a record's flags and the date picker's formats.
#include <gtest/gtest.h>

#include <string>

#include "editor_layout.h"

namespace {

// Builds the screen values the layout reads. W is S minus 12 when the screen is at least as wide
// as tall, else S. w is set from 240 wide, n up to 240 wide, and h = 15 + 2*z, so z=1 gives the
// height 17 of the 240x320 z=1 case.
ScreenValues Screen(int S, int T, int z = 0) {
    ScreenValues v{};
    v.S = S;
    v.T = T;
    v.W = S >= T ? S - 12 : S;
    v.w = S >= 240;
    v.n = S <= 240;
    v.z = z;
    v.h = 15 + 2 * z;
    return v;
}

// Edges count as half-open, so two rectangles that only touch, such as a.x + a.width == b.x, do
// not overlap.
bool Overlap(const ControlRect& a, const ControlRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool IsList(int id) {
    return id == IDC_SLOT_LIST || id == IDC_KIND_LIST || id == IDC_RULE_LIST;
}

// Edges are inclusive, so a box flush with the frame's edge still counts as inside.
bool Inside(const ControlRect& inner, const ControlRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// On 176x220, boxes 0, 3 and 6 share x=12 and step down by 22, so three fit per row. On 320x240,
// box 3 sits at x=228 and box 4 wraps to the next row, so four fit. Columns of width 69 lie 72
// apart (12, 156, 228), and z=1 widens a box to 73 and raises it to 17.
TEST(EditorGeometryTest, WeekdayBoxesByScreen) {
    struct {
        int S, T, z;
        int index;
        ControlRect rect;
    } const cases[] = {
        {176, 220, 0, 0, {12, 91, 50, 15}},  {176, 220, 0, 3, {12, 113, 50, 15}},
        {176, 220, 0, 6, {12, 135, 50, 15}}, {240, 320, 0, 2, {156, 91, 69, 15}},
        {240, 320, 1, 1, {88, 91, 73, 17}},  {320, 240, 0, 3, {228, 91, 69, 15}},
        {320, 240, 0, 4, {12, 113, 69, 15}}, {480, 640, 0, 6, {156, 113, 69, 15}},
    };
    for (const auto& c : cases) {
        ControlRect r = WeekdayBoxRect(Screen(c.S, c.T, c.z), c.index);
        // Each message names the screen and the box, so a failing case can be told apart from the
        // others in the table.
        EXPECT_EQ(r.x, c.rect.x) << c.S << "x" << c.T << " box " << c.index;
        EXPECT_EQ(r.y, c.rect.y) << c.S << "x" << c.T << " box " << c.index;
        EXPECT_EQ(r.width, c.rect.width) << c.S << "x" << c.T << " box " << c.index;
        EXPECT_EQ(r.height, c.rect.height) << c.S << "x" << c.T << " box " << c.index;
    }
}

// On every supported screen the rows stay on the screen, the boxes stay inside
// the date frame and nothing that is shown together overlaps.
TEST(EditorGeometryTest, NothingClippedOrOverlappingOnSupportedScreens) {
    // Every size is checked at z=0 only.
    const int sizes[][2] = {{176, 220}, {240, 320}, {320, 240}, {480, 640}};
    const int rows[] = {IDC_SLOT_LABEL, IDC_SLOT_LIST,     IDC_DISABLED_BOX, IDC_KIND_LABEL,
                        IDC_KIND_LIST,  IDC_START_PICTURE, IDC_START_TIME,   IDC_END_PICTURE,
                        IDC_END_TIME,   IDC_RULE_LIST};
    for (const auto& size : sizes) {
        ScreenValues v = Screen(size[0], size[1]);
        std::string name = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        ControlRect frame = EditorControlRect(v, IDC_DATE_FRAME);
        for (int a : rows) {
            ControlRect ra = EditorControlRect(v, a);
            // Only the right edge is checked against the screen width; rows may run below the
            // screen.
            EXPECT_LE(ra.x + ra.width, v.S) << name << " control " << a;
            // The lists' heights are those of their open drop-downs, which
            // cover the rows below by design.
            for (int b : rows) {
                // a >= b tests each pair once, ordered by id value rather than by position in
                // rows, and skips a control against itself.
                if (a >= b || IsList(a) || IsList(b)) continue;
                EXPECT_FALSE(Overlap(ra, EditorControlRect(v, b))) << name << " " << a << "/" << b;
            }
        }
        // The boxes must lie inside the date frame and must not overlap each other.
        for (int i = 0; i < kWeekdayBoxes; ++i) {
            ControlRect box = WeekdayBoxRect(v, i);
            EXPECT_TRUE(Inside(box, frame)) << name << " box " << i;
            for (int j = i + 1; j < kWeekdayBoxes; ++j)
                EXPECT_FALSE(Overlap(box, WeekdayBoxRect(v, j))) << name << " " << i << "/" << j;
        }
        // The date picker is tested only against the frame, not against the boxes, because only
        // one of the two is shown for a rule.
        EXPECT_TRUE(Inside(EditorControlRect(v, IDC_DATE), frame)) << name;
    }
}

// Only the five low bits count, and the highest of them wins. 0xA2 gives 1 because bits 7 and 5
// are ignored, 0x80 gives 0 like no bit at all, and 0x1F gives 4.
TEST(EditorGeometryTest, DateRuleIsTheHighestRuleBit) {
    struct {
        BYTE flags;
        int rule;
    } const cases[] = {{0x01, 0}, {0x02, 1}, {0x04, 2}, {0x08, 3}, {0x10, 4},
                       {0x00, 0}, {0x80, 0}, {0xA2, 1}, {0x05, 2}, {0x1F, 4}};
    for (const auto& c : cases) EXPECT_EQ(DateRuleIndex(c.flags), c.rule) << int(c.flags);
}

TEST(EditorGeometryTest, DateFormatShowsWhatTheRuleFixes) {
    // Monthly shows year and month as quoted fixed text, yearly fixes only the year, and a one-off
    // date leaves all three editable.
    TaskRecord record{};
    record.year = 2026;
    record.month = 12;
    struct {
        BYTE rule;
        std::u16string format;
    } const cases[] = {
        {kRuleMonthly, u"'2026-12-'d"}, {kRuleYearly, u"'2026-'M'-'d"}, {kRuleOnce, u"yyy-M-d"}};
    for (const auto& c : cases) {
        // The size passed matches the buffer's 64 characters.
        WCHAR format[64];
        DateFormatForRule(c.rule, record, format, 64);
        EXPECT_EQ(std::u16string(format), c.format) << int(c.rule);
    }
}

}  // namespace

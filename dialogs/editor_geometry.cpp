// Where the task editor's controls lie, and the date rule's display format:
// pure arithmetic on the screen values and the record.
#include "editor_layout.h"

ControlRect WeekdayBoxRect(const ScreenValues& v, int index) {
    int columns = v.n ? 3 : 4;
    int g = 19 * v.w + 4 * v.z;
    // Each box takes its column but for a 3-pixel gap: at the narrower widths
    // of the original layout (g + 38, 12 less in landscape) the shorter
    // weekday names were cut on the 176- and 320-pixel-wide screens.
    int width = g + 50;
    return {(g + 53) * (index % columns) + 12, 91 + ScreenValues::p * (index / columns), width,
            v.h};
}

ControlRect EditorControlRect(const ScreenValues& v, int id) {
    const int w = v.w, z = v.z, h = v.h, W = v.W;
    switch (id) {
        case IDC_SLOT_LABEL:
            return {2, 2, 16 * w + 35, h};
        case IDC_SLOT_LIST:
            return {16 * w + 37, 2, W - 16 * w - 75, 18 * h};
        case IDC_DISABLED_BOX:
            return {W - 35, 5, 28, h};
        case IDC_KIND_LABEL:
            return {2, 24, 16 * w + 35, h};
        case IDC_KIND_LIST:
            return {16 * w + 37, 24, W - 16 * w - 41, 18 * z + 135};
        case IDC_START_PICTURE:
            return {9 * w + 16, 48, 15, 13};
        case IDC_END_PICTURE:
            return {48 * w + 98, 48, 15, 13};
        // 59 wide on every screen: the 42 of the original layout on a narrow
        // screen cut the minutes off "07:00" once the arrows are drawn. Both
        // still end before the picture or the edge to their right.
        case IDC_START_TIME:
            return {9 * w + 33, 46, 59, 2 * z + 16};
        case IDC_END_TIME:
            return {48 * w + 115, 46, 59, 2 * z + 16};
        case IDC_REPEAT_BOX:
            return {21 * w + 85, 47, W - 21 * w - 90, h};
        case IDC_RULE_LIST:
            return {15, 69, W - 30, 6 * h};
        case IDC_DATE:
            return {10, 91, v.S - 60, h + 2};
        // 22 × 4.3 and 22 × 3.3 rounded down: room for three rows of weekday
        // boxes on a narrow screen, two on a wide one.
        case IDC_DATE_FRAME:
            return {2, 68, W - 6, W < 241 ? 94 : 72};
        case IDC_SCROLL_MARK:
            return {0, 242, 1, 1};
        default:
            return {0, 0, 0, 0};
    }
}

int DateRuleIndex(BYTE flags) {
    for (int rule = kDateRules - 1; rule >= 0; --rule)
        if (flags & (1 << rule)) return rule;
    return 0;
}

void DateFormatForRule(BYTE rule, const TaskRecord& record, WCHAR* format, int size) {
    if (rule & kRuleMonthly)
        _snwprintf(format, size, u"'%d-%d-'d", int(record.year), int(record.month));
    else if (rule & kRuleYearly)
        _snwprintf(format, size, u"'%d-'M'-'d", int(record.year));
    else
        _snwprintf(format, size, u"yyy-M-d");
}

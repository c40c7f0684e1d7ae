// The task editor's controls: their ids, where each lies on the screen (worked
// out from the screen values), and the date-rule area below the times, whose
// controls change with the slot's date rule.
#pragma once

#include "dialog_frame.h"
#include "task_table.h"
#include "windows.h"

// Control ids of the editor's common rows.
inline constexpr int IDC_KIND_LIST = 1010;
inline constexpr int IDC_START_PICTURE = 1011;
inline constexpr int IDC_END_PICTURE = 1012;
inline constexpr int IDC_START_TIME = 1013;
inline constexpr int IDC_END_TIME = 1014;
inline constexpr int IDC_FIRST_WEEKDAY = 1020;  // 1020 Monday ... 1026 Sunday
inline constexpr int IDC_LAST_WEEKDAY = 1026;
inline constexpr int IDC_SLOT_LIST = 1032;
inline constexpr int IDC_SLOT_LABEL = 1038;
inline constexpr int IDC_KIND_LABEL = 1039;
inline constexpr int IDC_DATE_FRAME = 1040;
inline constexpr int IDC_SCROLL_MARK = 1076;
inline constexpr int IDC_RULE_LIST = 1107;
inline constexpr int IDC_DATE = 1112;
inline constexpr int IDC_REPEAT_BOX = 1123;
inline constexpr int IDC_DISABLED_BOX = 1133;

inline constexpr int kWeekdayBoxes = 7;
inline constexpr int kDateRules = 5;

// Where a control lies, relative to the dialog's client area.
struct ControlRect {
    int x;
    int y;
    int width;
    int height;
};

// Weekday box `index` 0 (Monday) .. 6 (Sunday): three columns on a narrow
// screen, four otherwise.
ControlRect WeekdayBoxRect(const ScreenValues& v, int index);
// The rectangle of each common control by id (not the weekday boxes).
ControlRect EditorControlRect(const ScreenValues& v, int id);

// Creates the common rows, the date-rule area, the option pages' first
// controls and the date frame, in the order the focus moves through them.
void CreateEditorControls(HWND dialog);

// Lays out the date-rule area of slot `slot` for its rule: the weekday boxes
// or the date picker, enabled as the slot allows. With `resetDate` today's
// date is first stored into the slot (the user picked another rule).
void LayOutDateRuleArea(HWND dialog, int slot, bool resetDate);

// The date picker's display format for a rule: the year (and month) that the
// rule does not let the user change show as fixed text.
void DateFormatForRule(BYTE rule, const TaskRecord& record, WCHAR* format, int size);
// The index of the highest date-rule bit (0..4) of `flags`, 0 when none is set.
int DateRuleIndex(BYTE flags);

// The schedule as every part of the system shares it: one TaskRecord per task
// slot, the TaskTable of 23 user slots plus the calendar slot, and the helpers
// that keep the records' texts owned and released correctly.
//
// The number fields keep their order and widths (kind at byte 0 to extra at
// byte 20). The two texts are pointers, so on our 64-bit build a record is 40
// bytes rather than the 32 it takes on the phone; nothing stores a record in
// binary, so only the field order matters.
#pragma once

#include "task_kinds.h"
#include "windows.h"

// Slots 0 to 22 belong to the user; slot 23 is filled from the calendar.
inline constexpr int kUserTaskSlots = 23;
inline constexpr int kTaskTableSlots = 24;
inline constexpr int kCalendarSlot = 23;
// Longest text a record holds, in characters (without the terminator).
inline constexpr int kMaxTaskText = 257;

// Date rule bits of TaskRecord::flags (exactly one of the low five is set).
inline constexpr BYTE kRuleDaily = 0x01;
inline constexpr BYTE kRuleWeekly = 0x02;
inline constexpr BYTE kRuleMonthly = 0x04;
inline constexpr BYTE kRuleYearly = 0x08;
inline constexpr BYTE kRuleOnce = 0x10;
inline constexpr BYTE kFlagRepeat = 0x20;
inline constexpr BYTE kFlagDisabled = 0x80;

struct TaskRecord {
    LONG kind;
    LONG endKind;
    WORD startTime;  // hour in the high byte, minute in the low byte
    WORD endHour;
    WORD endMinute;
    BYTE flags;
    BYTE weekdays;  // bit 0 Sunday, bit 1 Saturday ... bit 6 Monday
    WORD year;
    BYTE month;
    BYTE day;
    DWORD extra;
    // NUL-terminated texts from malloc, owned by the record; nullptr for none.
    WCHAR* text1;
    WCHAR* text2;
};

static_assert(offsetof(TaskRecord, endKind) == 4);
static_assert(offsetof(TaskRecord, startTime) == 8);
static_assert(offsetof(TaskRecord, endHour) == 10);
static_assert(offsetof(TaskRecord, endMinute) == 12);
static_assert(offsetof(TaskRecord, flags) == 14);
static_assert(offsetof(TaskRecord, weekdays) == 15);
static_assert(offsetof(TaskRecord, year) == 16);
static_assert(offsetof(TaskRecord, month) == 18);
static_assert(offsetof(TaskRecord, day) == 19);
static_assert(offsetof(TaskRecord, extra) == 20);
static_assert(offsetof(TaskRecord, text1) == 24);

struct TaskTable {
    TaskRecord slots[kTaskTableSlots];
};

// Whether `text` says anything: neither none nor empty. A schedule file keeps an
// empty text line as an empty text, so wherever a missing text has a default
// (the alarm's text, the screening's reply) an empty one takes it too.
inline bool HasTaskText(const WCHAR* text) {
    return text && text[0];
}
// A malloc'd copy of `text` (an empty text stays an empty text), or nullptr for
// none or when memory runs out.
WCHAR* CopyTaskText(const WCHAR* text);
// Releases the text in `field`, then stores `text` (which the field now owns).
void ReplaceTaskText(WCHAR** field, WCHAR* text);
// Releases both texts of a record and sets them to none.
void ReleaseTaskTexts(TaskRecord& record);
// Releases every text of the table, then makes it the empty table: every byte
// zero, then kind 15 and flags 1 (daily) in all 24 slots. The table's texts must
// be valid or none, so a never-initialised table is first zeroed by its owner.
void ResetTaskTable(TaskTable& table);

// EventCode: the number a timed notification carries, as decimal text, through
// the launcher to the main window. Bits 0-3 hold the task kind, bits 4-15 the
// event part and bits 16-23 the repetition counter. For a task event the event
// part is 2 * slot + (1 for the end), so the low 16 bits read
// slot * 32 + (end ? 16 : 0) + kind.
#pragma once

#include "windows.h"

using EventCode = DWORD;

// Event numbers 0..72, as the engine indexes its notifications.
inline constexpr int kEventCalendarBegin = 46;
inline constexpr int kEventCalendarEnd = 47;
inline constexpr int kEventTimeChanged = 48;
inline constexpr int kEventFirstHourly = 49;
inline constexpr int kEventLastHourly = 72;  // the 24th trigger, which re-arms them all
inline constexpr int kEventCount = 73;

// The event parts of the events that are not tasks' and their codes as the
// launcher sees them.
inline constexpr int kPartTimeChanged = 48;
inline constexpr int kPartHourly = 49;
inline constexpr int kPartHourlyLast = 50;
inline constexpr EventCode kCodeTimeChanged = 768;  // 48 << 4
inline constexpr EventCode kCodeHourly = 784;       // 49 << 4
inline constexpr EventCode kCodeHourlyLast = 800;   // 50 << 4

// The event part an event number is registered with: itself up to 48, 49 for
// the hourly triggers 1 to 23 and 50 for the 24th.
constexpr int EventPartOf(int eventNumber) {
    if (eventNumber == kEventLastHourly) return kPartHourlyLast;
    if (eventNumber >= kEventFirstHourly) return kPartHourly;
    return eventNumber;
}

constexpr EventCode BuildEventCode(int kind, int eventPart, int counter) {
    return (EventCode(kind) & 0xF) | ((EventCode(eventPart) & 0xFFF) << 4) |
           ((EventCode(counter) & 0xFF) << 16);
}

constexpr int EventCodeKind(EventCode code) {
    return int(code & 0xF);
}
constexpr int EventCodePart(EventCode code) {
    return int((code >> 4) & 0xFFF);
}
constexpr int EventCodeCounter(EventCode code) {
    return int((code >> 16) & 0xFF);
}
// For task events (part 0..47): the slot (23 is the calendar task) and whether
// the code is the end of its window.
constexpr int EventCodeSlot(EventCode code) {
    return EventCodePart(code) / 2;
}
constexpr bool EventCodeIsEnd(EventCode code) {
    return (EventCodePart(code) & 1) != 0;
}

// The notification's argument text ("%lu"); `text` holds at least 11 characters.
// Returns its length.
int FormatEventCode(EventCode code, WCHAR* text);

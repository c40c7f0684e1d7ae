// The device's calendar on the wire. The host keeps the calendar as an iCalendar
// file in the device directory and answers with appointments whose times are
// local device times: milliseconds since 1970-01-01 00:00 on the device's wall
// clock (not UTC), which is what the object model hands to programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire.h"

namespace hw::proto {

// One changed or deleted occurrence of a recurring appointment.
struct CalendarException {
    std::int64_t originalMs = 0;  // the start the series gives this occurrence
    bool deleted = false;         // removed from the series: no times, no subject
    std::u16string subject;
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    HW_FIELDS(originalMs, deleted, subject, startMs, endMs)
};

struct CalendarItem {
    std::string uid;
    std::u16string subject;
    std::int64_t startMs = 0;  // a recurring appointment's first occurrence
    std::int64_t endMs = 0;
    bool recurring = false;
    std::string rule;  // the recurrence rule's text, empty when not recurring
    std::vector<CalendarException> exceptions;  // by original start
    HW_FIELDS(uid, subject, startMs, endMs, recurring, rule, exceptions)
};

// Every appointment of the calendar, in the order of the file.
struct CalendarList {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        std::vector<CalendarItem> items;
        HW_FIELDS(status, items)
    };
};

// The occurrence of the recurring appointment `uid` that the series starts at
// `startMs` (to the minute), as it stands after its exceptions; when none
// starts then, the one of that local day whose original start lies nearest.
// ERROR_NOT_FOUND when the day has none or the one asked for was deleted.
struct CalendarOccurrence {
    std::string uid;
    std::int64_t startMs;
    HW_FIELDS(uid, startMs)
    struct Reply {
        std::uint32_t status;
        std::u16string subject;
        std::int64_t startMs;
        std::int64_t endMs;
        HW_FIELDS(status, subject, startMs, endMs)
    };
};

// One occurrence of a day: a single appointment or an occurrence of a series,
// as its exceptions leave it.
struct CalendarDayEntry {
    std::string uid;
    std::u16string subject;
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    bool recurring = false;
    HW_FIELDS(uid, subject, startMs, endMs, recurring)
};

// Every occurrence that overlaps the local day beginning at `dayMs` (a local
// midnight), by start: what the day holds as programs see it.
struct CalendarDay {
    std::int64_t dayMs;
    HW_FIELDS(dayMs)
    struct Reply {
        std::uint32_t status;
        std::vector<CalendarDayEntry> entries;
        HW_FIELDS(status, entries)
    };
};

// Adds an appointment; `rule` is an iCalendar recurrence rule or empty.
// `error` says what was wrong when the status is not 0.
struct CalendarAdd {
    std::u16string subject;
    std::int64_t startMs;
    std::int64_t endMs;
    std::string rule;
    HW_FIELDS(subject, startMs, endMs, rule)
    struct Reply {
        std::uint32_t status;
        std::string uid;
        std::string error;
        HW_FIELDS(status, uid, error)
    };
};

// Merges the appointments of an iCalendar text into the calendar (an appointment
// with the UID of one already there replaces it). Nothing changes unless the
// whole text is valid.
struct CalendarImport {
    std::string text;
    HW_FIELDS(text)
    struct Reply {
        std::uint32_t status;
        std::uint32_t count;  // appointments imported
        std::string error;
        HW_FIELDS(status, count, error)
    };
};

// One occurrence a recurring appointment gives, known by its original start:
// as its exception leaves it, or deleted (no times, no subject).
struct CalendarInstance {
    std::int64_t originalMs = 0;
    bool deleted = false;
    std::u16string subject;
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    HW_FIELDS(originalMs, deleted, subject, startMs, endMs)
};

// The occurrences of one recurring appointment whose original starts lie on a
// day, deleted ones among them, by original start. Empty when the day has none.
struct CalendarSeriesDay {
    std::string uid;
    std::vector<CalendarInstance> instances;
    HW_FIELDS(uid, instances)
};

// What a scan of the day needs to answer every series' occurrence question at
// once: for every recurring appointment, its occurrences whose original starts
// lie on the local day beginning at `dayMs` (a local midnight). The series are
// answered in the order of the calendar from its `from`th appointment (0 the
// first) until the reply is full; `next` is where the next page begins and
// `more` says whether there is one. ERROR_INVALID_PARAMETER for a `dayMs` that
// is no midnight or lies outside the years 1601 to 9999.
struct CalendarDayInstances {
    std::int64_t dayMs;
    std::uint32_t from;
    HW_FIELDS(dayMs, from)
    struct Reply {
        std::uint32_t status;
        std::vector<CalendarSeriesDay> series;
        std::uint32_t next;
        bool more;
        HW_FIELDS(status, series, next, more)
    };
};

}  // namespace hw::proto

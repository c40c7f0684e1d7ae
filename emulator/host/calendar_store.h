// The device's calendar: an iCalendar file in the device directory, read and
// written with libical. The host parses the file once and keeps the parsed
// calendar until the file changes (another inode, size or modification time),
// so a program that scans the calendar every hour costs a stat, not a parse.
//
// Times handed out are local device times (see messages_calendar.h): a time
// with a TZID is converted from its zone, a UTC time from UTC, and a floating
// time or a date is taken as the device's own wall clock. The host process runs
// in the device's zone, so the C library's local time is the device's.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "messages_calendar.h"

struct icalcomponent_impl;

namespace hw::host {

class CalendarStore {
public:
    explicit CalendarStore(std::filesystem::path file);
    ~CalendarStore();
    CalendarStore(const CalendarStore&) = delete;
    CalendarStore& operator=(const CalendarStore&) = delete;

    const std::filesystem::path& File() const { return file_; }

    // The appointments as the file has them now; nullptr with a reason when the
    // file cannot be read. A missing file is an empty calendar.
    const std::vector<proto::CalendarItem>* Items(std::string& error);

    struct Occurrence {
        std::u16string subject;
        std::int64_t startMs = 0;
        std::int64_t endMs = 0;
    };
    // The occurrence of series `uid` that the series starts at `startMs` (local,
    // compared to the minute), with its exception applied; nothing when it was
    // deleted. When none starts then, the occurrence of that local day whose
    // own start lies nearest to `startMs`: a series kept in UTC or in another
    // zone starts at another local time of day once either zone changed its
    // clocks, and is still found by its first occurrence's time of day.
    std::optional<Occurrence> FindOccurrence(const std::string& uid, std::int64_t startMs);

    // Every occurrence that overlaps the local day beginning at `dayMs` (a
    // midnight), single appointments and series alike, with their exceptions
    // applied, by start; nullptr with a reason when the file cannot be read.
    struct DayEntry {
        std::string uid;
        std::u16string subject;
        std::int64_t startMs = 0;
        std::int64_t endMs = 0;
        bool recurring = false;
    };
    std::optional<std::vector<DayEntry>> Day(std::int64_t dayMs, std::string& error);

    // For every recurring appointment from the calendar's `from`th on, its
    // occurrences whose original starts lie on the local day beginning at
    // `dayMs` (deleted ones among them), as FindOccurrence chooses from them;
    // series are added until about `maxBytes` of them are gathered (at least
    // one). `next` receives the index of the first appointment left out (the
    // number of appointments when none is). Nothing, with a reason, when the
    // file cannot be read.
    std::optional<std::vector<proto::CalendarSeriesDay>> SeriesDays(std::int64_t dayMs,
                                                                    std::size_t from,
                                                                    std::size_t maxBytes,
                                                                    std::size_t& next,
                                                                    std::string& error);

    // Adds an appointment; returns its UID, or nothing with a reason.
    std::optional<std::string> Add(const std::u16string& subject, std::int64_t startMs,
                                   std::int64_t endMs, const std::string& rule, std::string& error);
    // Merges the appointments of an iCalendar text; returns how many, or nothing
    // with a reason (the file is then unchanged).
    std::optional<std::uint32_t> Import(const std::string& text, std::string& error);

private:
    struct Series;
    struct Instance;
    struct Stamp {
        ino_t inode = 0;
        off_t size = -1;
        std::int64_t mtimeNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Free {
        void operator()(icalcomponent_impl* c) const;
    };
    using Component = std::unique_ptr<icalcomponent_impl, Free>;

    // Re-reads the file when it changed since the last read.
    bool Refresh(std::string& error);
    // Refresh, and the index of the calendar built when it is not yet.
    bool Indexed(std::string& error);
    void Index();
    void Forget();
    // The occurrences of series `index` whose original starts lie in [from, to),
    // deleted ones left out, by original start. The walks of the series' rules
    // are kept for the next question.
    std::vector<Instance> Instances(size_t index, std::int64_t from, std::int64_t to);
    // The occurrences of series `index` whose original starts lie on the day
    // beginning at `day`, deleted ones marked, by original start.
    std::vector<proto::CalendarInstance> InstancesOfDay(size_t index, std::int64_t day);
    // Writes the calendar to the file through a temporary file and a rename:
    // each component as its kept text, those without one through libical (and
    // their text then kept).
    bool Write(std::string& error);
    // The calendar as it is on disk (a new empty one when there is none), to be
    // changed in place and then written by Commit.
    icalcomponent_impl* Current(std::string& error);
    // Writes the changed calendar. It then stays the parsed file, so the next
    // request need not read back what was just written; when writing fails it
    // is dropped and the file read again when next asked.
    bool Commit(std::string& error);

    std::filesystem::path file_;
    std::optional<Stamp> stamp_;
    Component calendar_;
    bool indexed_ = false;
    std::vector<proto::CalendarItem> items_;
    std::vector<Series> series_;  // parallel to items_
    std::unordered_map<std::string, size_t> byUid_;
    // The text each component directly inside the calendar is written as,
    // where it is known: as the file or an import had it, less the lines the
    // parser dropped. An entry goes before its component is freed.
    std::unordered_map<icalcomponent_impl*, std::string> texts_;
    // The file's text as last read, kept until a change needs the texts of its
    // components: most calendars are only ever read.
    std::string read_;
};

}  // namespace hw::host

// The calendar: the appointments of the device's calendar.ics, read by the
// platform's object model and changed by emuctl. Every change is in the event
// log: "calendar.add" with the new appointment, "calendar.import" with the
// count, "calendar.fail" with the reason a change was refused.

#include "host.h"
#include "local_time.h"
#include "status_codes.h"
#include "utf16.h"

namespace hw::host {
namespace {

// The calendar is opened on first use: most devices never ask for it.
CalendarStore& Open(std::unique_ptr<CalendarStore>& store, const DeviceLayout& layout) {
    // Creates the store at the device directory's calendar.ics the first time and keeps it in
    // calendar_, so every later handler shares the same store.
    if (!store) store = std::make_unique<CalendarStore>(layout.dir / "calendar.ics");
    return *store;
}

}  // namespace

std::optional<proto::CalendarList::Reply> Host::Handle(Connection&, std::uint32_t,
                                                       const proto::CalendarList&) {
    CalendarStore& calendar = Open(calendar_, layout_);
    std::string error;
    // A null result means the calendar could not be read. The reason goes to the log, and the
    // reply carries kInvalidData with an empty list.
    const std::vector<proto::CalendarItem>* items = calendar.Items(error);
    if (!items) {
        Log("calendar.fail", error);
        return proto::CalendarList::Reply{kInvalidData, {}};
    }
    return proto::CalendarList::Reply{kOk, *items};
}

std::optional<proto::CalendarOccurrence::Reply> Host::Handle(Connection&, std::uint32_t,
                                                             const proto::CalendarOccurrence& r) {
    CalendarStore& calendar = Open(calendar_, layout_);
    std::optional<CalendarStore::Occurrence> found = calendar.FindOccurrence(r.uid, r.startMs);
    // An unknown uid or start time gives kNotFound with an empty subject and zero times.
    if (!found) return proto::CalendarOccurrence::Reply{kNotFound, u"", 0, 0};
    return proto::CalendarOccurrence::Reply{kOk, found->subject, found->startMs, found->endMs};
}

std::optional<proto::CalendarDay::Reply> Host::Handle(Connection&, std::uint32_t,
                                                      const proto::CalendarDay& r) {
    CalendarStore& calendar = Open(calendar_, layout_);
    std::string error;
    std::optional<std::vector<CalendarStore::DayEntry>> day = calendar.Day(r.dayMs, error);
    if (!day) {
        Log("calendar.fail", error);
        return proto::CalendarDay::Reply{kInvalidData, {}};
    }
    proto::CalendarDay::Reply reply{kOk, {}};
    // The day's entries are local and discarded afterwards, so their strings are moved into the
    // reply.
    for (CalendarStore::DayEntry& e : *day)
        reply.entries.push_back(proto::CalendarDayEntry{std::move(e.uid), std::move(e.subject),
                                                        e.startMs, e.endMs, e.recurring});
    return reply;
}

std::optional<proto::CalendarDayInstances::Reply> Host::Handle(
    Connection&, std::uint32_t, const proto::CalendarDayInstances& r) {
    // A page stays well inside one message; a scan of a usual calendar takes one.
    constexpr std::size_t kPageBytes = 1u << 20;
    constexpr std::int64_t kDayMs = 86'400'000;
    // 1601-01-01 and 10000-01-01, the dates the platform's times can hold.
    constexpr std::int64_t kFirstDayMs = -11'644'473'600'000;
    constexpr std::int64_t kEndDayMs = 253'402'300'800'000;
    // The day must be a whole multiple of kDayMs inside [kFirstDayMs, kEndDayMs). C++'s % keeps
    // the sign, so -86'400'000 passes and -1 fails. A refused request echoes r.from with no more
    // pages.
    if (r.dayMs % kDayMs != 0 || r.dayMs < kFirstDayMs || r.dayMs >= kEndDayMs)
        return proto::CalendarDayInstances::Reply{kInvalidParameter, {}, r.from, false};
    CalendarStore& calendar = Open(calendar_, layout_);
    std::string error;
    // Starts at the caller's position, and SeriesDays advances it to where the next page begins
    // once a page reaches about kPageBytes.
    std::size_t next = r.from;
    auto series = calendar.SeriesDays(r.dayMs, r.from, kPageBytes, next, error);
    if (!series) {
        Log("calendar.fail", error);
        return proto::CalendarDayInstances::Reply{kInvalidData, {}, r.from, false};
    }
    const std::vector<proto::CalendarItem>* items = calendar.Items(error);
    // `next` is an index into the items, so more pages remain while it is below their count. If
    // the items cannot be read, the reply says there are none.
    bool more = items && next < items->size();
    return proto::CalendarDayInstances::Reply{kOk, std::move(*series), std::uint32_t(next), more};
}

std::optional<proto::CalendarAdd::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                      const proto::CalendarAdd& r) {
    CalendarStore& calendar = Open(calendar_, layout_);
    std::string error;
    // On refusal, Add's reason is both logged and returned to the caller, with an empty uid.
    std::optional<std::string> uid = calendar.Add(r.subject, r.startMs, r.endMs, r.rule, error);
    if (!uid) {
        Log("calendar.fail", "add refused: " + error + ", by " + Describe(c));
        return proto::CalendarAdd::Reply{kInvalidParameter, "", error};
    }
    // The log line shows the subject, the start and end as wall-clock minutes, and the repeat rule
    // if one was given.
    Log("calendar.add", "\"" + Utf16ToUtf8(r.subject) + "\" " + hw::FormatWallMinutes(r.startMs) +
                            " to " + hw::FormatWallMinutes(r.endMs) +
                            (r.rule.empty() ? "" : ", repeats " + r.rule) + ", by " + Describe(c));
    return proto::CalendarAdd::Reply{kOk, *uid, ""};
}

std::optional<proto::CalendarImport::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                         const proto::CalendarImport& r) {
    CalendarStore& calendar = Open(calendar_, layout_);
    std::string error;
    // The count of imported appointments is returned. A refused import returns 0 with the reason.
    std::optional<std::uint32_t> count = calendar.Import(r.text, error);
    if (!count) {
        Log("calendar.fail", "import refused: " + error + ", by " + Describe(c));
        return proto::CalendarImport::Reply{kInvalidData, 0, error};
    }
    Log("calendar.import", std::to_string(*count) + " appointments, by " + Describe(c));
    return proto::CalendarImport::Reply{kOk, *count, ""};
}

}  // namespace hw::host

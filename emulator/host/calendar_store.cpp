#include "calendar_store.h"

#include <fcntl.h>
#include <libical/ical.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "utf16.h"

namespace hw::host {

// What the index keeps of one appointment beyond its wire form: the series'
// own component, for walking its rule, and its changed occurrences.
struct CalendarStore::Series {
    icalcomponent* master = nullptr;                   // owned by calendar_
    std::map<std::int64_t, icalcomponent*> overrides;  // by original local start
    std::set<std::int64_t> deleted;                    // original local starts
};

namespace {

constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kDayMs = 86'400'000;
// A rule that never reaches the asked date (a yearly rule from 1900 asked about
// a date in 2400, say) stops here rather than walking for ever.
constexpr int kMaxSteps = 200'000;
// A calendar file larger than this is refused rather than parsed.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
// An imported property longer than this (a subject, a description ...) is
// refused: the device shows a line of it, and the list of appointments must
// still fit a reply.
constexpr std::size_t kMaxPropertyBytes = 64u << 10;
// Enough of a subject to name the appointment in an error.
constexpr std::size_t kNameChars = 40;

// Whether a date or time read from a file is one that exists: libical keeps
// the fields as written, and 30 February would become 2 March when used.
bool RealTime(const icaltimetype& t) {
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > icaltime_days_in_month(t.month, t.year))
        return false;
    return t.is_date || (t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
                         t.second >= 0 && t.second <= 59);
}

// The first date or time of an appointment that does not exist, by its
// property's name; empty when all of them do.
std::string FirstUnrealTime(icalcomponent* event) {
    struct Kind {
        icalproperty_kind kind;
        const char* name;
    };
    for (Kind k : {Kind{ICAL_DTSTART_PROPERTY, "DTSTART"}, Kind{ICAL_DTEND_PROPERTY, "DTEND"},
                   Kind{ICAL_RECURRENCEID_PROPERTY, "RECURRENCE-ID"},
                   Kind{ICAL_EXDATE_PROPERTY, "EXDATE"}, Kind{ICAL_RRULE_PROPERTY, "RRULE"}}) {
        for (icalproperty* p = icalcomponent_get_first_property(event, k.kind); p;
             p = icalcomponent_get_next_property(event, k.kind)) {
            icaltimetype t = k.kind == ICAL_DTSTART_PROPERTY ? icalproperty_get_dtstart(p)
                             : k.kind == ICAL_DTEND_PROPERTY ? icalproperty_get_dtend(p)
                             : k.kind == ICAL_RECURRENCEID_PROPERTY
                                 ? icalproperty_get_recurrenceid(p)
                             : k.kind == ICAL_EXDATE_PROPERTY ? icalproperty_get_exdate(p)
                                                              : icalproperty_get_rrule(p).until;
            if (!icaltime_is_null_time(t) && !RealTime(t)) {
                char* text = icalproperty_get_value_as_string_r(p);
                std::string value = text ? text : "";
                icalmemory_free_buffer(text);
                return std::string(k.name) + " " + value;
            }
        }
    }
    return {};
}

// The first property of an appointment longer than the device keeps, as
// "SUMMARY of N bytes"; empty when there is none.
std::string FirstOverlongProperty(icalcomponent* event) {
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
        char* text = icalproperty_get_value_as_string_r(p);
        std::size_t size = text ? std::strlen(text) : 0;
        icalmemory_free_buffer(text);
        if (size > kMaxPropertyBytes) {
            const char* name = icalproperty_get_property_name(p);
            return std::string(name ? name : "a property") + " of " + std::to_string(size) +
                   " bytes";
        }
    }
    return {};
}

std::int64_t WallMs(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return std::int64_t(timegm(&local)) * 1000;
}

// The moment an iCalendar time stands for: a TZID or UTC time in its zone, a
// floating time or a date on the device's own clock.
std::time_t Moment(const icaltimetype& t) {
    if (!t.is_date && (icaltime_is_utc(t) || t.zone))
        return icaltime_as_timet_with_zone(t, t.zone ? t.zone : icaltimezone_get_utc_timezone());
    std::tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.is_date ? 0 : t.hour;
    local.tm_min = t.is_date ? 0 : t.minute;
    local.tm_sec = t.is_date ? 0 : t.second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

std::int64_t LocalMs(const icaltimetype& t) {
    return WallMs(Moment(t));
}

std::int64_t FloorMinute(std::int64_t ms) {
    return ms - ((ms % kMinuteMs) + kMinuteMs) % kMinuteMs;
}

// A floating iCalendar time for a local device time.
icaltimetype FloatingTime(std::int64_t localMs) {
    std::time_t seconds = std::time_t(localMs / 1000);
    std::tm wall{};
    gmtime_r(&seconds, &wall);
    icaltimetype t = icaltime_null_time();
    t.year = wall.tm_year + 1900;
    t.month = wall.tm_mon + 1;
    t.day = wall.tm_mday;
    t.hour = wall.tm_hour;
    t.minute = wall.tm_min;
    t.second = wall.tm_sec;
    return t;
}

std::u16string Summary(icalcomponent* event) {
    const char* summary = icalcomponent_get_summary(event);
    return Utf8ToUtf16(summary ? summary : "");
}

// The length of an appointment in seconds: DTEND or DURATION, else none.
std::int64_t LengthSeconds(icalcomponent* event) {
    icaltimetype start = icalcomponent_get_dtstart(event);
    icaltimetype end = icalcomponent_get_dtend(event);
    if (icaltime_is_null_time(end)) return start.is_date ? 86400 : 0;
    return std::int64_t(Moment(end)) - std::int64_t(Moment(start));
}

const char* Uid(icalcomponent* event) {
    const char* uid = icalcomponent_get_uid(event);
    return uid ? uid : "";
}

// The first error libical noted while parsing, in its own words.
std::string FirstParseError(icalcomponent* c) {
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
        const char* text = icalproperty_get_xlicerror(p);
        return text ? text : "unreadable line";
    }
    for (icalcomponent* inner = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); inner;
         inner = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
        std::string found = FirstParseError(inner);
        if (!found.empty()) return found;
    }
    return "";
}

std::string NewUid() {
    static std::atomic<unsigned> counter{0};
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) +
           "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) +
           "@hushwarden.device";
}

}  // namespace

void CalendarStore::Free::operator()(icalcomponent* c) const {
    icalcomponent_free(c);
}

CalendarStore::CalendarStore(std::filesystem::path file) : file_(std::move(file)) {
    // A malformed file is an answer for the caller, never a reason to abort the host.
    icalerror_set_errors_are_fatal(0);
}

CalendarStore::~CalendarStore() = default;

bool CalendarStore::Refresh(std::string& error) {
    struct stat info {};
    Stamp now;
    if (::stat(file_.c_str(), &info) == 0) {
        now = Stamp{info.st_ino, info.st_size,
                    std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
    } else if (errno != ENOENT) {
        error = file_.string() + ": " + std::strerror(errno);
        return false;
    }
    if (stamp_ && *stamp_ == now) return true;
    Component parsed;
    if (now.size >= 0) {
        if (std::uintmax_t(now.size) > kMaxFileBytes) {
            error = file_.string() + " is too large";
            return false;
        }
        std::ifstream in(file_, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            error = "cannot read " + file_.string();
            return false;
        }
        parsed.reset(icalparser_parse_string(text.c_str()));
        if (!parsed || icalcomponent_isa(parsed.get()) != ICAL_VCALENDAR_COMPONENT) {
            error = file_.string() + " is not an iCalendar file";
            return false;
        }
    }
    calendar_ = std::move(parsed);
    stamp_ = now;
    Index();
    return true;
}

void CalendarStore::Index() {
    items_.clear();
    series_.clear();
    if (!calendar_) return;
    std::map<std::string, size_t> byUid;
    std::vector<icalcomponent*> overrides;
    for (icalcomponent* e =
             icalcomponent_get_first_component(calendar_.get(), ICAL_VEVENT_COMPONENT);
         e; e = icalcomponent_get_next_component(calendar_.get(), ICAL_VEVENT_COMPONENT)) {
        if (!icaltime_is_null_time(icalcomponent_get_recurrenceid(e))) {
            overrides.push_back(e);
            continue;
        }
        icaltimetype start = icalcomponent_get_dtstart(e);
        if (icaltime_is_null_time(start)) continue;
        proto::CalendarItem item;
        item.uid = Uid(e);
        item.subject = Summary(e);
        std::time_t begin = Moment(start);
        item.startMs = WallMs(begin);
        item.endMs = WallMs(begin + std::time_t(LengthSeconds(e)));
        Series series;
        series.master = e;
        if (icalproperty* rrule = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY)) {
            item.recurring = true;
            icalrecurrencetype rule = icalproperty_get_rrule(rrule);
            if (char* text = icalrecurrencetype_as_string_r(&rule)) {
                item.rule = text;
                icalmemory_free_buffer(text);
            }
            for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_EXDATE_PROPERTY); p;
                 p = icalcomponent_get_next_property(e, ICAL_EXDATE_PROPERTY)) {
                icaltimetype ex = icalproperty_get_exdate(p);
                // An EXDATE without a zone of its own shares the series' zone.
                if (!ex.zone && !icaltime_is_utc(ex)) ex.zone = start.zone;
                if (ex.is_date && !start.is_date) {
                    ex.is_date = 0;
                    ex.hour = start.hour;
                    ex.minute = start.minute;
                    ex.second = start.second;
                }
                series.deleted.insert(FloorMinute(LocalMs(ex)));
            }
        }
        byUid.emplace(item.uid, items_.size());
        items_.push_back(std::move(item));
        series_.push_back(std::move(series));
    }
    for (icalcomponent* e : overrides) {
        auto found = byUid.find(Uid(e));
        if (found == byUid.end() || !items_[found->second].recurring) continue;
        std::int64_t original = FloorMinute(LocalMs(icalcomponent_get_recurrenceid(e)));
        series_[found->second].overrides[original] = e;
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        std::map<std::int64_t, proto::CalendarException> exceptions;
        for (std::int64_t original : series_[i].deleted)
            exceptions[original] = proto::CalendarException{original, true, u"", 0, 0};
        for (const auto& [original, e] : series_[i].overrides) {
            icaltimetype start = icalcomponent_get_dtstart(e);
            std::time_t begin =
                icaltime_is_null_time(start) ? std::time_t(original / 1000) : Moment(start);
            exceptions[original] =
                proto::CalendarException{original, false, Summary(e), WallMs(begin),
                                         WallMs(begin + std::time_t(LengthSeconds(e)))};
        }
        for (auto& [original, exception] : exceptions)
            items_[i].exceptions.push_back(std::move(exception));
    }
}

const std::vector<proto::CalendarItem>* CalendarStore::Items(std::string& error) {
    if (!Refresh(error)) return nullptr;
    return &items_;
}

std::optional<CalendarStore::Occurrence> CalendarStore::FindOccurrence(const std::string& uid,
                                                                       std::int64_t startMs) {
    std::string error;
    if (!Refresh(error)) return std::nullopt;
    auto at = std::find_if(items_.begin(), items_.end(),
                           [&](const proto::CalendarItem& item) { return item.uid == uid; });
    if (at == items_.end() || !at->recurring) return std::nullopt;
    const Series& series = series_[size_t(at - items_.begin())];
    std::int64_t wanted = FloorMinute(startMs);
    if (series.deleted.count(wanted)) return std::nullopt;
    if (auto changed = series.overrides.find(wanted); changed != series.overrides.end()) {
        for (const proto::CalendarException& e : at->exceptions)
            if (e.originalMs == wanted) return Occurrence{e.subject, e.startMs, e.endMs};
    }

    icaltimetype dtstart = icalcomponent_get_dtstart(series.master);
    icalproperty* rrule = icalcomponent_get_first_property(series.master, ICAL_RRULE_PROPERTY);
    icalrecurrencetype rule = icalproperty_get_rrule(rrule);
    icalrecur_iterator* walk = icalrecur_iterator_new(rule, dtstart);
    if (!walk) return std::nullopt;
    // Rules without a count can start the walk the day before the asked one; a
    // counted rule must be walked from its first occurrence.
    if (rule.count == 0 && wanted - at->startMs > 2 * kDayMs) {
        icaltimetype from = FloatingTime(wanted - kDayMs);
        if (dtstart.zone || icaltime_is_utc(dtstart)) {
            std::time_t moment = Moment(from);
            from = icaltime_from_timet_with_zone(
                moment, 0, dtstart.zone ? dtstart.zone : icaltimezone_get_utc_timezone());
        }
        from.is_date = dtstart.is_date;
        if (!icalrecur_iterator_set_start(walk, from)) {
            icalrecur_iterator_free(walk);
            walk = icalrecur_iterator_new(rule, dtstart);
            if (!walk) return std::nullopt;
        }
    }
    std::optional<Occurrence> found;
    std::int64_t length = at->endMs - at->startMs;
    for (int step = 0; step < kMaxSteps; ++step) {
        icaltimetype next = icalrecur_iterator_next(walk);
        if (icaltime_is_null_time(next)) break;
        std::int64_t begin = FloorMinute(LocalMs(next));
        if (begin > wanted) break;
        if (begin == wanted) {
            found = Occurrence{at->subject, LocalMs(next), LocalMs(next) + length};
            break;
        }
    }
    icalrecur_iterator_free(walk);
    return found;
}

CalendarStore::Component CalendarStore::Current(std::string& error) {
    if (!Refresh(error)) return nullptr;
    if (calendar_) return Component(icalcomponent_new_clone(calendar_.get()));
    Component fresh(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(fresh.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(fresh.get(), icalproperty_new_prodid("-//Hushwarden//device//EN"));
    return fresh;
}

bool CalendarStore::Write(icalcomponent* calendar, std::string& error) {
    std::filesystem::path part = file_;
    part += ".part";
    char* text = icalcomponent_as_ical_string_r(calendar);
    std::string bytes = text ? text : "";
    icalmemory_free_buffer(text);
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    for (size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    // On disk before it takes the old file's name, so a crash leaves one or the other.
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    ok = ok && ::rename(part.c_str(), file_.c_str()) == 0;
    if (!ok) {
        error = "cannot write " + file_.string() + ": " + std::strerror(errno);
        ::unlink(part.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> CalendarStore::Add(const std::u16string& subject, std::int64_t startMs,
                                              std::int64_t endMs, const std::string& rule,
                                              std::string& error) {
    if (endMs < startMs) {
        error = "the end lies before the start";
        return std::nullopt;
    }
    icalrecurrencetype recurrence{};
    if (!rule.empty()) {
        icalerror_clear_errno();
        recurrence = icalrecurrencetype_from_string(rule.c_str());
        if (recurrence.freq == ICAL_NO_RECURRENCE || icalerrno != ICAL_NO_ERROR) {
            error = "'" + rule + "' is not a recurrence rule (e.g. FREQ=WEEKLY;BYDAY=MO,WE)";
            return std::nullopt;
        }
    }
    Component calendar = Current(error);
    if (!calendar) return std::nullopt;
    std::string uid = NewUid();
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_set_uid(event, uid.c_str());
    icalcomponent_add_property(
        event,
        icalproperty_new_dtstamp(icaltime_current_time_with_zone(icaltimezone_get_utc_timezone())));
    icalcomponent_set_summary(event, Utf16ToUtf8(subject).c_str());
    icalcomponent_set_dtstart(event, FloatingTime(startMs));
    icalcomponent_set_dtend(event, FloatingTime(endMs));
    if (!rule.empty()) icalcomponent_add_property(event, icalproperty_new_rrule(recurrence));
    icalcomponent_add_component(calendar.get(), event);
    if (!Write(calendar.get(), error)) return std::nullopt;
    return uid;
}

std::optional<std::uint32_t> CalendarStore::Import(const std::string& text, std::string& error) {
    Component incoming(icalparser_parse_string(text.c_str()));
    if (!incoming || icalcomponent_isa(incoming.get()) != ICAL_VCALENDAR_COMPONENT) {
        error = "not an iCalendar file (expected one BEGIN:VCALENDAR ... END:VCALENDAR)";
        return std::nullopt;
    }
    if (std::string why = FirstParseError(incoming.get()); !why.empty()) {
        error = why;
        return std::nullopt;
    }
    std::vector<icalcomponent*> events;
    std::set<std::string> uids;
    for (icalcomponent* e =
             icalcomponent_get_first_component(incoming.get(), ICAL_VEVENT_COMPONENT);
         e; e = icalcomponent_get_next_component(incoming.get(), ICAL_VEVENT_COMPONENT)) {
        std::string name = "appointment " + std::to_string(events.size() + 1);
        if (std::string why = FirstOverlongProperty(e); !why.empty()) {
            error = name + " has a " + why + " (the device keeps at most " +
                    std::to_string(kMaxPropertyBytes) + ")";
            return std::nullopt;
        }
        if (const char* summary = icalcomponent_get_summary(e)) {
            // On one line, and cut at a whole character.
            std::string shown = summary;
            for (char& ch : shown)
                if (static_cast<unsigned char>(ch) < ' ') ch = ' ';
            if (shown.size() > kNameChars) {
                std::size_t cut = kNameChars;
                while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
                shown = shown.substr(0, cut) + "...";
            }
            name += " (\"" + shown + "\")";
        }
        if (std::string when = FirstUnrealTime(e); !when.empty()) {
            error = name + " has " + when + ", a date or time that does not exist";
            return std::nullopt;
        }
        if (!icalcomponent_get_uid(e)) icalcomponent_set_uid(e, NewUid().c_str());
        icaltimetype start = icalcomponent_get_dtstart(e);
        if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start)) {
            error = name + " has no valid DTSTART";
            return std::nullopt;
        }
        if (start.zone == nullptr &&
            icalproperty_get_first_parameter(
                icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY), ICAL_TZID_PARAMETER)) {
            error = name + " has a DTSTART in a time zone that is neither in the file nor known";
            return std::nullopt;
        }
        icaltimetype end = icalcomponent_get_dtend(e);
        if (!icaltime_is_null_time(end) && Moment(end) < Moment(start)) {
            error = name + " ends before it starts";
            return std::nullopt;
        }
        uids.insert(Uid(e));
        events.push_back(e);
    }

    Component calendar = Current(error);
    if (!calendar) return std::nullopt;
    // An imported appointment replaces every part of the one with its UID.
    std::vector<icalcomponent*> replaced;
    for (icalcomponent* e =
             icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
         e; e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT))
        if (uids.count(Uid(e))) replaced.push_back(e);
    for (icalcomponent* e : replaced) {
        icalcomponent_remove_component(calendar.get(), e);
        icalcomponent_free(e);
    }
    std::set<std::string> zones;
    for (icalcomponent* z =
             icalcomponent_get_first_component(calendar.get(), ICAL_VTIMEZONE_COMPONENT);
         z; z = icalcomponent_get_next_component(calendar.get(), ICAL_VTIMEZONE_COMPONENT))
        if (icalproperty* id = icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY))
            zones.insert(icalproperty_get_tzid(id));
    for (icalcomponent* z =
             icalcomponent_get_first_component(incoming.get(), ICAL_VTIMEZONE_COMPONENT);
         z; z = icalcomponent_get_next_component(incoming.get(), ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty* id = icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY);
        if (id && zones.insert(icalproperty_get_tzid(id)).second)
            icalcomponent_add_component(calendar.get(), icalcomponent_new_clone(z));
    }
    std::uint32_t count = 0;
    for (icalcomponent* e : events) {
        icalcomponent_add_component(calendar.get(), icalcomponent_new_clone(e));
        if (icaltime_is_null_time(icalcomponent_get_recurrenceid(e))) ++count;
    }
    if (!Write(calendar.get(), error)) return std::nullopt;
    return count;
}

}  // namespace hw::host

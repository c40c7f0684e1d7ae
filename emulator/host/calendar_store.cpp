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
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "calendar_lines.h"
#include "calendar_pick.h"
#include "calendar_text.h"
#include "utf16.h"

namespace hw::host {

// What the index keeps of one appointment beyond its wire form: the series'
// own component, for walking its rule, and its changed occurrences.
struct CalendarStore::Series {
    icalcomponent* master = nullptr;  // owned by calendar_
    icaltimetype start{};             // its DTSTART, with its zone
    std::vector<icalrecurrencetype> rules;
    std::vector<std::int64_t> dates;                   // RDATEs, local
    std::map<std::int64_t, icalcomponent*> overrides;  // by original local start
    std::set<std::int64_t> deleted;                    // original local starts
    // A change for this and all later occurrences (RANGE=THISANDFUTURE): from
    // its original start on, occurrences move by `shiftMs`, last `lengthMs`
    // and carry its subject, up to the next such change.
    struct Onward {
        std::int64_t originalMs = 0;
        std::int64_t shiftMs = 0;
        std::int64_t lengthMs = 0;
        std::u16string subject;
    };
    std::vector<Onward> onward;  // by original start
    std::int64_t reachMs = 0;    // how far from its original start an occurrence can lie
    // A rule's occurrences as walked so far, kept between questions: a step of
    // libical's walk costs microseconds, and the program asks about the same
    // day of every series again and again. A walk is known by where it began
    // (kFromFirst for one from the series' first occurrence), so a kept walk
    // answers exactly as a new one from there would.
    struct Walk {
        struct Free {
            void operator()(icalrecur_iterator* w) const { icalrecur_iterator_free(w); }
        };
        std::unique_ptr<icalrecur_iterator, Free> iterator;
        std::int64_t beginMs = 0;
        std::vector<std::int64_t> seen;  // local starts, in the walk's order
        bool done = false;
    };
    std::vector<Walk> walks;  // parallel to rules
};

struct CalendarStore::Instance {
    std::int64_t originalMs = 0;
    std::u16string subject;
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
};

namespace {

constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kDayMs = 86'400'000;
// A rule that never reaches the asked date (a yearly rule from 1900 asked about
// a date in 2400, say) stops here rather than walking for ever.
constexpr std::size_t kMaxSteps = 200'000;
constexpr std::int64_t kFromFirst = INT64_MIN;
// How far a kept walk is carried on to a later question rather than begun afresh.
constexpr std::int64_t kCarryMs = 7 * kDayMs;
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

// The first date or time of an appointment that does not exist, as its
// property's name and value; an empty name when all of them do.
std::pair<std::string, std::string> FirstUnrealTime(icalcomponent* event) {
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
                return {k.name, value};
            }
        }
    }
    return {};
}

// The first property of an appointment longer than the device keeps, as its
// name and size; an empty name when there is none.
// The length of the longest line of `text`, folded lines joined. A property's
// value written out again is at most twice as long as its line: an escape
// stands for one character and writes two.
std::size_t LongestLine(std::string_view text) {
    std::size_t longest = 0, line = 0, begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        line += end - begin;
        bool folded = end + 1 < text.size() && (text[end + 1] == ' ' || text[end + 1] == '\t');
        if (!folded) {
            longest = std::max(longest, line);
            line = 0;
        }
        begin = end + 1;
    }
    return std::max(longest, line);
}

std::pair<std::string, std::size_t> FirstOverlongProperty(icalcomponent* event) {
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_ANY_PROPERTY)) {
        char* text = icalproperty_get_value_as_string_r(p);
        std::size_t size = text ? std::strlen(text) : 0;
        icalmemory_free_buffer(text);
        if (size > kMaxPropertyBytes) {
            const char* name = icalproperty_get_property_name(p);
            return {name ? name : "property", size};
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

// The local midnight that begins the day of `ms`.
std::int64_t FloorDay(std::int64_t ms) {
    return ms - ((ms % kDayMs) + kDayMs) % kDayMs;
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

// The length of an appointment in seconds: DTEND or DURATION, else a day for
// an all-day appointment and none for one at a time. A DURATION of whole days
// on a date (P1D, or PT86400S as some exporters write it) ends on the date that
// many days on, so the day of a change of the clocks is a day too.
std::int64_t LengthSeconds(icalcomponent* event) {
    icaltimetype start = icalcomponent_get_dtstart(event);
    bool hasEnd = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY) != nullptr;
    if (!hasEnd && start.is_date &&
        icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        int seconds = icaldurationtype_as_int(icalcomponent_get_duration(event));
        if (seconds % 86400 != 0) return seconds;
        icaltimetype end = start;
        icaltime_adjust(&end, seconds / 86400, 0, 0, 0);
        return std::int64_t(Moment(end)) - std::int64_t(Moment(start));
    }
    icaltimetype end = icalcomponent_get_dtend(event);
    if (icaltime_is_null_time(end)) return start.is_date ? 86400 : 0;
    return std::int64_t(Moment(end)) - std::int64_t(Moment(start));
}

// The zone a property's TZID names: the calendar's VTIMEZONE of that id, else
// the zone of that name libical knows; nullptr when it has no TZID or neither.
const icaltimezone* NamedZone(icalcomponent* calendar, icalproperty* p) {
    icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    const char* id = tzid ? icalparameter_get_tzid(tzid) : nullptr;
    if (!id) return nullptr;
    if (calendar)
        if (icaltimezone* zone = icalcomponent_get_timezone(calendar, id)) return zone;
    return icaltimezone_get_builtin_timezone(id);
}

// A time of a series (RDATE, EXDATE, RECURRENCE-ID) as a moment like its
// DTSTART: in the zone its own TZID names, else in the series' zone; a date in
// a series at a time takes the series' time of day.
icaltimetype SeriesTime(icaltimetype t, icalproperty* p, icalcomponent* calendar,
                        const icaltimetype& start) {
    if (t.is_date && !start.is_date) {
        t.is_date = 0;
        t.hour = start.hour;
        t.minute = start.minute;
        t.second = start.second;
        t.zone = start.zone;
        return t;
    }
    if (t.is_date || icaltime_is_utc(t)) return t;
    if (const icaltimezone* zone = NamedZone(calendar, p))
        t.zone = zone;
    else if (!t.zone)
        t.zone = start.zone;
    return t;
}

// Whether an appointment changes an occurrence of a series: it has a
// RECURRENCE-ID (looked for first, as reading its time costs a zone lookup).
bool IsOverride(icalcomponent* event) {
    return icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY) &&
           !icaltime_is_null_time(icalcomponent_get_recurrenceid(event));
}

const char* Uid(icalcomponent* event) {
    const char* uid = icalcomponent_get_uid(event);
    return uid ? uid : "";
}

// The properties of an appointment the device reads, in words for a person.
struct UsedProperty {
    const char* name;
    const char* words;
    icalproperty_kind kind;
};
constexpr UsedProperty kUsedProperties[] = {
    {"DTSTART", "start", ICAL_DTSTART_PROPERTY},
    {"DTEND", "end", ICAL_DTEND_PROPERTY},
    {"DURATION", "length", ICAL_DURATION_PROPERTY},
    {"RRULE", "repeat rule", ICAL_RRULE_PROPERTY},
    {"RDATE", "extra date", ICAL_RDATE_PROPERTY},
    {"EXDATE", "left-out date", ICAL_EXDATE_PROPERTY},
    {"RECURRENCE-ID", "changed occurrence's original time", ICAL_RECURRENCEID_PROPERTY},
};

// The property a note of libical's parser names ("No value for LOCATION
// property. ...", "Can't parse as RECUR value in RRULE property. ..."), when it
// is one the device reads; nullptr otherwise.
const UsedProperty* NotedProperty(const char* note) {
    std::string_view text = note ? note : "";
    size_t at = text.find(" property");
    if (at == std::string_view::npos) return nullptr;
    size_t begin = text.rfind(' ', at - 1);
    std::string_view name = text.substr(begin == std::string_view::npos ? 0 : begin + 1,
                                        at - (begin == std::string_view::npos ? 0 : begin + 1));
    for (const UsedProperty& p : kUsedProperties)
        if (name == p.name) return &p;
    return nullptr;
}

// Removes the parser's notes (X-LIC-ERROR) from a component and all inside
// it: they describe the text as it was read, not the calendar.
void DropParserNotes(icalcomponent* c) {
    std::vector<icalproperty*> notes;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY))
        notes.push_back(p);
    for (icalproperty* p : notes) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
    for (icalcomponent* inner = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); inner;
         inner = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        DropParserNotes(inner);
}

// A property of a time zone that the parser could not read, as
// "time zone NAME has a TZOFFSETTO that cannot be read"; empty when its
// definition is whole. A zone with a wrong offset would move every time in it.
std::string BrokenZone(icalcomponent* calendar) {
    for (icalcomponent* z = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
         z; z = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty* id = icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY);
        std::string name = id && icalproperty_get_tzid(id) ? icalproperty_get_tzid(id) : "?";
        std::vector<icalcomponent*> parts{z};
        for (icalcomponent* part = icalcomponent_get_first_component(z, ICAL_ANY_COMPONENT); part;
             part = icalcomponent_get_next_component(z, ICAL_ANY_COMPONENT))
            parts.push_back(part);
        for (icalcomponent* part : parts) {
            for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_XLICERROR_PROPERTY);
                 p; p = icalcomponent_get_next_property(part, ICAL_XLICERROR_PROPERTY)) {
                std::string_view note =
                    icalproperty_get_xlicerror(p) ? icalproperty_get_xlicerror(p) : "";
                for (const char* used : {"TZOFFSETFROM", "TZOFFSETTO", "DTSTART", "RRULE", "RDATE"})
                    if (note.find(std::string(used) + " property") != std::string_view::npos)
                        return "time zone \"" + name + "\" has a " + used + " that cannot be read";
            }
        }
    }
    return "";
}

// A subject as an error names it: on one line, cut at a whole character.
std::string Shown(std::string text) {
    for (char& ch : text)
        if (static_cast<unsigned char>(ch) < ' ') ch = ' ';
    if (text.size() > kNameChars) {
        std::size_t cut = kNameChars;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut) + "...";
    }
    return text;
}

// The parser drops a line it cannot read and leaves a note (X-LIC-ERROR) in its
// place. A dropped line the device does not read (an empty LOCATION, which the
// standard allows, or a DESCRIPTION) costs nothing; a dropped start, end, rule
// or date would change the appointment, so it is named with its line, as
// "an end that cannot be read: "DTEND:garbage" (line 9)". Notes the file
// carries itself, written by another program's parser, are passed over.
std::string UnreadLine(icalcomponent* event, const std::function<const EventLines*()>& linesOf) {
    auto plain = [](std::string_view text) {
        std::string out;
        for (char c : text)
            if (c != '\\') out += c;
        return out;
    };
    // The appointment's lines are looked at only for a note about a property
    // the device reads; most notes are about others.
    const EventLines* lines = nullptr;
    std::set<std::string> carried;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_XLICERROR_PROPERTY)) {
        const char* note = icalproperty_get_xlicerror(p);
        const UsedProperty* used = NotedProperty(note);
        if (!used) continue;
        if (!lines) {
            lines = linesOf();
            if (!lines) return "";
            for (const EventLines::Line& line : lines->lines)
                if (line.name == "X-LIC-ERROR") carried.insert(plain(line.value));
        }
        if (carried.count(plain(note))) continue;
        std::string_view text = note;
        size_t tail = text.rfind("property: ");
        std::string value =
            tail == std::string_view::npos ? "" : std::string(text.substr(tail + 10));
        const EventLines::Line* line = lines->Find(used->name, value);
        if (!line) continue;
        return std::string(used->words[0] == 'e' ? "an " : "a ") + used->words +
               " that cannot be read: \"" + line->name + ":" + Shown(line->value) + "\" (line " +
               std::to_string(line->number) + ")";
    }
    return "";
}

// A time of the appointment in a zone that neither the file defines nor the
// device knows, as "its end in a time zone ... (line N)"; empty when there is
// none. A date carries no time of day, so a TZID on one does not matter.
std::string UnknownZone(icalcomponent* calendar, icalcomponent* event,
                        const std::function<const EventLines*()>& linesOf) {
    for (const UsedProperty& used : kUsedProperties) {
        for (icalproperty* p = icalcomponent_get_first_property(event, used.kind); p;
             p = icalcomponent_get_next_property(event, used.kind)) {
            icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
            icalvalue* value = icalproperty_get_value(p);
            if (!tzid || !value || icalvalue_isa(value) == ICAL_DATE_VALUE) continue;
            if (NamedZone(calendar, p)) continue;
            const char* id = icalparameter_get_tzid(tzid);
            const EventLines* lines = linesOf();
            const EventLines::Line* line = lines ? lines->Find(used.name) : nullptr;
            return std::string("its ") + used.words +
                   " in a time zone that is neither in the file nor known: \"" +
                   Shown(id ? id : "") + "\"" +
                   (line ? " (line " + std::to_string(line->number) + ")" : "");
        }
    }
    return "";
}

// Takes every component out of `parent`, in order. Each is taken from the head
// of the list, so this is linear where removing components one by one from
// the middle of a large calendar would be quadratic.
std::vector<icalcomponent*> TakeComponents(icalcomponent* parent) {
    std::vector<icalcomponent*> taken;
    while (icalcomponent* c = icalcomponent_get_first_component(parent, ICAL_ANY_COMPONENT)) {
        icalcomponent_remove_component(parent, c);
        taken.push_back(c);
    }
    return taken;
}

// The notes (X-LIC-ERROR) in a component and in those inside it.
void CollectNotes(icalcomponent* c, std::vector<std::string>& notes) {
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY))
        notes.push_back(icalproperty_get_xlicerror(p) ? icalproperty_get_xlicerror(p) : "");
    for (icalcomponent* inner = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); inner;
         inner = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        CollectNotes(inner, notes);
}

// Adds to `texts` the text of each component directly inside `calendar`,
// which was parsed from `text`, that writes it again: the component's lines
// less those the parser dropped. The components and the text's pieces are
// paired in order, each pair of the same kind and an appointment's of the same
// UID; when they cannot be paired none is added, and a component whose
// dropped lines cannot be told is left out: libical writes those.
void AddTexts(icalcomponent* calendar, std::string_view text,
              std::unordered_map<icalcomponent*, std::string>& texts) {
    std::optional<std::vector<ComponentText>> pieces = SliceComponents(text);
    if (!pieces) return;
    std::vector<icalcomponent*> parts;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT))
        parts.push_back(c);
    if (parts.size() != pieces->size()) return;
    for (size_t i = 0; i < parts.size(); ++i) {
        const char* kind = icalcomponent_kind_to_string(icalcomponent_isa(parts[i]));
        if (!kind || (*pieces)[i].kind != kind) return;
    }
    std::vector<std::string> notes;
    for (size_t i = 0; i < parts.size(); ++i) {
        icalcomponent* c = parts[i];
        if (icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT && (*pieces)[i].uid != Uid(c)) continue;
        notes.clear();
        CollectNotes(c, notes);
        if (std::optional<std::string> own = WithoutDroppedLines((*pieces)[i].text, notes))
            texts[c] = std::move(*own);
    }
}

const char* ZoneId(icalcomponent* zone) {
    icalproperty* id = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
    return id ? icalproperty_get_tzid(id) : nullptr;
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

namespace {

// The stamp of `file` now; a missing file has no size. False with a reason
// when the file cannot be looked at.
bool StampOf(const std::filesystem::path& file, ino_t& inode, off_t& size, std::int64_t& mtimeNs,
             std::string& error) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0) {
        inode = info.st_ino;
        size = info.st_size;
        mtimeNs = std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
        return true;
    }
    if (errno == ENOENT) return true;
    error = file.string() + ": " + std::strerror(errno);
    return false;
}

}  // namespace

bool CalendarStore::Refresh(std::string& error) {
    Stamp now;
    if (!StampOf(file_, now.inode, now.size, now.mtimeNs, error)) return false;
    if (stamp_ && *stamp_ == now) return true;
    Component parsed;
    std::string text;
    if (now.size >= 0) {
        if (std::uintmax_t(now.size) > kMaxFileBytes) {
            error = file_.string() + " is too large";
            return false;
        }
        std::ifstream in(file_, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    Forget();
    texts_.clear();
    calendar_ = std::move(parsed);
    read_ = std::move(text);
    stamp_ = now;
    return true;
}

bool CalendarStore::Indexed(std::string& error) {
    if (!Refresh(error)) return false;
    if (!indexed_) Index();
    indexed_ = true;
    return true;
}

void CalendarStore::Forget() {
    items_.clear();
    series_.clear();
    byUid_.clear();
    indexed_ = false;
}

void CalendarStore::Index() {
    Forget();
    if (!calendar_) return;
    std::vector<icalcomponent*> overrides;
    for (icalcomponent* e =
             icalcomponent_get_first_component(calendar_.get(), ICAL_VEVENT_COMPONENT);
         e; e = icalcomponent_get_next_component(calendar_.get(), ICAL_VEVENT_COMPONENT)) {
        if (IsOverride(e)) {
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
        series.start = start;
        for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(e, ICAL_RRULE_PROPERTY)) {
            icalrecurrencetype rule = icalproperty_get_rrule(p);
            if (rule.freq == ICAL_NO_RECURRENCE) continue;
            series.rules.push_back(rule);
            if (char* text = icalrecurrencetype_as_string_r(&rule)) {
                item.rule += (item.rule.empty() ? "" : " and ") + std::string(text);
                icalmemory_free_buffer(text);
            }
        }
        for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(e, ICAL_RDATE_PROPERTY)) {
            icaldatetimeperiodtype date = icalproperty_get_rdate(p);
            icaltimetype t = icaltime_is_null_time(date.time) ? date.period.start : date.time;
            if (icaltime_is_null_time(t)) continue;
            series.dates.push_back(LocalMs(SeriesTime(t, p, calendar_.get(), start)));
        }
        std::sort(series.dates.begin(), series.dates.end());
        if (!series.dates.empty())
            item.rule += (item.rule.empty() ? "" : " and ") + std::to_string(series.dates.size()) +
                         (series.dates.size() == 1 ? " more date" : " more dates");
        item.recurring = !series.rules.empty() || !series.dates.empty();
        if (item.recurring) {
            for (icalproperty* p = icalcomponent_get_first_property(e, ICAL_EXDATE_PROPERTY); p;
                 p = icalcomponent_get_next_property(e, ICAL_EXDATE_PROPERTY)) {
                icaltimetype ex = SeriesTime(icalproperty_get_exdate(p), p, calendar_.get(), start);
                series.deleted.insert(FloorMinute(LocalMs(ex)));
            }
        }
        byUid_.emplace(item.uid, items_.size());
        items_.push_back(std::move(item));
        series_.push_back(std::move(series));
    }
    for (icalcomponent* e : overrides) {
        auto found = byUid_.find(Uid(e));
        if (found == byUid_.end() || !items_[found->second].recurring) continue;
        Series& series = series_[found->second];
        icalproperty* id = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY);
        icaltimetype original =
            SeriesTime(icalproperty_get_recurrenceid(id), id, calendar_.get(), series.start);
        series.overrides[FloorMinute(LocalMs(original))] = e;
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        Series& series = series_[i];
        std::map<std::int64_t, proto::CalendarException> exceptions;
        for (std::int64_t original : series.deleted)
            exceptions[original] = proto::CalendarException{original, true, u"", 0, 0};
        series.reachMs = std::max<std::int64_t>(items_[i].endMs - items_[i].startMs, 0);
        for (const auto& [original, e] : series.overrides) {
            icaltimetype start = icalcomponent_get_dtstart(e);
            std::time_t begin =
                icaltime_is_null_time(start) ? std::time_t(original / 1000) : Moment(start);
            proto::CalendarException changed{original, false, Summary(e), WallMs(begin),
                                             WallMs(begin + std::time_t(LengthSeconds(e)))};
            if (icaltime_is_null_time(start)) {
                // Without a start of its own it keeps the original time.
                changed.startMs = original;
                changed.endMs = original + items_[i].endMs - items_[i].startMs;
            }
            icalproperty* id = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY);
            icalparameter* range = icalproperty_get_first_parameter(id, ICAL_RANGE_PARAMETER);
            if (range && icalparameter_get_range(range) == ICAL_RANGE_THISANDFUTURE)
                series.onward.push_back(Series::Onward{original, changed.startMs - original,
                                                       changed.endMs - changed.startMs,
                                                       changed.subject});
            series.reachMs = std::max({series.reachMs, std::abs(changed.startMs - original),
                                       std::abs(changed.endMs - original)});
            exceptions[original] = std::move(changed);
        }
        for (auto& [original, exception] : exceptions)
            items_[i].exceptions.push_back(std::move(exception));
    }
}

std::vector<CalendarStore::Instance> CalendarStore::Instances(size_t index, std::int64_t from,
                                                              std::int64_t to) {
    const proto::CalendarItem& item = items_[index];
    Series& series = series_[index];
    std::vector<std::int64_t> originals;
    if (item.startMs >= from && item.startMs < to) originals.push_back(item.startMs);
    for (std::int64_t date : series.dates)
        if (date >= from && date < to) originals.push_back(date);
    series.walks.resize(series.rules.size());
    for (size_t r = 0; r < series.rules.size(); ++r) {
        const icalrecurrencetype& rule = series.rules[r];
        Series::Walk& walk = series.walks[r];
        // Rules without a count can start the walk the day before the asked
        // span; a counted rule must be walked from its first occurrence.
        bool jump = rule.count == 0 && from - item.startMs > 2 * kDayMs;
        std::int64_t beginMs = jump ? from - kDayMs : kFromFirst;
        // The next day's question goes on with the walk of the day before: a
        // walk kept from an earlier point holds every occurrence a walk from
        // `beginMs` would give, and those before it are dropped, so that it is
        // that walk. Starting afresh costs more than a few days of steps.
        if (jump && walk.iterator && walk.beginMs != kFromFirst && walk.beginMs < beginMs &&
            beginMs - walk.beginMs <= kCarryMs) {
            std::erase_if(walk.seen, [&](std::int64_t at) { return at < beginMs; });
            walk.beginMs = beginMs;
        }
        if (!walk.iterator || walk.beginMs != beginMs) {
            walk = Series::Walk{};
            walk.iterator.reset(icalrecur_iterator_new(rule, series.start));
            if (!walk.iterator) continue;
            walk.beginMs = beginMs;
            if (jump) {
                icaltimetype begin = FloatingTime(beginMs);
                if (series.start.zone || icaltime_is_utc(series.start)) {
                    std::time_t moment = Moment(begin);
                    begin = icaltime_from_timet_with_zone(
                        moment, 0,
                        series.start.zone ? series.start.zone : icaltimezone_get_utc_timezone());
                }
                begin.is_date = series.start.is_date;
                if (!icalrecur_iterator_set_start(walk.iterator.get(), begin)) {
                    walk.iterator.reset(icalrecur_iterator_new(rule, series.start));
                    if (!walk.iterator) continue;
                }
            }
        }
        while (!walk.done && walk.seen.size() < kMaxSteps &&
               (walk.seen.empty() || walk.seen.back() < to)) {
            icaltimetype next = icalrecur_iterator_next(walk.iterator.get());
            if (icaltime_is_null_time(next))
                walk.done = true;
            else
                walk.seen.push_back(LocalMs(next));
        }
        for (std::int64_t at : walk.seen) {
            if (at >= to) break;
            if (at >= from) originals.push_back(at);
        }
    }
    std::sort(originals.begin(), originals.end());
    std::vector<Instance> found;
    std::int64_t length = item.endMs - item.startMs;
    for (std::int64_t original : originals) {
        std::int64_t key = FloorMinute(original);
        if (!found.empty() && found.back().originalMs == key) continue;
        if (series.deleted.count(key)) continue;
        Instance instance{key, item.subject, original, original + length};
        if (series.overrides.count(key)) {
            for (const proto::CalendarException& e : item.exceptions)
                if (e.originalMs == key) instance = Instance{key, e.subject, e.startMs, e.endMs};
        } else {
            // The latest change for all later occurrences that began before this one.
            auto after = std::upper_bound(
                series.onward.begin(), series.onward.end(), key,
                [](std::int64_t k, const Series::Onward& o) { return k < o.originalMs; });
            if (after != series.onward.begin()) {
                const Series::Onward& change = *std::prev(after);
                instance = Instance{key, change.subject, original + change.shiftMs,
                                    original + change.shiftMs + change.lengthMs};
            }
        }
        found.push_back(std::move(instance));
    }
    return found;
}

const std::vector<proto::CalendarItem>* CalendarStore::Items(std::string& error) {
    if (!Indexed(error)) return nullptr;
    return &items_;
}

std::vector<proto::CalendarInstance> CalendarStore::InstancesOfDay(size_t index, std::int64_t day) {
    std::vector<proto::CalendarInstance> found;
    const std::set<std::int64_t>& deleted = series_[index].deleted;
    auto gone = deleted.lower_bound(day);
    auto goneEnd = deleted.lower_bound(day + kDayMs);
    for (Instance& instance : Instances(index, day, day + kDayMs)) {
        for (; gone != goneEnd && *gone < instance.originalMs; ++gone)
            found.push_back(proto::CalendarInstance{*gone, true, u"", 0, 0});
        found.push_back(proto::CalendarInstance{instance.originalMs, false,
                                                std::move(instance.subject), instance.startMs,
                                                instance.endMs});
    }
    for (; gone != goneEnd; ++gone)
        found.push_back(proto::CalendarInstance{*gone, true, u"", 0, 0});
    return found;
}

std::optional<CalendarStore::Occurrence> CalendarStore::FindOccurrence(const std::string& uid,
                                                                       std::int64_t startMs) {
    std::string error;
    if (!Indexed(error)) return std::nullopt;
    auto at = byUid_.find(uid);
    if (at == byUid_.end() || !items_[at->second].recurring) return std::nullopt;
    std::int64_t wanted = FloorMinute(startMs);
    std::vector<proto::CalendarInstance> day = InstancesOfDay(at->second, FloorDay(wanted));
    const proto::CalendarInstance* best = proto::PickInstance(day, wanted);
    if (!best) return std::nullopt;
    return Occurrence{best->subject, best->startMs, best->endMs};
}

std::optional<std::vector<proto::CalendarSeriesDay>> CalendarStore::SeriesDays(std::int64_t dayMs,
                                                                               std::size_t from,
                                                                               std::size_t maxBytes,
                                                                               std::size_t& next,
                                                                               std::string& error) {
    next = from;
    if (!Indexed(error)) return std::nullopt;
    std::int64_t day = FloorDay(dayMs);
    std::vector<proto::CalendarSeriesDay> days;
    // What the series take on the wire, near enough to keep a reply in bounds.
    std::size_t bytes = 0;
    for (next = from; next < items_.size() && (days.empty() || bytes < maxBytes) &&
                      days.size() < wire::kMaxItems;
         ++next) {
        const proto::CalendarItem& item = items_[next];
        // A UID that stands twice is answered for by its first appointment,
        // as FindOccurrence does; the other is left to ask on its own.
        if (!item.recurring || byUid_.at(item.uid) != next) continue;
        proto::CalendarSeriesDay series{item.uid, InstancesOfDay(next, day)};
        bytes += 8 + series.uid.size();
        for (const proto::CalendarInstance& instance : series.instances)
            bytes += 32 + 2 * instance.subject.size();
        days.push_back(std::move(series));
    }
    return days;
}

std::optional<std::vector<CalendarStore::DayEntry>> CalendarStore::Day(std::int64_t dayMs,
                                                                       std::string& error) {
    if (!Indexed(error)) return std::nullopt;
    std::int64_t day = FloorDay(dayMs);
    std::int64_t next = day + kDayMs;
    auto overlaps = [&](std::int64_t start, std::int64_t end) {
        return start < next && (end > day || (end <= start && start >= day));
    };
    std::vector<DayEntry> entries;
    for (size_t i = 0; i < items_.size(); ++i) {
        const proto::CalendarItem& item = items_[i];
        if (!item.recurring) {
            if (overlaps(item.startMs, item.endMs))
                entries.push_back(
                    DayEntry{item.uid, item.subject, item.startMs, item.endMs, false});
            continue;
        }
        // Occurrences whose original start lies a reach away can overlap the day.
        std::int64_t reach = series_[i].reachMs + kMinuteMs;
        for (const Instance& instance : Instances(i, day - reach, next + reach))
            if (overlaps(instance.startMs, instance.endMs))
                entries.push_back(
                    DayEntry{item.uid, instance.subject, instance.startMs, instance.endMs, true});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DayEntry& a, const DayEntry& b) { return a.startMs < b.startMs; });
    return entries;
}

icalcomponent* CalendarStore::Current(std::string& error) {
    if (!Refresh(error)) return nullptr;
    if (!read_.empty()) {
        if (calendar_) AddTexts(calendar_.get(), read_, texts_);
        read_ = std::string();
    }
    if (!calendar_) {
        calendar_.reset(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
        icalcomponent_add_property(calendar_.get(), icalproperty_new_version("2.0"));
        icalcomponent_add_property(calendar_.get(),
                                   icalproperty_new_prodid("-//Hushwarden//device//EN"));
    }
    // The index points into the calendar about to change.
    Forget();
    return calendar_.get();
}

bool CalendarStore::Commit(std::string& error) {
    Stamp written;
    if (!Write(error) || !StampOf(file_, written.inode, written.size, written.mtimeNs, error)) {
        // The file may hold the old calendar still: read it again when next asked.
        texts_.clear();
        calendar_.reset();
        stamp_.reset();
        return false;
    }
    // What was just written is what the file holds: no need to read it back.
    stamp_ = written;
    return true;
}

bool CalendarStore::Write(std::string& error) {
    std::filesystem::path part = file_;
    part += ".part";
    // As libical writes a calendar: its properties, then its components.
    std::string bytes = "BEGIN:VCALENDAR\r\n";
    for (icalproperty* p = icalcomponent_get_first_property(calendar_.get(), ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(calendar_.get(), ICAL_ANY_PROPERTY)) {
        char* text = icalproperty_as_ical_string_r(p);
        if (text) bytes += text;
        icalmemory_free_buffer(text);
    }
    for (icalcomponent* c = icalcomponent_get_first_component(calendar_.get(), ICAL_ANY_COMPONENT);
         c; c = icalcomponent_get_next_component(calendar_.get(), ICAL_ANY_COMPONENT)) {
        auto known = texts_.find(c);
        if (known == texts_.end()) {
            char* text = icalcomponent_as_ical_string_r(c);
            known = texts_.emplace(c, text ? text : "").first;
            icalmemory_free_buffer(text);
        }
        bytes += known->second;
    }
    bytes += "END:VCALENDAR\r\n";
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
    icalcomponent* calendar = Current(error);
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
    icalcomponent_add_component(calendar, event);
    if (!Commit(error)) return std::nullopt;
    return uid;
}

std::optional<std::uint32_t> CalendarStore::Import(const std::string& text, std::string& error) {
    Component incoming(icalparser_parse_string(text.c_str()));
    if (!incoming || icalcomponent_isa(incoming.get()) != ICAL_VCALENDAR_COMPONENT) {
        error = "not an iCalendar file (expected one BEGIN:VCALENDAR ... END:VCALENDAR)";
        return std::nullopt;
    }
    if (std::string why = BrokenZone(incoming.get()); !why.empty()) {
        error = why;
        return std::nullopt;
    }
    // Where the appointments stand is looked for only when an error names a
    // line: a whole file's scan costs a good part of its parse.
    std::optional<std::vector<EventLines>> where;
    // Only a file with a long line can hold an overlong property, and writing
    // out every value to measure it costs.
    const bool mayBeOverlong = LongestLine(text) * 2 > kMaxPropertyBytes;
    std::vector<icalcomponent*> events;
    std::unordered_set<std::string> uids;
    for (icalcomponent* e =
             icalcomponent_get_first_component(incoming.get(), ICAL_VEVENT_COMPONENT);
         e; e = icalcomponent_get_next_component(incoming.get(), ICAL_VEVENT_COMPONENT)) {
        const size_t index = events.size();
        std::function<const EventLines*()> linesOf = [&]() -> const EventLines* {
            if (!where) where = ScanEventLines(text);
            return index < where->size() ? &(*where)[index] : nullptr;
        };
        // " (line N)" for the appointment's line of `property`, else its first line.
        auto lineOf = [&](std::string_view property, std::string_view value = {}) {
            const EventLines* lines = linesOf();
            const EventLines::Line* line = lines ? lines->Find(property, value) : nullptr;
            int number = line ? line->number : lines ? lines->begin : 0;
            return number ? " (line " + std::to_string(number) + ")" : std::string();
        };
        std::string name = "appointment " + std::to_string(events.size() + 1);
        if (auto [property, size] =
                mayBeOverlong ? FirstOverlongProperty(e) : std::pair<std::string, std::size_t>{};
            !property.empty()) {
            error = name + " has a " + property + " of " + std::to_string(size) +
                    " bytes (the device keeps at most " + std::to_string(kMaxPropertyBytes) + ")" +
                    lineOf(property);
            return std::nullopt;
        }
        if (const char* summary = icalcomponent_get_summary(e))
            name += " (\"" + Shown(summary) + "\")";
        if (std::string why = UnreadLine(e, linesOf); !why.empty()) {
            error = name + " has " + why;
            return std::nullopt;
        }
        if (auto [property, value] = FirstUnrealTime(e); !property.empty()) {
            error = name + " has " + property + " " + value +
                    ", a date or time that does not exist" + lineOf(property, value);
            return std::nullopt;
        }
        if (!icalcomponent_get_uid(e)) icalcomponent_set_uid(e, NewUid().c_str());
        icaltimetype start = icalcomponent_get_dtstart(e);
        if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start)) {
            error = name + " has no start (DTSTART)" + lineOf("BEGIN");
            return std::nullopt;
        }
        if (std::string zone = UnknownZone(incoming.get(), e, linesOf); !zone.empty()) {
            error = name + " has " + zone;
            return std::nullopt;
        }
        icaltimetype end = icalcomponent_get_dtend(e);
        if (!icaltime_is_null_time(end) && Moment(end) < Moment(start)) {
            error = name + " ends before it starts" + lineOf("DTEND");
            return std::nullopt;
        }
        uids.insert(Uid(e));
        events.push_back(e);
    }
    // What the parts are written as. Those written from their text keep the
    // parser's notes in memory, where nothing reads them; from the others,
    // which libical writes, the notes go.
    std::unordered_map<icalcomponent*, std::string> texts;
    AddTexts(incoming.get(), text, texts);
    for (icalcomponent* c = icalcomponent_get_first_component(incoming.get(), ICAL_ANY_COMPONENT);
         c; c = icalcomponent_get_next_component(incoming.get(), ICAL_ANY_COMPONENT))
        if (!texts.count(c)) DropParserNotes(c);

    icalcomponent* calendar = Current(error);
    if (!calendar) return std::nullopt;
    // An imported appointment replaces every part of the one with its UID.
    std::set<std::string> zones;
    for (icalcomponent* c : TakeComponents(calendar)) {
        bool isEvent = icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT;
        if (isEvent && uids.count(Uid(c))) {
            texts_.erase(c);
            icalcomponent_free(c);
            continue;
        }
        if (icalcomponent_isa(c) == ICAL_VTIMEZONE_COMPONENT)
            if (const char* id = ZoneId(c)) zones.insert(id);
        icalcomponent_add_component(calendar, c);
    }
    // A moved part keeps the text it came with; one without is written by libical.
    auto keepText = [&](icalcomponent* c) {
        if (auto t = texts.find(c); t != texts.end())
            texts_[c] = std::move(t->second);
        else
            texts_.erase(c);
    };
    // The new parts move over from the parsed text, zones first.
    std::vector<icalcomponent*> parts = TakeComponents(incoming.get());
    for (icalcomponent*& c : parts) {
        if (icalcomponent_isa(c) != ICAL_VTIMEZONE_COMPONENT) continue;
        const char* id = ZoneId(c);
        if (id && zones.insert(id).second) {
            keepText(c);
            icalcomponent_add_component(calendar, c);
            c = nullptr;
        }
    }
    std::uint32_t count = 0;
    for (icalcomponent*& c : parts) {
        if (!c || icalcomponent_isa(c) != ICAL_VEVENT_COMPONENT) continue;
        if (!IsOverride(c)) ++count;
        keepText(c);
        icalcomponent_add_component(calendar, c);
        c = nullptr;
    }
    for (icalcomponent* c : parts)
        if (c) icalcomponent_free(c);
    if (!Commit(error)) return std::nullopt;
    return count;
}

}  // namespace hw::host

// What an import leaves in calendar.ics. The store writes each appointment as
// the text it came with; the file must read back to the appointments libical
// gives when it writes the whole merged calendar itself.
#include <libical/ical.h>
#include <stdlib.h>

#include <fstream>
#include <set>

#include "calendar_store.h"
#include "calendar_test_helpers.h"
#include "local_time.h"
#include "temp_dir_test.h"
#include "utf16.h"

namespace hw::host {
namespace {

// Reads a fixture whole and in binary mode, so its CRLF line ends reach the store and libical
// exactly as the file has them.
std::string FixtureText(const std::string& name) {
    std::ifstream in(std::string(HW_FIXTURE_DIR) + "/calendar/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Detaches every direct child of `parent`, in order, and hands them to the caller, who then owns
// and must free or re-add each one. Taking the first child each round, rather than stepping with a
// next call, lets the loop remove as it goes.
std::vector<icalcomponent*> Take(icalcomponent* parent) {
    std::vector<icalcomponent*> taken;
    while (icalcomponent* c = icalcomponent_get_first_component(parent, ICAL_ANY_COMPONENT)) {
        icalcomponent_remove_component(parent, c);
        taken.push_back(c);
    }
    return taken;
}

// A TZID is the key for telling whether the calendar already has a zone. Zones without one all get
// the same empty key, so only the first such zone is counted as present.
std::string ZoneId(icalcomponent* zone) {
    icalproperty* id = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
    return id && icalproperty_get_tzid(id) ? icalproperty_get_tzid(id) : "";
}

// Frees the parser's X-LIC-ERROR notes at every depth, for example inside a VALARM within a
// VEVENT, so the reference text carries none of them.
void DropNotes(icalcomponent* c) {
    while (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY)) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
    for (icalcomponent* inner = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); inner;
         inner = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        DropNotes(inner);
}

// The merge an import makes, written whole by libical: the calendar's parts
// less the appointments whose UID the import has, then the import's zones the
// calendar lacks, then its appointments.
std::string MergedByLibical(const std::string& before, const std::string& import) {
    // An empty `before` stands for no file, so the merge starts from a bare VCALENDAR.
    icalcomponent* calendar = before.empty() ? icalcomponent_new(ICAL_VCALENDAR_COMPONENT)
                                             : icalparser_parse_string(before.c_str());
    icalcomponent* incoming = icalparser_parse_string(import.c_str());
    // `uids` holds the import's appointment UIDs, and `zones` holds the TZIDs the merged calendar
    // holds so far.
    std::set<std::string> uids, zones;
    for (icalcomponent* e = icalcomponent_get_first_component(incoming, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(incoming, ICAL_VEVENT_COMPONENT))
        uids.insert(icalcomponent_get_uid(e));
    // Re-adds the calendar's own parts in their order, leaving out each VEVENT whose UID the
    // import brings. A series and its moved occurrence share a UID, so the planning case drops
    // both.
    for (icalcomponent* c : Take(calendar)) {
        if (icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT && uids.count(icalcomponent_get_uid(c))) {
            icalcomponent_free(c);
            continue;
        }
        // Records the TZIDs the calendar already has, so the import's copies of those zones are
        // not added twice.
        if (icalcomponent_isa(c) == ICAL_VTIMEZONE_COMPONENT) zones.insert(ZoneId(c));
        icalcomponent_add_component(calendar, c);
    }
    // Two passes put all of the import's new zones before its appointments. A zone already present
    // stays in `parts` and is freed by the second pass, as is any part other than a VEVENT.
    std::vector<icalcomponent*> parts = Take(incoming);
    for (icalcomponent*& c : parts)
        if (icalcomponent_isa(c) == ICAL_VTIMEZONE_COMPONENT && zones.insert(ZoneId(c)).second) {
            icalcomponent_add_component(calendar, c);
            // Nulling the slot marks the zone as now owned by `calendar`, so the second pass
            // neither re-adds nor frees it.
            c = nullptr;
        }
    for (icalcomponent*& c : parts) {
        if (c && icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT)
            icalcomponent_add_component(calendar, c);
        else if (c)
            icalcomponent_free(c);
    }
    // Removes the notes before writing, so the reference text matches the final check that the
    // store's file has no X-LIC-ERROR.
    DropNotes(calendar);
    // The `_r` variant returns a buffer the caller owns, which is why it is copied and then
    // released with icalmemory_free_buffer.
    char* text = icalcomponent_as_ical_string_r(calendar);
    std::string written = text;
    icalmemory_free_buffer(text);
    icalcomponent_free(calendar);
    // `incoming` is empty by now, because all its parts were moved to `calendar` or freed, so this
    // frees only the shell.
    icalcomponent_free(incoming);
    return written;
}

// Everything the store answers about a calendar: its appointments with their
// exceptions, and the occurrences of every day of 2026.
std::string Answers(CalendarStore& store) {
    std::string error, text;
    const std::vector<proto::CalendarItem>* items = store.Items(error);
    // A store that cannot read its file yields its error as the answer, so a comparison fails with
    // that message.
    if (!items) return "unreadable: " + error;
    for (const proto::CalendarItem& i : *items) {
        text += i.uid + " \"" + Utf16ToUtf8(i.subject) + "\" " + FormatWallMinutes(i.startMs) +
                " to " + FormatWallMinutes(i.endMs) + " " + i.rule + "\n";
        for (const proto::CalendarException& e : i.exceptions)
            text +=
                "  " + FormatWallMinutes(e.originalMs) +
                (e.deleted ? " left out"
                           : " \"" + Utf16ToUtf8(e.subject) + "\" " + FormatWallMinutes(e.startMs) +
                                 " to " + FormatWallMinutes(e.endMs)) +
                "\n";
    }
    // Steps through 2026 in 86,400,000 ms days from midnight wall time, 365 calls in all, so the
    // answers also show how each series expands.
    for (std::int64_t day = Wall(2026, 1, 1, 0, 0); day < Wall(2027, 1, 1, 0, 0);
         day += 86'400'000) {
        auto entries = store.Day(day, error);
        if (!entries) return text + "a day unreadable: " + error;
        for (const CalendarStore::DayEntry& e : *entries)
            text += FormatWallMinutes(day) + ": " + e.uid + " " + FormatWallMinutes(e.startMs) +
                    " to " + FormatWallMinutes(e.endMs) + " " + Utf16ToUtf8(e.subject) + "\n";
    }
    return text;
}

class CalendarWriteTest : public CalendarFileTest {
protected:
    // What a store reading `text` afresh answers.
    std::string AnswersOf(const std::string& text) {
        // The reference is written beside calendar.ics, not over it, and a fresh store reads it.
        std::filesystem::path file = dir_ / "reference.ics";
        std::ofstream(file, std::ios::binary) << text;
        CalendarStore store(file);
        return Answers(store);
    }
};

// Strips every CR, turning CRLF line ends into bare LF for the case that tests them.
std::string BareLineEnds(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

TEST_F(CalendarWriteTest, ImportsReadBackAsLibicalWouldHaveWrittenThem) {
    const std::string web = FixtureText("web_export.ics"), mail = FixtureText("mail_export.ics");
    struct Case {
        const char* what;
        std::string before;  // the file as another program wrote it; empty for none
        std::vector<std::string> imports;
    } cases[] = {
        {"empty values and a zone, into no file", "", {web}},
        {"another parser's notes, into no file", "", {mail}},
        {"into a file another program wrote, with a zone and notes", mail, {web}},
        {"one after another, each kept as it came",
         "",
         {web, FixtureText("this_and_future.ics"), FixtureText("extra_dates.ics"), mail,
          FixtureText("utc_series.ics")}},
        {"a series replaced by UID, its moved occurrence with it",
         web,
         {Calendar(Event("UID:planning@example.com\r\nSUMMARY:Planning, new\r\n"
                         "DTSTART:20260302T090000\r\nDTEND:20260302T100000\r\n"
                         "RRULE:FREQ=WEEKLY;COUNT=3\r\n"))}},
        {"the same export again: its zone is there already", "", {web, web}},
        {"bare line ends and folded lines",
         "",
         {BareLineEnds(FixtureText("extra_dates.ics")),
          BareLineEnds(Calendar(Event("UID:folded\r\nSUMMARY:A subject written on\r\n  two "
                                      "lines\r\nLOCATION:\r\nDTSTART:20260410T080000\r\n")))}},
        {"an alarm with an empty value inside an appointment",
         "",
         {Calendar(Event("UID:alarmed\r\nSUMMARY:Alarmed\r\nDTSTART:20260411T080000\r\n"
                         "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:\r\nTRIGGER:-PT5M\r\n"
                         "END:VALARM\r\n"))}},
    };
    // Each case starts with no calendar.ics, and replays the same imports through MergedByLibical
    // to build the reference.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(File());
        if (!c.before.empty()) std::ofstream(File(), std::ios::binary) << c.before;
        CalendarStore store(File());
        std::string reference = c.before, error;
        for (const std::string& text : c.imports) {
            ASSERT_TRUE(store.Import(text, error)) << error;
            reference = MergedByLibical(reference, text);
        }
        std::string expected = AnswersOf(reference);
        // Guards against passing on two equally empty or unreadable answers: the reference must
        // show at least one 2026 time.
        ASSERT_NE(expected.find("2026"), std::string::npos);
        // Checks both a store reading the written file afresh and the importing store's own
        // answers.
        EXPECT_EQ(AnswersOf(ReadFile()), expected);
        EXPECT_EQ(Answers(store), expected);
        EXPECT_EQ(ReadFile().find("X-LIC-ERROR"), std::string::npos);
    }
}

// A refused import leaves the file as it was, and the texts the store keeps
// for the next write stay those of the calendar it still has.
TEST_F(CalendarWriteTest, ARefusedImportLeavesTheFileAndWhatTheNextWriteKeeps) {
    const std::string web = FixtureText("web_export.ics"), mail = FixtureText("mail_export.ics");
    std::ofstream(File(), std::ios::binary) << mail;
    CalendarStore store(File());
    std::string error;
    ASSERT_TRUE(store.Import(web, error)) << error;
    const std::string before = ReadFile();
    // The import mixes a replacement for an existing UID with an appointment that ends before it
    // starts. The test expects the whole import to be refused, so the replacement must not land
    // either.
    const std::string refused =
        Calendar(Event("UID:planning@example.com\r\nSUMMARY:x\r\nDTSTART:20260101T100000\r\n") +
                 Event("UID:bad\r\nDTSTART:20260101T100000\r\nDTEND:20260101T090000\r\n"));
    EXPECT_FALSE(store.Import(refused, error));
    EXPECT_EQ(ReadFile(), before);
    const std::string next =
        Calendar(Event("UID:after\r\nSUMMARY:After\r\nDTSTART:20260105T100000\r\n"));
    ASSERT_TRUE(store.Import(next, error)) << error;
    // The expected calendar skips the refused import entirely: `mail`, then `web`, then `next`.
    EXPECT_EQ(AnswersOf(ReadFile()), AnswersOf(MergedByLibical(MergedByLibical(mail, web), next)));
}

}  // namespace
}  // namespace hw::host

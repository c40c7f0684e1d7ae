// The device calendar's file: times from zones, UTC and floating; recurrences
// with changed and deleted occurrences; imports that are all or nothing.
#include "calendar_store.h"

#include <stdlib.h>

#include <ctime>
#include <fstream>

#include "calendar_test_helpers.h"
#include "local_time.h"
#include "temp_dir_test.h"
#include "utf16.h"

namespace hw::host {
namespace {

class CalendarStoreTest : public CalendarFileTest {};

TEST_F(CalendarStoreTest, AMissingFileIsAnEmptyCalendar) {
    CalendarStore store(File());
    std::string error;
    const auto* items = store.Items(error);
    ASSERT_NE(items, nullptr) << error;
    EXPECT_TRUE(items->empty());
}

TEST_F(CalendarStoreTest, TimesAreLocalWhateverZoneTheFileUses) {
    WriteFile(Calendar(Event("UID:a\r\nSUMMARY:floating\r\nDTSTART:20260610T120000\r\n"
                             "DTEND:20260610T130000\r\n") +
                       Event("UID:b\r\nSUMMARY:utc\r\nDTSTART:20260610T100000Z\r\n"
                             "DTEND:20260610T103000Z\r\n") +
                       Event("UID:c\r\nSUMMARY:new york\r\n"
                             "DTSTART;TZID=America/New_York:20260610T080000\r\n"
                             "DTEND;TZID=America/New_York:20260610T090000\r\n") +
                       Event("UID:d\r\nSUMMARY:all day\r\nDTSTART;VALUE=DATE:20260611\r\n")));
    CalendarStore store(File());
    std::string error;
    const auto* items = store.Items(error);
    ASSERT_NE(items, nullptr) << error;
    ASSERT_EQ(items->size(), 4u);
    struct Expected {
        const char16_t* subject;
        std::int64_t start, end;
    } expected[] = {
        {u"floating", Wall(2026, 6, 10, 12, 0), Wall(2026, 6, 10, 13, 0)},
        {u"utc", Wall(2026, 6, 10, 12, 0), Wall(2026, 6, 10, 12, 30)},  // summer time: +2
        {u"new york", Wall(2026, 6, 10, 14, 0), Wall(2026, 6, 10, 15, 0)},
        {u"all day", Wall(2026, 6, 11, 0, 0), Wall(2026, 6, 12, 0, 0)},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ((*items)[i].subject, expected[i].subject);
        EXPECT_EQ((*items)[i].startMs, expected[i].start) << i;
        EXPECT_EQ((*items)[i].endMs, expected[i].end) << i;
        EXPECT_FALSE((*items)[i].recurring);
    }
}

// A weekly meeting on Mondays at 09:00 with a moved and a deleted occurrence.
const std::string kWeekly = Calendar(
    Event("UID:w\r\nSUMMARY:Standup\r\nDTSTART;TZID=Europe/Berlin:20260105T090000\r\n"
          "DTEND;TZID=Europe/Berlin:20260105T093000\r\nRRULE:FREQ=WEEKLY\r\n"
          "EXDATE;TZID=Europe/Berlin:20260119T090000\r\n") +
    Event("UID:w\r\nRECURRENCE-ID;TZID=Europe/Berlin:20260112T090000\r\nSUMMARY:Standup #s#\r\n"
          "DTSTART;TZID=Europe/Berlin:20260112T110000\r\n"
          "DTEND;TZID=Europe/Berlin:20260112T120000\r\n"));

TEST_F(CalendarStoreTest, ARecurringAppointmentListsItsExceptionsInOrder) {
    WriteFile(kWeekly);
    CalendarStore store(File());
    std::string error;
    const auto* items = store.Items(error);
    ASSERT_NE(items, nullptr) << error;
    ASSERT_EQ(items->size(), 1u) << "an override is part of its series, not an appointment";
    const proto::CalendarItem& item = (*items)[0];
    EXPECT_TRUE(item.recurring);
    EXPECT_EQ(item.rule, "FREQ=WEEKLY");
    ASSERT_EQ(item.exceptions.size(), 2u);
    EXPECT_EQ(item.exceptions[0].originalMs, Wall(2026, 1, 12, 9, 0));
    EXPECT_FALSE(item.exceptions[0].deleted);
    EXPECT_EQ(item.exceptions[0].subject, u"Standup #s#");
    EXPECT_EQ(item.exceptions[0].startMs, Wall(2026, 1, 12, 11, 0));
    EXPECT_EQ(item.exceptions[0].endMs, Wall(2026, 1, 12, 12, 0));
    EXPECT_EQ(item.exceptions[1].originalMs, Wall(2026, 1, 19, 9, 0));
    EXPECT_TRUE(item.exceptions[1].deleted);
}

TEST_F(CalendarStoreTest, FindsTheOccurrenceOfADateAsItsExceptionLeavesIt) {
    WriteFile(kWeekly);
    CalendarStore store(File());
    struct Case {
        std::int64_t asked;
        bool found;
        const char16_t* subject;
        std::int64_t start;
    } cases[] = {
        {Wall(2026, 1, 5, 9, 0), true, u"Standup", Wall(2026, 1, 5, 9, 0)},
        {Wall(2026, 1, 12, 9, 0), true, u"Standup #s#", Wall(2026, 1, 12, 11, 0)},  // moved
        {Wall(2026, 1, 19, 9, 0), false, u"", 0},                                   // deleted
        {Wall(2026, 1, 26, 9, 0), true, u"Standup", Wall(2026, 1, 26, 9, 0)},
        {Wall(2026, 1, 27, 9, 0), false, u"", 0},  // a Tuesday
        // Not the series' time: the day's occurrence, which starts nearest.
        {Wall(2026, 1, 26, 10, 0), true, u"Standup", Wall(2026, 1, 26, 9, 0)},
        // Far on, past a change to summer time: still 09:00 on the device's clock.
        {Wall(2027, 6, 7, 9, 0), true, u"Standup", Wall(2027, 6, 7, 9, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        auto found = store.FindOccurrence("w", c.asked);
        ASSERT_EQ(found.has_value(), c.found);
        if (!found) continue;
        EXPECT_EQ(found->subject, c.subject);
        EXPECT_EQ(found->startMs, c.start);
        EXPECT_EQ(found->endMs - found->startMs,
                  found->subject == u"Standup" ? 1'800'000 : 3'600'000);
    }
    EXPECT_FALSE(store.FindOccurrence("nobody", Wall(2026, 1, 5, 9, 0)));
}

TEST_F(CalendarStoreTest, FindsLaterOccurrencesWhateverZoneTheSeriesUses) {
    WriteFile(Calendar(
        Event("UID:floating\r\nSUMMARY:f\r\nDTSTART:20260105T073000\r\n"
              "DTEND:20260105T080000\r\nRRULE:FREQ=DAILY\r\n") +
        // 06:30 UTC is 07:30 in winter and 08:30 in summer on the device's clock.
        Event("UID:utc\r\nSUMMARY:u\r\nDTSTART:20260105T063000Z\r\n"
              "DTEND:20260105T070000Z\r\nRRULE:FREQ=DAILY\r\n") +
        Event("UID:counted\r\nSUMMARY:c\r\nDTSTART;TZID=Europe/Berlin:20260105T073000\r\n"
              "DTEND;TZID=Europe/Berlin:20260105T080000\r\nRRULE:FREQ=DAILY;COUNT=300\r\n")));
    CalendarStore store(File());
    struct Case {
        const char* uid;
        std::int64_t asked;
        bool found;
    } cases[] = {
        {"floating", Wall(2026, 9, 1, 7, 30), true},  {"utc", Wall(2026, 9, 1, 8, 30), true},
        {"utc", Wall(2026, 2, 1, 7, 30), true},       {"counted", Wall(2026, 9, 1, 7, 30), true},
        {"counted", Wall(2026, 11, 1, 7, 30), false},  // after the 300th
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.uid) + " " + std::to_string(c.asked));
        auto found = store.FindOccurrence(c.uid, c.asked);
        ASSERT_EQ(found.has_value(), c.found);
        if (found) {
            EXPECT_EQ(found->startMs, c.asked);
        }
    }
}

TEST_F(CalendarStoreTest, AddWritesAFileThatReadsBack) {
    CalendarStore store(File());
    std::string error;
    ASSERT_TRUE(store.Add(u"Lunch #s#", Wall(2026, 3, 2, 12, 0), Wall(2026, 3, 2, 13, 0),
                          "FREQ=DAILY", error))
        << error;
    EXPECT_FALSE(store.Add(u"x", Wall(2026, 3, 2, 12, 0), Wall(2026, 3, 2, 11, 0), "", error));
    EXPECT_FALSE(
        store.Add(u"x", Wall(2026, 3, 2, 12, 0), Wall(2026, 3, 2, 13, 0), "NONSENSE", error));
    CalendarStore again(File());
    const auto* items = again.Items(error);
    ASSERT_NE(items, nullptr) << error;
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0].subject, u"Lunch #s#");
    EXPECT_EQ((*items)[0].startMs, Wall(2026, 3, 2, 12, 0));
    EXPECT_TRUE((*items)[0].recurring);
    EXPECT_TRUE(again.FindOccurrence((*items)[0].uid, Wall(2026, 3, 9, 12, 0)));
}

TEST_F(CalendarStoreTest, ABadImportChangesNothing) {
    WriteFile(kWeekly);
    std::string before = ReadFile();
    CalendarStore store(File());
    const char* bad[] = {
        "hello",
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\nSUMMARY:no "
        "start\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\nDTSTART:20260101T100000\r\n"
        "DTEND:20260101T090000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\nDTSTART;TZID=Nowhere/"
        "Atlantis:20260101T100000\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(store.Import(text, error)) << text;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ReadFile(), before);
    }
}

// A date that does not exist is refused, never read as a day of the next month;
// a field longer than the device keeps is refused with its size. Either way the
// calendar stays as it was, and the error is one line.
TEST_F(CalendarStoreTest, ImpossibleDatesAndOverlongFieldsAreRefused) {
    WriteFile(kWeekly);
    std::string before = ReadFile();
    CalendarStore store(File());
    const std::string longSubject(5u << 20, 'x');
    struct Case {
        std::string lines;
        std::string says;
    } cases[] = {
        {"DTSTART:20270230T100000\r\n", "has DTSTART 20270230T100000, a date or time that"},
        {"DTSTART;VALUE=DATE:20270230\r\n", "has DTSTART 20270230, a date or time"},
        {"DTSTART:20270131T100000\r\nDTEND:20270131T250000\r\n", "has DTEND 20270131T250000"},
        {"DTSTART:20270131T100000\r\nDTEND:20270431T100000\r\n", "has DTEND 20270431T100000"},
        {"DTSTART:20270101T100000\r\nRRULE:FREQ=DAILY\r\nEXDATE:20270229T100000\r\n",
         "has EXDATE 20270229T100000"},
        {"DTSTART:20270101T100000\r\nRRULE:FREQ=DAILY;UNTIL=20270230T100000\r\n", "has RRULE"},
        {"DTSTART:20270101T106000\r\n", "has DTSTART 20270101T106000"},
        {"SUMMARY:" + longSubject + "\r\nDTSTART:20270101T100000\r\n",
         "has a SUMMARY of 5242880 bytes (the device keeps at most 65536)"},
        {"SUMMARY:" + std::string(200, 'y') + "\r\nDTSTART:20270230T100000\r\n",
         "(\"" + std::string(40, 'y') + "...\") has DTSTART"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(store.Import(Calendar(Event("UID:new\r\n" + c.lines)), error))
            << c.lines.substr(0, 80);
        EXPECT_NE(error.find(c.says), std::string::npos) << error.substr(0, 200);
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_LT(error.size(), 200u);
        EXPECT_EQ(ReadFile(), before);
    }
    // The last day of February in a leap year exists.
    std::string error;
    EXPECT_TRUE(store.Import(Calendar(Event("UID:leap\r\nDTSTART:20280229T100000\r\n")), error))
        << error;
}

TEST_F(CalendarStoreTest, ImportMergesReplacingByUidAndTheStoreSeesTheNewFile) {
    WriteFile(kWeekly);
    CalendarStore store(File());
    std::string error;
    ASSERT_EQ(store.Items(error)->size(), 1u);
    auto count =
        store.Import(Calendar(Event("UID:w\r\nSUMMARY:Standup moved\r\nDTSTART:20260106T100000\r\n"
                                    "DTEND:20260106T101500\r\n") +
                              Event("UID:n\r\nSUMMARY:Dentist #m#\r\nDTSTART:20260107T150000\r\n"
                                    "DTEND:20260107T160000\r\n")),
                     error);
    ASSERT_TRUE(count) << error;
    EXPECT_EQ(*count, 2u);
    const auto* items = store.Items(error);
    ASSERT_NE(items, nullptr) << error;
    ASSERT_EQ(items->size(), 2u);
    // The old series, its override included, is gone.
    EXPECT_EQ((*items)[0].subject, u"Standup moved");
    EXPECT_FALSE((*items)[0].recurring);
    EXPECT_TRUE((*items)[0].exceptions.empty());
    EXPECT_EQ((*items)[1].subject, u"Dentist #m#");
    // Another writer's change is seen at the next question.
    WriteFile(Calendar(""));
    EXPECT_TRUE(store.Items(error)->empty());
}

std::string FixtureText(const std::string& name) {
    std::ifstream in(std::string(HW_FIXTURE_DIR) + "/calendar/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An occurrence of a day as "2026-01-05 18:00 to 19:00 Planning" (the end with
// its date when it lies on another day).
std::string Shown(const CalendarStore::DayEntry& e) {
    std::string start = FormatWallMinutes(e.startMs), end = FormatWallMinutes(e.endMs);
    if (end.substr(0, 10) == start.substr(0, 10)) end = end.substr(11);
    return start + " to " + end + " " + Utf16ToUtf8(e.subject);
}

// What real exporters write imports whole, and each day holds the occurrences
// an independent reading of the file gives, in the device's zone (Berlin).
TEST_F(CalendarStoreTest, ExportsImportAndEachDayHoldsItsOccurrences) {
    struct Day {
        int y, m, d;
        std::vector<std::string> holds;
    };
    struct Case {
        const char* fixture;
        std::uint32_t appointments;
        std::vector<Day> days;
    } cases[] = {
        // Empty LOCATION and DESCRIPTION lines; a series and its moved occurrence
        // in Los Angeles' zone; an all-day date written with a TZID.
        {"web_export.ics",
         2,
         {
             {2026, 1, 5, {"2026-01-05 18:00 to 19:00 Planning"}},
             {2026, 1, 12, {"2026-01-12 20:00 to 21:00 Planning (moved)"}},
             {2026, 3, 16, {"2026-03-16 17:00 to 18:00 Planning"}},  // Los Angeles moved on first
             {2026, 4, 6, {"2026-04-06 18:00 to 19:00 Planning"}},
             {2026, 12, 25, {"2026-12-25 00:00 to 2026-12-26 00:00 Christmas"}},
             {2026, 12, 26, {}},
         }},
        // A note of another program's parser; a series and its moved occurrence in
        // London's zone; a day's length written in seconds on the day the clocks change.
        {"mail_export.ics",
         2,
         {
             {2026, 1, 6, {"2026-01-06 20:00 to 21:00 Book club"}},
             {2026, 1, 13, {"2026-01-13 21:00 to 22:00 Book club at Anna's"}},
             {2026, 3, 29, {"2026-03-29 00:00 to 2026-03-30 00:00 Holiday"}},
             {2026, 3, 31, {"2026-03-31 20:00 to 21:00 Book club"}},
             {2026, 11, 3, {"2026-11-03 20:00 to 21:00 Book club"}},
         }},
        // A daily series at 19:00 UTC across both changes of the clocks.
        {"utc_series.ics",
         1,
         {
             {2026, 8, 3, {"2026-08-03 21:00 to 21:30 Evening call"}},
             {2026, 10, 24, {"2026-10-24 21:00 to 21:30 Evening call"}},
             {2026, 10, 25, {"2026-10-25 20:00 to 20:30 Evening call"}},
             {2026, 12, 15, {"2026-12-15 20:00 to 20:30 Evening call"}},
             {2027, 3, 28, {"2027-03-28 21:00 to 21:30 Evening call"}},
             {2026, 8, 2, {}},
         }},
        // RDATE alone, and with two RRULEs; a date as an extra date of a timed series.
        {"extra_dates.ics",
         2,
         {
             {2026, 3, 2, {"2026-03-02 07:00 to 08:00 Gym", "2026-03-02 09:00 to 11:00 Exam"}},
             {2026, 3, 5, {"2026-03-05 07:00 to 08:00 Gym"}},
             {2026, 3, 9, {"2026-03-09 07:00 to 08:00 Gym", "2026-03-09 09:00 to 11:00 Exam"}},
             {2026, 3, 16, {"2026-03-16 14:00 to 16:00 Exam"}},  // the count of two is reached
             {2026, 3, 20, {"2026-03-20 07:00 to 08:00 Gym"}},
             {2026, 4, 20, {"2026-04-20 07:00 to 08:00 Gym"}},
             {2026, 3, 23, {}},
         }},
        // RANGE=THISANDFUTURE moves this and every later occurrence.
        {"this_and_future.ics",
         1,
         {
             {2026, 1, 21, {"2026-01-21 10:00 to 11:00 Seminar"}},
             {2026, 1, 28, {"2026-01-28 14:00 to 15:30 Seminar (new room)"}},
             {2026, 6, 3, {"2026-06-03 14:00 to 15:30 Seminar (new room)"}},
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        std::filesystem::remove(File());
        CalendarStore store(File());
        std::string text = FixtureText(c.fixture), error;
        ASSERT_FALSE(text.empty());
        auto count = store.Import(text, error);
        ASSERT_TRUE(count) << error;
        EXPECT_EQ(*count, c.appointments);
        EXPECT_EQ(ReadFile().find("X-LIC-ERROR"), std::string::npos);
        for (const Day& day : c.days) {
            auto entries = store.Day(Wall(day.y, day.m, day.d, 0, 0), error);
            ASSERT_TRUE(entries) << error;
            std::vector<std::string> shown;
            for (const auto& e : *entries) shown.push_back(Shown(e));
            EXPECT_EQ(shown, day.holds) << day.y << "-" << day.m << "-" << day.d;
        }
    }
}

// Lines the standard allows (an empty LOCATION or DESCRIPTION) and notes
// another program's parser left in the file do not stop an import, and the
// parser's notes are not kept.
TEST_F(CalendarStoreTest, EmptyValuesAndParserNotesDoNotStopAnImport) {
    for (const char* fixture : {"web_export.ics", "mail_export.ics"}) {
        SCOPED_TRACE(fixture);
        std::filesystem::remove(File());
        CalendarStore store(File());
        std::string error;
        auto count = store.Import(FixtureText(fixture), error);
        ASSERT_TRUE(count) << error;
        EXPECT_EQ(*count, 2u);
        EXPECT_EQ(ReadFile().find("X-LIC-ERROR"), std::string::npos);
    }
}

// The program asks a series for the occurrence at its first start's time of day
// on today's date. After either zone changed its clocks, that occurrence lies
// at another local time, and is still the one found; extra dates and a second
// rule give occurrences too, and a change for all later occurrences moves them.
TEST_F(CalendarStoreTest, TheOccurrenceOfADayIsFoundAcrossChangesOfTheClocks) {
    std::string error;
    for (const char* fixture : {"utc_series.ics", "extra_dates.ics", "this_and_future.ics"})
        ASSERT_TRUE(CalendarStore(File()).Import(FixtureText(fixture), error)) << error;
    CalendarStore store(File());
    struct Case {
        const char* uid;
        std::int64_t asked;
        std::int64_t start;  // 0: none
        const char16_t* subject;
    } cases[] = {
        {"evening-call", Wall(2026, 12, 15, 21, 0), Wall(2026, 12, 15, 20, 0), u"Evening call"},
        {"evening-call", Wall(2026, 10, 25, 21, 0), Wall(2026, 10, 25, 20, 0), u"Evening call"},
        {"evening-call", Wall(2027, 3, 28, 21, 0), Wall(2027, 3, 28, 21, 0), u"Evening call"},
        {"evening-call", Wall(2026, 8, 2, 21, 0), 0, u""},  // before the first
        {"exam", Wall(2026, 3, 9, 9, 0), Wall(2026, 3, 9, 9, 0), u"Exam"},
        {"exam", Wall(2026, 3, 16, 9, 0), Wall(2026, 3, 16, 14, 0), u"Exam"},
        {"exam", Wall(2026, 3, 23, 9, 0), 0, u""},
        {"gym", Wall(2026, 3, 5, 7, 0), Wall(2026, 3, 5, 7, 0), u"Gym"},    // an extra date
        {"gym", Wall(2026, 4, 20, 7, 0), Wall(2026, 4, 20, 7, 0), u"Gym"},  // the second rule
        {"gym", Wall(2026, 3, 16, 7, 0), 0, u""},                           // past the count
        {"seminar", Wall(2026, 2, 4, 10, 0), Wall(2026, 2, 4, 14, 0), u"Seminar (new room)"},
        {"seminar", Wall(2026, 1, 21, 10, 0), Wall(2026, 1, 21, 10, 0), u"Seminar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.uid) + " " + FormatWallMinutes(c.asked));
        auto found = store.FindOccurrence(c.uid, c.asked);
        EXPECT_EQ(found.has_value(), c.start != 0);
        if (!found || c.start == 0) continue;
        EXPECT_EQ(found->startMs, c.start);
        EXPECT_EQ(found->subject, c.subject);
    }
}

// An override's original time in its own zone attaches to the series' own
// occurrence, which then stands once, as moved.
TEST_F(CalendarStoreTest, AnOverrideInAForeignZoneReplacesItsOccurrence) {
    WriteFile(Calendar(
        Event("UID:la\r\nSUMMARY:Planning\r\nDTSTART;TZID=America/Los_Angeles:20260105T090000\r\n"
              "DTEND;TZID=America/Los_Angeles:20260105T100000\r\nRRULE:FREQ=WEEKLY\r\n") +
        Event("UID:la\r\nRECURRENCE-ID;TZID=America/Los_Angeles:20260112T090000\r\n"
              "SUMMARY:Planning (moved)\r\nDTSTART;TZID=America/Los_Angeles:20260112T110000\r\n"
              "DTEND;TZID=America/Los_Angeles:20260112T120000\r\n") +
        Event("UID:london\r\nSUMMARY:Book club\r\nDTSTART;TZID=Europe/London:20260106T190000\r\n"
              "DTEND;TZID=Europe/London:20260106T200000\r\nRRULE:FREQ=WEEKLY\r\n") +
        Event("UID:london\r\nRECURRENCE-ID;TZID=Europe/London:20260113T190000\r\n"
              "SUMMARY:Book club at Anna's\r\nDTSTART;TZID=Europe/London:20260113T200000\r\n"
              "DTEND;TZID=Europe/London:20260113T210000\r\n")));
    CalendarStore store(File());
    std::string error;
    const auto* items = store.Items(error);
    ASSERT_NE(items, nullptr) << error;
    ASSERT_EQ(items->size(), 2u);
    struct Case {
        const char* uid;
        std::int64_t original, moved;
        const char16_t* subject;
    } cases[] = {
        {"la", Wall(2026, 1, 12, 18, 0), Wall(2026, 1, 12, 20, 0), u"Planning (moved)"},
        {"london", Wall(2026, 1, 13, 20, 0), Wall(2026, 1, 13, 21, 0), u"Book club at Anna's"},
    };
    for (size_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.uid);
        ASSERT_EQ((*items)[i].exceptions.size(), 1u);
        EXPECT_EQ((*items)[i].exceptions[0].originalMs, c.original);
        EXPECT_EQ((*items)[i].exceptions[0].startMs, c.moved);
        auto found = store.FindOccurrence(c.uid, c.original);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->startMs, c.moved);
        EXPECT_EQ(found->subject, c.subject);
    }
}

// All-day appointments as exporters write them: a length in seconds, a date
// with a zone; each is a whole day on the device's clock, also on the day the
// clocks change.
TEST_F(CalendarStoreTest, AllDayAppointmentsAsExportersWriteThem) {
    struct Case {
        const char* lines;
        std::int64_t start, end;
    } cases[] = {
        {"DTSTART;VALUE=DATE:20260329\r\nDURATION:PT86400S\r\n", Wall(2026, 3, 29, 0, 0),
         Wall(2026, 3, 30, 0, 0)},
        {"DTSTART;VALUE=DATE:20260329\r\nDURATION:P1D\r\n", Wall(2026, 3, 29, 0, 0),
         Wall(2026, 3, 30, 0, 0)},
        {"DTSTART;VALUE=DATE:20260610\r\nDURATION:PT172800S\r\n", Wall(2026, 6, 10, 0, 0),
         Wall(2026, 6, 12, 0, 0)},
        {"DTSTART;TZID=America/Los_Angeles:20261225\r\nDTEND;TZID=America/Los_Angeles:20261226\r\n",
         Wall(2026, 12, 25, 0, 0), Wall(2026, 12, 26, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        std::filesystem::remove(File());
        CalendarStore store(File());
        std::string error;
        ASSERT_TRUE(store.Import(
            Calendar(Event(std::string("UID:day\r\nSUMMARY:Day\r\n") + c.lines)), error))
            << error;
        const auto* items = store.Items(error);
        ASSERT_NE(items, nullptr) << error;
        ASSERT_EQ(items->size(), 1u);
        EXPECT_EQ((*items)[0].startMs, c.start);
        EXPECT_EQ((*items)[0].endMs, c.end);
    }
}

// What is wrong in one appointment is named with its number, subject and
// line, in words, and nothing is imported; what the standard allows is not.
TEST_F(CalendarStoreTest, AnUnreadableLineIsNamedWithItsAppointmentAndLine) {
    WriteFile(kWeekly);
    std::string before = ReadFile();
    CalendarStore store(File());
    const std::string good =
        Event("UID:good\r\nSUMMARY:Fine\r\nLOCATION:\r\nDTSTART:20270101T100000\r\n");
    struct Case {
        std::string lines;  // of the second appointment, from line 13 on
        std::string says;
    } cases[] = {
        {"DTSTART:20270102T100000\r\nDTEND:garbage\r\n",
         "appointment 2 (\"Second\") has an end that cannot be read: \"DTEND:garbage\" (line 14)"},
        {"DTSTART:\r\n",
         "appointment 2 (\"Second\") has a start that cannot be read: \"DTSTART:\" (line 13)"},
        {"DTSTART:20270102T100000\r\nRRULE:FREQ=SOMETIMES\r\n",
         "has a repeat rule that cannot be read: \"RRULE:FREQ=SOMETIMES\" (line 14)"},
        {"DTSTART:20270102T100000\r\nRRULE:FREQ=DAILY\r\nEXDATE:tomorrow\r\n",
         "has a left-out date that cannot be read: \"EXDATE:tomorrow\" (line 15)"},
        {"DTSTART;TZID=Nowhere/Atlantis:20270102T100000\r\n",
         "has its start in a time zone that is neither in the file nor known: "
         "\"Nowhere/Atlantis\" (line 13)"},
        {"DTSTART:20270102T100000\r\nDTEND:20270102T090000\r\n", "ends before it starts (line 14)"},
        {"DTSTART:20270230T100000\r\n",
         "has DTSTART 20270230T100000, a date or time that does not "
         "exist (line 13)"},
    };
    for (const Case& c : cases) {
        std::string error;
        std::string text = Calendar(good + Event("UID:second\r\nSUMMARY:Second\r\n" + c.lines));
        EXPECT_FALSE(store.Import(text, error)) << c.lines;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find("Removing"), std::string::npos) << error;
        EXPECT_EQ(ReadFile(), before);
    }
}

}  // namespace
}  // namespace hw::host

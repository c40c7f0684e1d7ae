// The device calendar's file: times from zones, UTC and floating; recurrences
// with changed and deleted occurrences; imports that are all or nothing.
#include "calendar_store.h"

#include <stdlib.h>

#include <ctime>
#include <fstream>

#include "temp_dir_test.h"

namespace hw::host {
namespace {

// The device's wall-clock milliseconds of a date and time.
std::int64_t Wall(int y, int mo, int d, int h, int mi) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    return std::int64_t(timegm(&t)) * 1000;
}

std::string Calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

std::string Event(const std::string& lines) {
    return "BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\n";
}

class CalendarStoreTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The host runs in the device's zone; these tests use Berlin's.
        ::setenv("TZ", ":Europe/Berlin", 1);
        ::tzset();
    }
    std::filesystem::path File() const { return dir_ / "calendar.ics"; }
    void WriteFile(const std::string& text) { std::ofstream(File(), std::ios::binary) << text; }
    std::string ReadFile() const {
        std::ifstream in(File(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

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
        {Wall(2026, 1, 27, 9, 0), false, u"", 0},   // a Tuesday
        {Wall(2026, 1, 26, 10, 0), false, u"", 0},  // not the series' time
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
        {"floating", Wall(2026, 9, 1, 7, 30), true},
        {"utc", Wall(2026, 9, 1, 8, 30), true},
        {"utc", Wall(2026, 9, 1, 7, 30), false},
        {"utc", Wall(2026, 2, 1, 7, 30), true},
        {"counted", Wall(2026, 9, 1, 7, 30), true},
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

}  // namespace
}  // namespace hw::host

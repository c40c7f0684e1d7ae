// What the device calendar keeps between questions: the walks of its series'
// rules, and the calendar it has just written. Whatever is kept, every answer
// is the one a store that reads the file afresh and walks each rule from the
// start gives.
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "calendar_store.h"
#include "calendar_test_helpers.h"
#include "local_time.h"
#include "temp_dir_test.h"
#include "utf16.h"

namespace hw::host {
namespace {

// Series that began long before the days asked about, in three zones and in
// UTC, with left-out dates, extra dates, a moved occurrence, a change for all
// later occurrences and a counted rule.
const std::string kLongSeries = Calendar(
    Event("UID:weekly\r\nSUMMARY:Weekly #s#\r\n"
          "DTSTART;TZID=America/Los_Angeles:20190107T090000\r\n"
          "DTEND;TZID=America/Los_Angeles:20190107T100000\r\n"
          "RRULE:FREQ=WEEKLY;BYDAY=MO,TH\r\n"
          "EXDATE;TZID=America/Los_Angeles:20261130T090000\r\n"
          "RDATE;TZID=America/Los_Angeles:20261202T130000\r\n") +
    Event("UID:weekly\r\nSUMMARY:Weekly moved\r\n"
          "RECURRENCE-ID;TZID=America/Los_Angeles:20261203T090000\r\n"
          "DTSTART;TZID=America/Los_Angeles:20261204T070000\r\n"
          "DTEND;TZID=America/Los_Angeles:20261204T080000\r\n") +
    Event("UID:utc\r\nSUMMARY:Every third day #m#\r\nDTSTART:20200801T190000Z\r\n"
          "DURATION:PT30M\r\nRRULE:FREQ=DAILY;INTERVAL=3\r\nEXDATE:20261201T190000Z\r\n") +
    Event("UID:utc\r\nSUMMARY:Every third day, later\r\n"
          "RECURRENCE-ID;RANGE=THISANDFUTURE:20261204T190000Z\r\n"
          "DTSTART:20261204T200000Z\r\nDURATION:PT15M\r\n") +
    Event("UID:counted\r\nSUMMARY:Counted\r\nDTSTART;TZID=Europe/London:20260301T083000\r\n"
          "DURATION:PT1H\r\nRRULE:FREQ=DAILY;COUNT=280\r\n") +
    Event("UID:monthly\r\nSUMMARY:Monthly\r\nDTSTART:20150116T120000\r\nDURATION:PT2H\r\n"
          "RRULE:FREQ=MONTHLY;BYMONTHDAY=16,-1\r\n"));

class CalendarCacheTest : public CalendarFileTest {};

std::string Shown(const std::optional<CalendarStore::Occurrence>& o) {
    if (!o) return "none";
    return FormatWallMinutes(o->startMs) + " to " + FormatWallMinutes(o->endMs) + " " +
           Utf16ToUtf8(o->subject);
}

std::string Shown(const std::optional<std::vector<CalendarStore::DayEntry>>& day) {
    if (!day) return "unreadable";
    std::string text;
    for (const CalendarStore::DayEntry& e : *day)
        text += e.uid + " " + FormatWallMinutes(e.startMs) + " to " + FormatWallMinutes(e.endMs) +
                " " + Utf16ToUtf8(e.subject) + "; ";
    return text;
}

TEST_F(CalendarCacheTest, KeptWalksAnswerAsAWalkFromTheStartDoes) {
    WriteFile(kLongSeries);
    CalendarStore kept(File());
    const char* uids[] = {"weekly", "utc", "counted", "monthly"};
    // Day after day, then back, far ahead, and back again: each kind of step
    // from the walks the store kept from the questions before.
    std::vector<std::int64_t> days;
    for (int d = 25; d <= 30; ++d) days.push_back(Wall(2026, 11, d, 0, 0));
    for (int d = 1; d <= 8; ++d) days.push_back(Wall(2026, 12, d, 0, 0));
    for (std::int64_t d :
         {Wall(2026, 3, 2, 0, 0), Wall(2026, 3, 16, 0, 0), Wall(2026, 12, 3, 0, 0),
          Wall(2027, 7, 1, 0, 0), Wall(2026, 12, 2, 0, 0), Wall(2026, 12, 31, 0, 0)})
        days.push_back(d);
    for (std::int64_t day : days) {
        for (const char* uid : uids) {
            // At the series' own time of day and at another one.
            for (std::int64_t at : {day + 9 * 3'600'000, day + 20 * 3'600'000 + 1'800'000}) {
                SCOPED_TRACE(std::string(uid) + " asked for " + FormatWallMinutes(at));
                CalendarStore fresh(File());
                EXPECT_EQ(Shown(kept.FindOccurrence(uid, at)),
                          Shown(fresh.FindOccurrence(uid, at)));
            }
        }
        SCOPED_TRACE("the day " + FormatWallMinutes(day));
        std::string error;
        CalendarStore fresh(File());
        EXPECT_EQ(Shown(kept.Day(day, error)), Shown(fresh.Day(day, error)));
    }
}

TEST_F(CalendarCacheTest, LongRunningSeriesAnswerTheirOccurrencesOfADay) {
    WriteFile(kLongSeries);
    CalendarStore store(File());
    struct Case {
        const char* uid;
        std::int64_t asked;
        const char* answer;
    } cases[] = {
        // 09:00 in Los Angeles is 18:00 in Berlin.
        {"weekly", Wall(2026, 11, 26, 18, 0), "2026-11-26 18:00 to 2026-11-26 19:00 Weekly #s#"},
        {"weekly", Wall(2026, 11, 30, 18, 0), "none"},  // left out
        {"weekly", Wall(2026, 12, 2, 18, 0), "2026-12-02 22:00 to 2026-12-02 23:00 Weekly #s#"},
        // Its occurrence of the day, moved to the next day.
        {"weekly", Wall(2026, 12, 3, 18, 0), "2026-12-04 16:00 to 2026-12-04 17:00 Weekly moved"},
        {"weekly", Wall(2027, 7, 1, 18, 0), "2027-07-01 18:00 to 2027-07-01 19:00 Weekly #s#"},
        // 19:00 UTC is 20:00 in Berlin's winter.
        {"utc", Wall(2026, 11, 28, 20, 0),
         "2026-11-28 20:00 to 2026-11-28 20:30 Every third day #m#"},
        {"utc", Wall(2026, 12, 1, 20, 0), "none"},  // left out
        {"utc", Wall(2026, 12, 7, 20, 0),
         "2026-12-07 21:00 to 2026-12-07 21:15 Every third day, later"},
        {"counted", Wall(2026, 11, 30, 9, 30), "2026-11-30 09:30 to 2026-11-30 10:30 Counted"},
        {"counted", Wall(2026, 12, 6, 9, 30), "none"},  // past the 280th
        {"monthly", Wall(2026, 11, 30, 12, 0), "2026-11-30 12:00 to 2026-11-30 14:00 Monthly"},
        {"monthly", Wall(2026, 12, 16, 12, 0), "2026-12-16 12:00 to 2026-12-16 14:00 Monthly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.uid) + " asked for " + FormatWallMinutes(c.asked));
        EXPECT_EQ(Shown(store.FindOccurrence(c.uid, c.asked)), c.answer);
    }
}

TEST_F(CalendarCacheTest, AnImportReplacesInPlaceAndKeepsTheOrderOfTheRest) {
    WriteFile(Calendar(Event("UID:a\r\nSUMMARY:a\r\nDTSTART:20260105T090000\r\n") +
                       Event("UID:b\r\nSUMMARY:b\r\nDTSTART:20260105T100000\r\n") +
                       Event("UID:c\r\nSUMMARY:c\r\nDTSTART:20260105T110000\r\n") +
                       Event("UID:d\r\nSUMMARY:d\r\nDTSTART:20260105T120000\r\n")));
    CalendarStore store(File());
    std::string error;
    ASSERT_TRUE(store.Import(Calendar(Event("UID:d\r\nSUMMARY:d2\r\nDTSTART:20260106T120000\r\n") +
                                      Event("UID:e\r\nSUMMARY:e\r\nDTSTART:20260106T130000\r\n") +
                                      Event("UID:b\r\nSUMMARY:b2\r\nDTSTART:20260106T100000\r\n")),
                             error))
        << error;
    auto subjects = [](const std::vector<proto::CalendarItem>* items) {
        std::string text;
        for (const proto::CalendarItem& item : *items) text += Utf16ToUtf8(item.subject) + " ";
        return text;
    };
    EXPECT_EQ(subjects(store.Items(error)), "a c d2 e b2 ");
    // What it answers from what it wrote is what the file holds.
    CalendarStore fresh(File());
    EXPECT_EQ(subjects(fresh.Items(error)), "a c d2 e b2 ");
}

TEST_F(CalendarCacheTest, AFailedWriteLeavesTheCalendarAsTheFileHasIt) {
    WriteFile(Calendar(Event("UID:a\r\nSUMMARY:a\r\nDTSTART:20260105T090000\r\n")));
    CalendarStore store(File());
    std::string error;
    ASSERT_EQ(store.Items(error)->size(), 1u);
    // The temporary file cannot be made where a directory stands in its way.
    std::filesystem::path part = File();
    part += ".part";
    std::filesystem::create_directory(part);
    EXPECT_FALSE(
        store.Import(Calendar(Event("UID:a\r\nSUMMARY:gone\r\nDTSTART:20260105T090000\r\n") +
                              Event("UID:n\r\nSUMMARY:new\r\nDTSTART:20260106T090000\r\n")),
                     error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(store.Add(u"added", Wall(2026, 1, 7, 9, 0), Wall(2026, 1, 7, 10, 0), "", error));
    const auto* items = store.Items(error);
    ASSERT_NE(items, nullptr) << error;
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0].subject, u"a");
    std::filesystem::remove(part);
    ASSERT_TRUE(store.Add(u"added", Wall(2026, 1, 7, 9, 0), Wall(2026, 1, 7, 10, 0), "", error))
        << error;
    EXPECT_EQ(store.Items(error)->size(), 2u);
}

}  // namespace
}  // namespace hw::host

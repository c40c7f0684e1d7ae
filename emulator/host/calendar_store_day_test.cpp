// The occurrences of a whole day for every series at once: what a scan of the
// day reads instead of asking each series for its occurrence. Every answer
// taken from them is the one the series' own question gets.
#include <stdlib.h>

#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "calendar_pick.h"
#include "calendar_store.h"
#include "calendar_test_helpers.h"
#include "utf16.h"

namespace hw::host {
namespace {

constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kDayMs = 86'400'000;

class CalendarDayTest : public CalendarFileTest {
protected:
    void SetUp() override {
        CalendarFileTest::SetUp();
        std::filesystem::copy_file(std::string(HW_FIXTURE_DIR) + "/calendar/day_scan.ics", File());
    }

    // Every series of the day, page after page of at most `maxBytes`.
    std::map<std::string, std::vector<proto::CalendarInstance>> WholeDay(CalendarStore& store,
                                                                         std::int64_t day,
                                                                         std::size_t maxBytes,
                                                                         int* pages = nullptr) {
        std::map<std::string, std::vector<proto::CalendarInstance>> found;
        std::string error;
        std::size_t from = 0, next = 0;
        const std::size_t count = store.Items(error)->size();
        for (int page = 1; from < count; ++page) {
            auto series = store.SeriesDays(day, from, maxBytes, next, error);
            EXPECT_TRUE(series) << error;
            if (!series) break;
            EXPECT_GT(next, from) << "every page moves on";
            if (next <= from) break;
            for (proto::CalendarSeriesDay& s : *series)
                EXPECT_TRUE(found.emplace(s.uid, std::move(s.instances)).second)
                    << s.uid << " twice";
            from = next;
            if (pages) *pages = page;
        }
        return found;
    }
};

// Days around the changes of the clocks in Europe (25 October, 28 March) and
// in America (1 November), with a moved occurrence in a foreign zone, deleted
// ones, all-day occurrences and a series that meets a day several times.
const int kDays[][3] = {{2026, 10, 24}, {2026, 10, 25}, {2026, 10, 26}, {2026, 10, 27},
                        {2026, 10, 28}, {2026, 10, 30}, {2026, 11, 1},  {2026, 11, 2},
                        {2026, 12, 16}, {2027, 3, 28},  {2027, 3, 29}};

TEST_F(CalendarDayTest, EveryAnswerFromTheDayIsTheOneTheSeriesOwnQuestionGets) {
    CalendarStore asked(File()), paged(File());
    std::string error;
    const auto* items = asked.Items(error);
    ASSERT_NE(items, nullptr) << error;
    int answered = 0;
    for (const auto& d : kDays) {
        std::int64_t day = Wall(d[0], d[1], d[2]);
        SCOPED_TRACE(std::to_string(d[0]) + "-" + std::to_string(d[1]) + "-" +
                     std::to_string(d[2]));
        auto whole = WholeDay(paged, day, 1u << 20);
        for (const proto::CalendarItem& item : *items) {
            if (!item.recurring) {
                EXPECT_EQ(whole.count(item.uid), 0u) << item.uid << " is no series";
                continue;
            }
            ASSERT_EQ(whole.count(item.uid), 1u) << item.uid;
            // The series' own time of day, and every quarter of an hour.
            std::set<std::int64_t> asks = {day + (item.startMs % kDayMs + kDayMs) % kDayMs};
            for (std::int64_t at = day; at < day + kDayMs; at += 15 * kMinuteMs) asks.insert(at);
            for (std::int64_t at : asks) {
                auto own = asked.FindOccurrence(item.uid, at);
                const proto::CalendarInstance* picked = proto::PickInstance(whole[item.uid], at);
                ASSERT_EQ(own.has_value(), picked != nullptr) << item.uid << " at " << at;
                if (!own) continue;
                ++answered;
                EXPECT_EQ(own->subject, picked->subject) << item.uid << " at " << at;
                EXPECT_EQ(own->startMs, picked->startMs) << item.uid << " at " << at;
                EXPECT_EQ(own->endMs, picked->endMs) << item.uid << " at " << at;
            }
        }
    }
    EXPECT_GT(answered, 1000) << "the days hold occurrences to compare";
}

TEST_F(CalendarDayTest, TheDayHoldsEachSeriesOccurrencesByTheirOriginalStart) {
    CalendarStore store(File());
    auto monday = WholeDay(store, Wall(2026, 10, 26), 1u << 20);
    // The standup moved from London's 09:00 (10:00 here) to 14:00 in Berlin.
    const auto& standup = monday["london-standup@day-scan"];
    ASSERT_EQ(standup.size(), 1u);
    EXPECT_EQ(standup[0].originalMs, Wall(2026, 10, 26, 10, 0));
    EXPECT_EQ(standup[0].subject, u"London standup in Berlin #s#");
    EXPECT_EQ(standup[0].startMs, Wall(2026, 10, 26, 14, 0));
    // The flight at 19:00 UTC is at 20:00 after the change, at 21:00 before.
    ASSERT_EQ(monday["night-flight@day-scan"].size(), 1u);
    EXPECT_EQ(monday["night-flight@day-scan"][0].startMs, Wall(2026, 10, 26, 20, 0));
    // The morning one is deleted and stays in the answer as such.
    const auto& twice = monday["twice-a-day@day-scan"];
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_TRUE(twice[0].deleted);
    EXPECT_EQ(twice[0].originalMs, Wall(2026, 10, 26, 8, 0));
    EXPECT_FALSE(twice[1].deleted);
    EXPECT_EQ(twice[1].startMs, Wall(2026, 10, 26, 17, 0));
    // The holiday's Monday is left out; the series is known with nothing that day.
    ASSERT_EQ(monday.count("holiday@day-scan"), 1u);
    ASSERT_EQ(monday["holiday@day-scan"].size(), 1u);
    EXPECT_TRUE(monday["holiday@day-scan"][0].deleted);
    EXPECT_EQ(monday.count("dentist@day-scan"), 0u);

    auto saturday = WholeDay(store, Wall(2026, 10, 24), 1u << 20);
    EXPECT_EQ(saturday["six-hourly@day-scan"].size(), 4u) << "01:00, 07:00, 13:00, 19:00";
    EXPECT_EQ(saturday["night-flight@day-scan"][0].startMs, Wall(2026, 10, 24, 21, 0));
}

std::string Shown(const std::map<std::string, std::vector<proto::CalendarInstance>>& day) {
    std::string text;
    for (const auto& [uid, instances] : day) {
        text += uid + ":";
        for (const proto::CalendarInstance& i : instances)
            text += " " + std::to_string(i.originalMs) + (i.deleted ? " deleted" : "") + " " +
                    std::to_string(i.startMs) + "-" + std::to_string(i.endMs) + " " +
                    Utf16ToUtf8(i.subject);
        text += "\n";
    }
    return text;
}

// Day after day the walks are carried on from the day before, then far ahead
// and back: every day reads as a store that walks afresh reads it.
TEST_F(CalendarDayTest, KeptWalksGiveEachDayAsAFreshWalkDoes) {
    CalendarStore kept(File());
    std::vector<std::int64_t> days;
    for (int d = 0; d < 40; ++d) days.push_back(Wall(2026, 10, 10) + d * kDayMs);
    for (std::int64_t d : {Wall(2027, 3, 27), Wall(2027, 3, 29), Wall(2026, 10, 26),
                           Wall(2026, 11, 9), Wall(2026, 11, 20)})
        days.push_back(d);
    for (std::int64_t day : days) {
        CalendarStore fresh(File());
        EXPECT_EQ(Shown(WholeDay(kept, day, 1u << 20)), Shown(WholeDay(fresh, day, 1u << 20)))
            << "the day " << day;
    }
}

TEST_F(CalendarDayTest, PagesCoverEverySeriesOnceAndAnEmptyCalendarHasNone) {
    CalendarStore store(File());
    std::int64_t day = Wall(2026, 10, 25);
    int pages = 0;
    auto inOne = WholeDay(store, day, 1u << 20, &pages);
    EXPECT_EQ(pages, 1);
    auto inMany = WholeDay(store, day, 1, &pages);
    EXPECT_EQ(pages, 7) << "a page a series, and the single appointment's page with none";
    EXPECT_EQ(inMany.size(), 6u);
    EXPECT_EQ(inMany.size(), inOne.size());
    for (const auto& [uid, instances] : inOne) {
        ASSERT_EQ(inMany.count(uid), 1u) << uid;
        EXPECT_EQ(inMany[uid].size(), instances.size()) << uid;
    }

    std::string error;
    std::size_t next = 99;
    auto past = store.SeriesDays(day, 50, 1u << 20, next, error);
    ASSERT_TRUE(past) << error;
    EXPECT_TRUE(past->empty()) << "asked past the last appointment";

    CalendarStore empty(dir_ / "none.ics");
    auto none = empty.SeriesDays(day, 0, 1u << 20, next, error);
    ASSERT_TRUE(none) << error;
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(next, 0u);
}

}  // namespace
}  // namespace hw::host

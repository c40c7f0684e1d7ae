/*
 * Checks BuildTimeline and the two words helpers against hand-built event logs. Each log is a list
 * of entries at minute offsets from a fixed start: Fire stands for the timed notification that
 * carries an event code, and At stands for any other entry. Task makes a whole-hour daily task
 * unless other flags are given. Every test runs a log and its tasks through BuildTimeline over one
 * day and compares the events and bars it returns, field by field and in order. The codes come
 * from BuildEventCode; in these tests, event part 2 * slot starts that slot's task and 2 * slot +
 * 1 ends it.
 */
#include "preview_timeline.h"

#include <gtest/gtest.h>

#include "event_code.h"
#include "task_kinds.h"
#include "task_table.h"

namespace {

using emuctl::PreviewTask;
using Entry = hw::host::EventLog::Entry;

constexpr std::int64_t kFrom = 1'800'000'000'000;  // any moment
constexpr std::int64_t kMinute = 60'000;
// The preview spans 1440 minutes, so an entry at minute 1441 falls after it and one at a negative
// minute falls before it.
constexpr std::int64_t kTo = kFrom + 24 * 60 * kMinute;

// The entry's text names the launcher and passes the event code as its quoted argument, which is
// the shape BuildTimeline reads a code from; the first field is left zero.
Entry Fire(std::int64_t minute, EventCode code) {
    return {0, kFrom + minute * kMinute, "notification.fire",
            "handle 7 at 2027-01-04 08:00:00.000: \\Windows\\StartUp\\hushwarden.exe \"" +
                std::to_string(code) + "\""};
}
Entry At(std::int64_t minute, const std::string& kind, const std::string& text) {
    return {0, kFrom + minute * kMinute, kind, text};
}

// Minutes stay 0, so the task words show whole hours, such as "08:00-09:00", and "daily" unless
// other flags are passed.
PreviewTask Task(int slot, int kind, int startHour, int endHour, int flags = kRuleDaily) {
    PreviewTask t;
    t.slot = slot;
    t.kind = kind;
    t.startHour = startHour;
    t.endHour = endHour;
    t.flags = flags;
    return t;
}

// Each change goes to the task whose event came last before it, in the lane
// of what changed; what is not a change of the device's state is left out.
TEST(PreviewTimeline, ChangesAreAttributedToTheTaskThatMadeThem) {
    // Part 0 starts slot 0, part 2 starts slot 1 and part 1 ends slot 0. The radio state at minute
    // 1 comes before any task event and is expected not to appear. The process start, the other
    // program's notification and the registry write are also expected to be dropped.
    std::vector<PreviewTask> tasks{Task(0, TaskKindSilent, 8, 9),
                                   Task(1, TaskKindBluetooth, 10, 11)};
    std::vector<Entry> log{
        At(-5, "sound.mode", "the shell shows vibrate"),  // before the preview
        At(1, "radio.state", "Phone on, Bluetooth off, Wi-Fi off"),
        Fire(60, BuildEventCode(TaskKindSilent, 0, 0)),
        At(60, "process.start", "pid 40 \\Windows\\StartUp\\hushwarden.exe \"4\""),
        At(60, "notification.fire",
           "handle 8 at 2027-01-04 09:00:00.000: \\Windows\\clock.exe \"4\""),
        Fire(60, kCodeHourly),  // due while the silent task counts down
        At(62, "sound.mode", "the shell shows silent"),
        Fire(120, BuildEventCode(TaskKindBluetooth, 2, 0)),
        At(120, "registry.set", "HKEY_CURRENT_USER\\X = dword 1"),
        At(120, "radio.state", "Bluetooth on"),
        Fire(120, BuildEventCode(TaskKindSilent, 1, 0)),
        At(121, "sound.mode", "the shell shows normal"),
        Fire(180, kCodeHourly),
        At(180, "sound.play", "\"\\Program Files\\Hushwarden\\ten.wav\" 800 ms, volume 3"),
        At(300, "call.rejected", "\"+49 171 5551234\" with the End key after 120 ms"),
        At(301, "shell.open", "\"\\My Documents\\notes.txt\""),
        At(24 * 60 + 1, "sound.mode", "the shell shows silent"),  // after the preview
    };
    // The hourly fire at minute 60 is expected not to take the ring-mode change at 62 away from
    // slot 0. The call at 300 finds no open screening window, so it gets slot -1 and an empty
    // source.
    emuctl::Timeline t = emuctl::BuildTimeline(log, tasks, kFrom, kTo);
    struct Expected {
        std::int64_t minute;
        const char* lane;
        const char* kind;
        const char* text;
        int slot;
        const char* source;
    } expected[] = {
        {60, "ring mode", "task.start", "Silent starts", 0, "slot 0, Silent, 08:00-09:00 daily"},
        {62, "ring mode", "sound.mode", "the shell shows silent", 0,
         "slot 0, Silent, 08:00-09:00 daily"},
        {120, "Bluetooth", "task.start", "Bluetooth starts", 1,
         "slot 1, Bluetooth, 10:00-11:00 daily"},
        {120, "Bluetooth", "radio.state", "Bluetooth on", 1,
         "slot 1, Bluetooth, 10:00-11:00 daily"},
        {120, "ring mode", "task.end", "Silent ends", 0, "slot 0, Silent, 08:00-09:00 daily"},
        {121, "ring mode", "sound.mode", "the shell shows normal", 0,
         "slot 0, Silent, 08:00-09:00 daily"},
        {180, "announcements", "sound.play",
         "\"\\Program Files\\Hushwarden\\ten.wav\" 800 ms, volume 3", -1, "hourly announcement"},
        {300, "screening", "call.rejected", "\"+49 171 5551234\" with the End key after 120 ms", -1,
         ""},
        {301, "programs and files", "shell.open", "\"\\My Documents\\notes.txt\"", -1, ""},
    };
    ASSERT_EQ(t.events.size(), std::size(expected));
    for (size_t i = 0; i < t.events.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& e = t.events[i];
        // Events keep log order even at equal times: at minute 120 the Bluetooth start and change
        // come before Silent's end because their entries come first.
        EXPECT_EQ(e.timeMs, kFrom + expected[i].minute * kMinute);
        EXPECT_EQ(e.lane, expected[i].lane);
        EXPECT_EQ(e.kind, expected[i].kind);
        EXPECT_EQ(e.text, expected[i].text);
        EXPECT_EQ(e.slot, expected[i].slot);
        EXPECT_EQ(e.source, expected[i].source);
    }
    // The silent window closed; Bluetooth's is still open when the preview ends.
    ASSERT_EQ(t.bars.size(), 2u);
    EXPECT_EQ(t.bars[0].slot, 0);
    EXPECT_EQ(t.bars[0].lane, "ring mode");
    EXPECT_EQ(t.bars[0].startMs, kFrom + 60 * kMinute);
    EXPECT_EQ(t.bars[0].endMs, kFrom + 120 * kMinute);
    EXPECT_EQ(t.bars[1].slot, 1);
    EXPECT_EQ(t.bars[1].endMs, kTo);
}

// A call rejected in a screening window belongs to that window, however long
// after its start and whatever ran since.
TEST(PreviewTimeline, RejectedCallsBelongToTheOpenScreeningWindow) {
    // The silent task fires after the screening start, yet the call and the reply message at
    // minute 90 still go to slot 2. Part 5 ends slot 2 at 120, so the call at 200 is expected with
    // slot -1.
    std::vector<PreviewTask> tasks{Task(2, TaskKindScreening, 18, 20),
                                   Task(5, TaskKindSilent, 19, 21)};
    std::vector<Entry> log{Fire(0, BuildEventCode(TaskKindScreening, 4, 0)),
                           Fire(60, BuildEventCode(TaskKindSilent, 10, 0)),
                           At(90, "call.rejected", "\"+49 171 5551234\" by pid 9"),
                           At(90, "sms.sent", "id 1 to \"+49 171 5551234\" (type 1): \"Busy\""),
                           Fire(120, BuildEventCode(TaskKindScreening, 5, 0)),
                           At(200, "call.rejected", "\"+49 171 5550000\" by pid 9")};
    emuctl::Timeline t = emuctl::BuildTimeline(log, tasks, kFrom, kTo);
    std::vector<std::pair<std::string, int>> seen;
    // Entries whose kind starts with "task." are skipped, which leaves only the entries that were
    // logged in the screening lane.
    for (const auto& e : t.events)
        if (e.lane == "screening" && e.kind.rfind("task.", 0) != 0)
            seen.push_back({e.kind, e.slot});
    std::vector<std::pair<std::string, int>> expected{
        {"call.rejected", 2}, {"sms.sent", 2}, {"call.rejected", -1}};
    EXPECT_EQ(seen, expected);
}

// A window open when the preview begins shows from the start; a task that
// acts at a moment has no bar.
TEST(PreviewTimeline, WindowsOpenAtTheStartAndMomentsMakeNoBars) {
    // The Wi-Fi task's log has only its end (part 7 = 2 * 3 + 1), so its bar is expected to run
    // from the preview's start to minute 90. The alarm task has end hour 0 and no bar.
    std::vector<PreviewTask> tasks{Task(3, TaskKindWifi, 6, 9), Task(4, TaskKindAlarm, 7, 0)};
    std::vector<Entry> log{
        Fire(30, BuildEventCode(TaskKindAlarm, 8, 0)), At(30, "alarm.box", "shown: Alarm: Wake up"),
        Fire(90, BuildEventCode(TaskKindWifi, 7, 0)), At(91, "radio.state", "Wi-Fi off")};
    emuctl::Timeline t = emuctl::BuildTimeline(log, tasks, kFrom, kTo);
    ASSERT_EQ(t.bars.size(), 1u);
    EXPECT_EQ(t.bars[0].slot, 3);
    EXPECT_EQ(t.bars[0].lane, "Wi-Fi");
    EXPECT_EQ(t.bars[0].startMs, kFrom);
    EXPECT_EQ(t.bars[0].endMs, kFrom + 90 * kMinute);
    // The four events expected are the alarm start, the alarm box, the Wi-Fi end and the Wi-Fi
    // change, so index 1 is the alarm box.
    ASSERT_EQ(t.events.size(), 4u);
    EXPECT_EQ(t.events[1].lane, "alarms");
    EXPECT_EQ(t.events[1].source, "slot 4, Alarm, 07:00 daily");
}

TEST(PreviewTimeline, TaskTimesInWords) {
    PreviewTask weekly = Task(0, TaskKindFlightMode, 22, 6, kRuleWeekly);
    weekly.startMinute = 30;
    // With bit 0 for Sunday and bit 6 for Monday, 0x40 is Monday and 0x04 is Friday.
    weekly.weekdays = 0x40 | 0x04;  // Monday and Friday
    // End hour 0 with minute 0 prints only the start time. The disabled bit adds "(disabled)"
    // after the date.
    PreviewTask once = Task(1, TaskKindReset, 3, 0, kRuleOnce | kFlagDisabled);
    once.year = 2027;
    once.month = 1;
    once.day = 5;
    PreviewTask monthly = Task(2, TaskKindVibrate, 12, 13, kRuleMonthly);
    monthly.day = 15;
    monthly.endMinute = 45;
    struct Case {
        PreviewTask task;
        const char* words;
    } cases[] = {
        {weekly, "22:30-06:00 weekly Mon Fri"},
        {once, "03:00 once on 2027-01-05 (disabled)"},
        {monthly, "12:00-13:45 monthly on day 15"},
    };
    for (const Case& c : cases) EXPECT_EQ(emuctl::TaskTimeWords(c.task), c.words);
    EXPECT_EQ(emuctl::TaskKindWords(TaskKindScreening), "Call screening");
    // A kind with no name is printed as its number.
    EXPECT_EQ(emuctl::TaskKindWords(42), "kind 42");
}

}  // namespace

// Whole-device stories of the schedule: Hushwarden installed from its package,
// a schedule file written for the story, the device clock set close to the
// task's time and warped past it, and the outcome read from the device's event
// log.
#include <algorithm>

#include "program_fixture.h"

namespace {

using hw::test::ProgramTest;
using hw::test::ScheduleTask;
using hw::test::Task;

class ScheduleStory : public ProgramTest {
protected:
    using ProgramTest::ProgramTest;
};

TEST_F(ScheduleStory, FlightModeGoesOnAtNightAndOffInTheMorning) {
    WriteSchedule({Task(0, 1, 23, 0, 7, 0)});
    SetTime("2026-12-16 22:59:40");
    StartProgram();
    EXPECT_TRUE(Notified("1", "2026-12-16 23:00:00.020"));
    EXPECT_TRUE(Notified("17", "2026-12-17 07:00:00.020"));
    // The countdown's five seconds, then the radio goes off and the event is re-armed.
    ASSERT_TRUE(WarpUntil("2026-12-16 23:01"));
    ASSERT_TRUE(Logged("radio.state", "Phone off"));
    EXPECT_TRUE(Notified("1", "2026-12-17 23:00:00.020"));
    // The morning: a jump of the clock (which re-arms everything once it has
    // settled), then the end event switches the radio on again.
    SetTime("2026-12-17 06:59:30");  // clear of the settle period that follows the jump
    ASSERT_TRUE(WarpUntil("2026-12-17 07:01"));
    ASSERT_TRUE(Logged("radio.state", "Phone on"));
    EXPECT_TRUE(Notified("17", "2026-12-18 07:00:00.020"));
}

TEST_F(ScheduleStory, TwoTasksInOneMinuteRunOneAfterTheOther) {
    WriteSchedule({Task(0, 3, 23, 0, 23, 30), Task(1, 3, 23, 0, 23, 30)});
    SetTime("2026-12-16 22:59:55");
    StartProgram();
    ASSERT_TRUE(WarpUntil("2026-12-16 23:01"));
    // The second to arrive finds the first counting down: it is tried again
    // 21.6 s later (slot 1 normally, being 20 ms later; on a busy machine the
    // launchers may hand them over the other way round), and then runs and
    // arms tomorrow's.
    EXPECT_TRUE(Notified("35", "2026-12-17 23:00:00.040", 20));
    EXPECT_TRUE(Notified("3", "2026-12-17 23:00:00.020"));
    EXPECT_TRUE(Notified("35", "2026-12-16 23:00:2", 0) || Notified("3", "2026-12-16 23:00:2", 0));
}

TEST_F(ScheduleStory, AnEventDuringTheSettlePeriodIsDroppedAndReArmed) {
    Emuctl({"radio", "bluetooth", "off"});
    WriteSchedule({Task(0, 12, 23, 0, 23, 30)});
    SetTime("2026-12-16 22:50:00");
    StartProgram();
    ASSERT_TRUE(WaitFor([&] { return Switched("Bluetooth off"); }));
    // The clock is set 3 s before the task: the settle period covers 23:00.
    SetTime("2026-12-16 22:59:57");
    // Half a minute on: the countdown and the radio's switch would be over.
    ASSERT_TRUE(WarpUntil("2026-12-16 23:00:30"));
    EXPECT_TRUE(Notified("12", "2026-12-17 23:00:00.020"));
    EXPECT_FALSE(Switched("Bluetooth on"));
}

TEST_F(ScheduleStory, ATimeChangeDuringACountdownLetsItFinishAndReArmsAfterwards) {
    Emuctl({"radio", "bluetooth", "off"});
    WriteSchedule({Task(0, 12, 23, 0, 23, 30)});
    SetTime("2026-12-16 22:59:58");
    StartProgram();
    ASSERT_TRUE(WaitFor([&] { return Switched("Bluetooth off"); }));
    // Two seconds into the countdown (or, on a slow machine, once it shows at
    // real time after the warp): the clock is set while it runs.
    ASSERT_TRUE(WarpUntil("2026-12-16 23:00:02"));
    ASSERT_TRUE(WaitFor([] { return FindWindowW(nullptr, u"Task starting") != nullptr; }));
    SetTime("2026-12-16 23:10:00");
    // The event under way still acts, and the settle period's re-arming arms
    // tomorrow's begin and tonight's end.
    ASSERT_TRUE(WarpUntil("2026-12-16 23:10:30"));
    EXPECT_TRUE(WaitFor([&] { return Switched("Bluetooth on"); }, 15));
    EXPECT_TRUE(Notified("12", "2026-12-17 23:00:00.020", 15));
    EXPECT_TRUE(Notified("28", "2026-12-16 23:30:00.020", 15));
    EXPECT_GE(Entries("notification.fire", "\"768\"").size(), 1u);
}

TEST_F(ScheduleStory, AMonthlyTaskOnThe31stRunsOnTheLastDayOfShorterMonths) {
    ScheduleTask monthly = Task(0, 3, 7, 0, 8, 0);
    monthly.flags = 4;
    monthly.day = 31;
    WriteSchedule({monthly});
    SetTime("2027-01-31 07:59:50");
    StartProgram();
    // Past this month's: February has 28 days in 2027.
    EXPECT_TRUE(Notified("3", "2027-02-28 07:00:00.020"));
    EXPECT_TRUE(Notified("19", "2027-01-31 08:00:00.020"));
    ASSERT_TRUE(WarpUntil("2027-01-31 08:00:30"));
    // After the end has run, it too moves to February's last day.
    EXPECT_TRUE(Notified("19", "2027-02-28 08:00:00.020", 15));
}

TEST_F(ScheduleStory, AWeeklyTaskDoesNothingOnADayNotChosen) {
    Emuctl({"radio", "bluetooth", "off"});
    ScheduleTask monday = Task(0, 12, 23, 0, 23, 30);
    monday.flags = 2;
    monday.weekdays = 0x40;
    WriteSchedule({monday});
    SetTime("2026-12-16 22:59:50");  // a Wednesday
    StartProgram();
    // Half a minute on: a countdown and the radio's switch would be over.
    ASSERT_TRUE(WarpUntil("2026-12-16 23:00:30"));
    // Armed every day; on a Wednesday the event only arms the next one.
    EXPECT_TRUE(Notified("12", "2026-12-17 23:00:00.020"));
    EXPECT_FALSE(Switched("Bluetooth on"));
}

TEST_F(ScheduleStory, ARepetitionRunsItsThreeOccurrencesAndStartsAgainTomorrow) {
    std::filesystem::path notes = device.Layout().Root() / "Windows" / "Start Menu" / "notes.txt";
    std::filesystem::create_directories(notes.parent_path());
    std::ofstream(notes) << "notes\n";
    ScheduleTask repeat = Task(0, 11, 8, 0);
    repeat.flags = 1 | 0x20;
    repeat.extra = (3u << 8) | 5u;  // three times, five minutes apart
    repeat.text1 = "notes.txt";
    WriteSchedule({repeat});
    SetTime("2026-12-16 07:59:50");
    StartProgram();
    EXPECT_TRUE(Notified("65547", "2026-12-16 08:00:00.020"));  // counter 1
    // Past the third occurrence at 08:10, and past where a fourth would be.
    ASSERT_TRUE(WarpUntil("2026-12-16 08:20"));
    EXPECT_TRUE(WaitFor([&] { return Entries("shell.open", "notes.txt").size() >= 3; }, 20));
    EXPECT_TRUE(Notified("65547", "2026-12-17 08:00:00.020", 20));
    EXPECT_EQ(Entries("shell.open", "notes.txt").size(), 3u);
}

TEST_F(ScheduleStory, ATaskThatSwitchesTheScheduleRestartsTheProgramWithIt) {
    WriteSchedule({Task(0, 13, 12, 0, 13, 0)}, "Work.set", false);
    ScheduleTask change = Task(0, 11, 23, 0);
    change.text1 = "Work.set";
    WriteSchedule({change});
    SetTime("2026-12-16 22:59:55");
    StartProgram();
    ASSERT_TRUE(WarpUntil("2026-12-16 23:00:30"));
    ASSERT_TRUE(Logged("process.end", "Hushwarden.exe", 20));
    // The launcher brings it back about 2.6 s later, with the other schedule.
    ASSERT_TRUE(Logged("process.start", "Hushwarden.exe \"AutoStart\"", 20));
    EXPECT_TRUE(Notified("13", "2026-12-17 12:00:00.020"));
    EXPECT_NE(Emuctl({"reg", "get", "HKCU\\Software\\Tallowmere\\Hushwarden", "Schedule"})
                  .find("Work.set"),
              std::string::npos);
}

TEST_F(ScheduleStory, AnAlarmIsArmedElevenSecondsEarlyAndRingsOnTheMinute) {
    ScheduleTask alarm = Task(0, 10, 7, 0);
    alarm.text2 = "Wake up";
    WriteSchedule({alarm});
    // Armed in the minute before its 06:59:49 the alarm would count as passed
    // (the current minute does), so the story starts a minute earlier.
    SetTime("2026-12-16 06:58:40");
    StartProgram();
    EXPECT_TRUE(Notified("10", "2026-12-16 06:59:49.000"));
    // Three seconds past the event: a countdown would still be on the screen.
    ASSERT_TRUE(WarpUntil("2026-12-16 06:59:52"));
    ASSERT_TRUE(Logged("alarm.box", "Wake up", 20));
    EXPECT_TRUE(Notified("10", "2026-12-17 06:59:49.000"));
    // No countdown for alarms.
    EXPECT_EQ(FindWindowW(nullptr, u"Task starting"), nullptr);
}

// An alarm's event runs 11 s before the alarm; the dated rules must find their
// target past then, or the event armed as it runs is the same moment again.
TEST_F(ScheduleStory, DatedAlarmsRingOnceAndAreArmedForTheirNextDate) {
    struct Case {
        int slot;
        int rule;
        int year, month, day;
        const char* next;  // the event armed after it rang ("" for none)
    };
    const Case cases[] = {
        {0, 4, 0, 0, 16, "2027-01-16 07:59:49.000"},
        {1, 8, 0, 12, 16, "2027-12-16 07:59:49.000"},
        {2, 16, 2026, 12, 16, ""},
    };
    std::vector<ScheduleTask> tasks;
    for (const Case& c : cases) {
        ScheduleTask alarm = Task(c.slot, 10, 8, 0);
        alarm.flags = c.rule;
        alarm.year = c.year;
        alarm.month = c.month;
        alarm.day = c.day;
        alarm.text2 = "Alarm " + std::to_string(c.slot);
        tasks.push_back(alarm);
    }
    WriteSchedule(tasks);
    SetTime("2026-12-16 07:59:35");
    StartProgram();
    for (const Case& c : cases) {
        std::string code = std::to_string(c.slot * 32 + 10);
        EXPECT_TRUE(Notified(code, "2026-12-16 07:59:49.000")) << code;
    }
    // Past the alarms' minute, with room for a re-armed event to fire.
    ASSERT_TRUE(WarpUntil("2026-12-16 08:00:15"));
    ASSERT_TRUE(device.WaitForLog("notification.fire", "at 2026-12-16 08:00:10", 5));
    for (const Case& c : cases) {
        std::string code = std::to_string(c.slot * 32 + 10);
        SCOPED_TRACE(code);
        EXPECT_EQ(Entries("notification.fire", "\"" + code + "\"").size(), 1u);
        EXPECT_EQ(Entries("alarm.box", "Alarm " + std::to_string(c.slot)).size(), 1u);
        if (*c.next) {
            EXPECT_TRUE(Notified(code, c.next, 0));
        }
    }
    // The once alarm has nothing more to ring: its notification is gone.
    EXPECT_EQ(Emuctl({"notifications"}).find("\"74\""), std::string::npos);
}

// Kinds are 0 to 15; a record with another number keeps its place in the file
// but is never armed, and a code whose kind is not its slot's runs nothing.
TEST_F(ScheduleStory, AnUnknownKindIsNeverArmedOrRun) {
    WriteSchedule({Task(0, 1000, 12, 0), Task(1, 16, 12, 0), Task(2, 3, 23, 0, 23, 30)});
    SetTime("2026-12-16 11:59:00");
    StartProgram();
    EXPECT_TRUE(Notified("67", "2026-12-16 23:00:00.060"));  // slot 2 is armed
    for (const std::string code : {"8", "24", "32", "48"})   // the low bits of 1000 and 16
        EXPECT_TRUE(Entries("notification.set", "\"" + code + "\"").empty()) << code;
    // What a stale notification or a hand-made code would deliver: slot 0's
    // begin as kind 8 (a reset) and slot 1's as kind 0 (power off).
    for (const char* code : {"8", "32"})
        Emuctl({"run", "--wait", "\\Windows\\StartUp\\hushwarden.exe", code});
    // The hourly trigger comes well after both events would have run.
    ASSERT_TRUE(WarpUntil("2026-12-16 12:00:15"));
    ASSERT_TRUE(device.WaitForLog("notification.fire", "at 2026-12-16 12:00:10", 5));
    EXPECT_TRUE(Entries("power.off").empty());
    EXPECT_TRUE(Entries("power.reboot").empty());
    EXPECT_EQ(FindWindowW(nullptr, u"Task starting"), nullptr);
}

TEST_F(ScheduleStory, AScreeningWindowRunningAtStartRejectsCallsAtOnce) {
    struct Case {
        const char* start;
        bool rejected;
    };
    const Case cases[] = {{"2026-12-16 23:00:00", true}, {"2026-12-16 14:00:00", false}};
    ScheduleTask screen = Task(0, 14, 22, 0, 7, 0);
    screen.extra = 3;  // every caller
    WriteSchedule({screen});
    for (const Case& k : cases) {
        SetTime(k.start);
        StartProgram();
        size_t before = Entries("call.rejected").size();
        Emuctl({"call", "incoming", "5551234"});
        bool rejected = WaitFor([&] { return Entries("call.rejected").size() > before; }, 3);
        EXPECT_EQ(rejected, k.rejected) << k.start;
        if (!rejected) Emuctl({"call", "end"});
        Emuctl({"post", "Hushwarden", "0x111", "1052", "0"});  // IDM_EXIT
        ASSERT_TRUE(WaitFor([] { return FindWindowW(u"Hushwarden", nullptr) == nullptr; }));
    }
}

// A caller who withholds the number meets a window that rejects everybody not
// on its list: there is no number to hold against the list, and the call rings.
TEST_F(ScheduleStory, AWithheldNumberRingsThroughAWindowForUnlistedCallers) {
    ScheduleTask screen = Task(0, 14, 22, 0, 7, 0);
    screen.extra = 0x10002;  // reject the numbers not on the list, with a reply
    screen.text1 = "5551234";
    screen.text2 = "Busy";
    WriteSchedule({screen});
    SetTime("2026-12-16 23:00:00");
    StartProgram();
    Emuctl({"call", "incoming", "--withheld"});
    EXPECT_FALSE(WaitFor([&] { return !Entries("call.rejected").empty(); }, 2));
    EXPECT_EQ(Emuctl({"call"}), "ringing: withheld\nforwarding: off\n");
    Emuctl({"call", "end"});
    // The window is on: a number off the list is rejected and answered.
    Emuctl({"call", "incoming", "0301234"});
    EXPECT_TRUE(Logged("call.rejected", "\"0301234\" with the End key", 3));
    EXPECT_TRUE(Logged("sms.sent", "to \"0301234\" (type 1): \"Busy\"", 3));
    EXPECT_EQ(Entries("call.rejected", "withheld").size(), 0u);
}

// A calendar appointment whose subject holds "xp" rejects the numbers written
// in it while it runs, also after the hourly refresh of the calendar task has
// replaced the subject it was read from.
TEST_F(ScheduleStory, ACalendarScreeningWindowKeepsRejectingAfterTheHourlyRefresh) {
    WriteSchedule({});
    Emuctl({"calendar", "add", "--subject", "5551234,xp", "--start", "2026-12-16 10:30", "--end",
            "2026-12-16 12:30"});
    SetTime("2026-12-16 10:58:00");
    SetRate("1");
    StartProgram();
    auto rejects = [&](const std::string& when) {
        size_t before = Entries("call.rejected").size();
        Emuctl({"call", "incoming", "+1 555 1234"});
        bool rejected = WaitFor([&] { return Entries("call.rejected").size() > before; }, 3);
        EXPECT_TRUE(rejected) << when;
        if (!rejected) Emuctl({"call", "end"});
    };
    rejects("before the full hour");
    // The announcement ten seconds past 11:00 refreshes the calendar task.
    ASSERT_TRUE(WarpUntil("2026-12-16 11:01"));
    ASSERT_TRUE(Logged("notification.fire", "at 2026-12-16 11:00:10", 5));
    rejects("after the refresh");
}

// Texts left empty in the schedule file are no texts: the alarm shows its
// default text, and a screening window with the reply switched on sends none.
TEST_F(ScheduleStory, EmptyTextsTakeTheirDefaults) {
    ScheduleTask alarm = Task(0, 10, 7, 0);
    alarm.text2 = "";
    ScheduleTask screen = Task(1, 14, 6, 0, 8, 0);
    screen.extra = 0x10003;  // every caller, with a reply
    screen.text2 = "";
    WriteSchedule({alarm, screen});
    SetTime("2026-12-16 06:58:40");
    StartProgram();
    Emuctl({"call", "incoming", "0301234"});
    ASSERT_TRUE(Logged("call.rejected", "\"0301234\"", 3));
    ASSERT_TRUE(WarpUntil("2026-12-16 06:59:52"));
    EXPECT_TRUE(Logged("alarm.box", "shown: Aram Box: Alarm", 20));
    // The reply would have gone out right after the End key, long before the alarm.
    EXPECT_EQ(Entries("sms.sent").size(), 0u);
}

TEST_F(ScheduleStory, AnHourlyAnnouncementSetsItsVolumeAndRestoresIt) {
    ScheduleTask hourly = Task(0, 9, 22, 0, 23, 0);
    hourly.text2 = "350";
    WriteSchedule({hourly});
    SetTime("2026-12-16 22:59:58");
    StartProgram();
    ASSERT_TRUE(WarpUntil("2026-12-16 23:01"));
    ASSERT_TRUE(Logged("sound.volume", "wave volume 0xFFFFFFFF", 20));
    EXPECT_TRUE(Logged("sound.play", "\\Program Files\\Hushwarden\\Sound\\", 20));
    // After the announcement the earlier volume comes back.
    EXPECT_TRUE(Logged("sound.volume", "(was 0xFFFFFFFF)", 30));
}

}  // namespace

namespace {

// Summer time in the device's zone (Europe/Berlin): a Wi-Fi window 02:30-02:45
// lies in the hour skipped in spring and in the hour repeated in autumn.
class SummerTimeStory : public ScheduleStory, public ::testing::WithParamInterface<const char*> {};

TEST_P(SummerTimeStory, TheTaskRunsOnceAtItsWallClockTime) {
    std::string day = GetParam();
    Emuctl({"radio", "wifi", "off"});
    WriteSchedule({Task(0, 13, 2, 30, 2, 45)});
    SetTime(day + " 01:50:00");
    StartProgram();
    ASSERT_TRUE(WaitFor([&] { return Switched("Wi-Fi off"); }));
    // Past the repeated (or skipped) hour: the next hour's announcement trigger.
    std::string after = day + (day == "2026-10-25" ? " 03:00:10" : " 04:00:10");
    ASSERT_TRUE(WarpUntil(day + (day == "2026-10-25" ? " 03:01" : " 04:01")));
    // Through both runs of the repeated hour, or past the skipped one.
    std::string next = day == "2026-10-25" ? "2026-10-26" : "2027-03-29";
    EXPECT_TRUE(Notified("13", next + " 02:30:00.020", 30));
    EXPECT_TRUE(Notified("29", next + " 02:45:00.020", 30));
    EXPECT_TRUE(device.WaitForLog("notification.fire", "at " + after, 30));
    int on = 0, off = 0;
    for (const auto& e : device.Log()) {
        on += e.kind == "radio.state" && e.text == "Wi-Fi on";
        off += e.kind == "radio.state" && e.text == "Wi-Fi off";
    }
    EXPECT_EQ(on, 1);
    EXPECT_EQ(off, 2);  // the one before, and the task's end
}

INSTANTIATE_TEST_SUITE_P(Changes, SummerTimeStory, ::testing::Values("2026-10-25", "2027-03-28"),
                         [](const auto& info) {
                             return std::string(info.param[5] == '1' ? "Autumn" : "Spring");
                         });

}  // namespace

namespace {

// The hourly announcements across the changes of the clocks, in zones that
// shift by an hour either way and by half an hour. An announcement task covers
// every hour at level 5; the user's own volume is level 2.
struct ClockChange {
    const char* name;
    const char* zone;
    const char* day;
    const char* announced;  // the hours announced from 01:00 to 04:00, in order
};

void PrintTo(const ClockChange& c, std::ostream* os) {
    *os << c.name;
}

hw::DeviceConfig ZoneConfig(const char* zone) {
    hw::DeviceConfig config = hw::test::WithoutSimPinConfig();
    config.timeZone = zone;
    return config;
}

class ClockChangeStory : public ScheduleStory, public ::testing::WithParamInterface<ClockChange> {
protected:
    ClockChangeStory() : ScheduleStory(ZoneConfig(GetParam().zone)) {}
};

TEST_P(ClockChangeStory, EachShownHourIsAnnouncedOnceAndTheVolumeComesBack) {
    const ClockChange& c = GetParam();
    const std::string day = c.day;
    ScheduleTask hourly = Task(0, 9, 0, 0, 23, 0);
    hourly.text2 = "350";
    WriteSchedule({hourly});
    constexpr DWORD kUserVolume = 2 * 0x33333333u;
    waveOutSetVolume(nullptr, kUserVolume);
    SetTime(day + " 00:30:00");
    StartProgram();
    const std::string expected = c.announced;
    const size_t count = std::count(expected.begin(), expected.end(), ' ') + 1;
    // Past the last announcement, well before the next hour's trigger.
    ASSERT_TRUE(WarpUntil(day + " 04:01"));
    ASSERT_TRUE(device.WaitForLog("notification.fire", "at " + day + " 04:00:10", 5));
    // The last announcement has ended once the user's volume is back.
    ASSERT_TRUE(WaitFor(
        [&] {
            DWORD volume = 0;
            waveOutGetVolume(nullptr, &volume);
            return Entries("sound.volume", "wave volume 0xFFFFFFFF").size() >= count &&
                   volume == kUserVolume;
        },
        20));

    std::string announced;
    for (const std::string& e : Entries("notification.fire", " at " + day + " 0")) {
        if (e.find("\"784\"") == std::string::npos && e.find("\"800\"") == std::string::npos)
            continue;
        std::string at = e.substr(e.find(" at ") + 4 + 11, 8);  // HH:MM:SS
        if (at >= "01:00:00" && at <= "04:00:10") announced += (announced.empty() ? "" : " ") + at;
    }
    EXPECT_EQ(announced, c.announced);
    // Each announcement raised the user's own volume and gave it back.
    auto raised = Entries("sound.volume", "wave volume 0xFFFFFFFF");
    EXPECT_EQ(raised.size(), count);
    for (const std::string& e : raised)
        EXPECT_NE(e.find("(was 0x66666666)"), std::string::npos) << e;
    DWORD volume = 0;
    waveOutGetVolume(nullptr, &volume);
    EXPECT_EQ(volume, kUserVolume);
}

INSTANTIATE_TEST_SUITE_P(Zones, ClockChangeStory,
                         ::testing::Values(
                             // The hour shown twice is announced once, in its first run; the hour
                             // skipped is not announced (it does not occur).
                             ClockChange{"BerlinAutumn", "Europe/Berlin", "2026-10-25",
                                         "01:00:10 02:00:10 03:00:10 04:00:10"},
                             ClockChange{"BerlinSpring", "Europe/Berlin", "2027-03-28",
                                         "01:00:10 03:00:10 04:00:10"},
                             ClockChange{"NewYorkAutumn", "America/New_York", "2026-11-01",
                                         "01:00:10 02:00:10 03:00:10 04:00:10"},
                             ClockChange{"NewYorkSpring", "America/New_York", "2027-03-14",
                                         "01:00:10 03:00:10 04:00:10"},
                             // Half an hour: 02:00 becomes 01:30 in April and 02:30 in October.
                             ClockChange{"LordHoweApril", "Australia/Lord_Howe", "2027-04-04",
                                         "01:00:10 02:00:10 03:00:10 04:00:10"},
                             ClockChange{"LordHoweOctober", "Australia/Lord_Howe", "2026-10-04",
                                         "01:00:10 03:00:10 04:00:10"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Whole-device stories of carrying out single task events: the checks that let
// an event end before its countdown, the "Set file" box, a program that is not
// there, the Prompt setting, notifications of an earlier run, the holds taken
// while the device was woken for the program, and the calendar task's begin.
#include <sstream>

#include "device_config.h"
#include "ids.h"
#include "program_fixture.h"
#include "screen_golden.h"

namespace {

using hw::test::ProgramTest;
using hw::test::ScheduleTask;
using hw::test::Task;

class TaskStory : public ProgramTest {
protected:
    // The index of the first log entry of `kind` containing `text` from
    // `from` on, -1 for none.
    int Find(const std::vector<hw::host::EventLog::Entry>& log, const std::string& kind,
             const std::string& text, int from = 0) {
        for (size_t i = size_t(from); i < log.size(); ++i)
            if (log[i].kind == kind && log[i].text.find(text) != std::string::npos) return int(i);
        return -1;
    }
    // Device milliseconds from the firing of `code` to its re-arming for `next`.
    std::int64_t FiredToRearmed(const std::string& code, const std::string& next) {
        auto log = device.Log();
        int fired = Find(log, "notification.fire", "\"" + code + "\"");
        int armed = fired < 0 ? -1 : Find(log, "notification.set", "at " + next, fired);
        if (armed < 0) return -1;
        return log[size_t(armed)].deviceTimeMs - log[size_t(fired)].deviceTimeMs;
    }
    // Entries of `kind` whose text names the program as the doer.
    size_t ByProgram(const std::string& kind) {
        size_t count = 0;
        for (const auto& e : device.Log())
            count += e.kind == kind && e.text.find("Hushwarden.exe") != std::string::npos;
        return count;
    }
};

// An event whose work is already done ends at once: no countdown, no action,
// and its next occurrence is armed straight away.
struct PreCheckCase {
    const char* name;
    ScheduleTask task;
    std::vector<std::string> before;  // emuctl command that sets the phone up
    const char* code;
    const char* next;
};

void PrintTo(const PreCheckCase& c, std::ostream* os) {
    *os << c.name;
}

class PreCheckStory : public TaskStory, public ::testing::WithParamInterface<PreCheckCase> {};

TEST_P(PreCheckStory, EndsBeforeTheCountdown) {
    const PreCheckCase& c = GetParam();
    WriteSchedule({c.task});
    if (!c.before.empty()) Emuctl(c.before);
    SetTime("2026-12-16 22:59:55");
    StartProgram();
    ASSERT_TRUE(WarpUntil("2026-12-16 23:00:30"));
    ASSERT_TRUE(Notified(c.code, c.next, 15));
    // A countdown would take six seconds before the next one is armed.
    std::int64_t took = FiredToRearmed(c.code, c.next);
    EXPECT_GE(took, 0);
    EXPECT_LT(took, 3000);
    EXPECT_EQ(ByProgram("radio.switch"), 0u);
    EXPECT_EQ(ByProgram("sound.settings"), 0u);
}

ScheduleTask Window(int kind, int startHour, int endHour) {
    return Task(0, kind, startHour, 0, endHour, 0);
}

const PreCheckCase kPreChecks[] = {
    {"FlightModeWithTheRadioAlreadyOff",
     Window(1, 23, 7),
     {"radio", "phone", "off"},
     "1",
     "2026-12-17 23:00:00"},
    {"FlightModeEndWithTheRadioOn", Window(1, 22, 23), {}, "17", "2026-12-17 23:00:00"},
    {"SilentWhenAlreadySilent",
     Window(4, 23, 7),
     {"reg", "set", "HKCU\\ControlPanel\\Notifications\\ShellOverrides", "Mode", "dword", "2"},
     "4",
     "2026-12-17 23:00:00"},
    {"VibrateWhenAlreadyVibrating",
     Window(5, 23, 7),
     {"reg", "set", "HKCU\\ControlPanel\\Notifications\\ShellOverrides", "Mode", "dword", "1"},
     "5",
     "2026-12-17 23:00:00"},
    {"SilentEndWhenAlreadyNormal", Window(4, 22, 23), {}, "20", "2026-12-17 23:00:00"},
    {"BluetoothAlreadyOn",
     Window(12, 23, 7),
     {"radio", "bluetooth", "on"},
     "12",
     "2026-12-17 23:00:00"},
    {"WiFiEndWithTheRadioOff",
     Window(13, 22, 23),
     {"radio", "wifi", "off"},
     "29",
     "2026-12-17 23:00:00"},
};

INSTANTIATE_TEST_SUITE_P(Table, PreCheckStory, ::testing::ValuesIn(kPreChecks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskStory, AMissingScheduleFileIsNamedInTheSetFileBox) {
    ScheduleTask change = Task(0, 11, 23, 0);
    change.text1 = "Missing.set";
    WriteSchedule({change});
    SetTime("2026-12-16 22:59:55");
    StartProgram();
    SetRate("5");
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindWindowW(nullptr, u"Set file")) != nullptr; }, 15));
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == box; }, 5));
    Emuctl({"key", "soft1"});
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }, 5));
    // The program goes on with the schedule it has; the task is armed again.
    EXPECT_TRUE(Notified("11", "2026-12-17 23:00:00"));
    EXPECT_TRUE(Entries("process.end", "\\Program Files\\Hushwarden\\Hushwarden.exe").empty());
    EXPECT_EQ(Emuctl({"reg", "get", "HKCU\\Software\\Tallowmere\\Hushwarden", "Schedule"})
                  .find("Missing.set"),
              std::string::npos);
}

TEST_F(TaskStory, AProgramThatIsNotThereOpensNothing) {
    ScheduleTask open = Task(0, 11, 23, 0);
    open.text1 = "nothere.exe";
    WriteSchedule({open});
    SetTime("2026-12-16 22:59:55");
    StartProgram();
    ASSERT_TRUE(WarpUntil("2026-12-16 23:00:30"));
    ASSERT_TRUE(Notified("11", "2026-12-17 23:00:00", 20));
    // After its countdown, which the event went through.
    EXPECT_GE(FiredToRearmed("11", "2026-12-17 23:00:00"), 5000);
    EXPECT_TRUE(Entries("shell.open").empty());
}

TEST_F(TaskStory, WithPromptOffTheTaskStillRunsAfterItsCountdown) {
    SetDword("Prompt", 0);
    Emuctl({"radio", "bluetooth", "off"});
    WriteSchedule({Window(12, 23, 7)});
    SetTime("2026-12-16 22:59:55");
    StartProgram();
    ASSERT_TRUE(WarpUntil("2026-12-16 23:00:30"));
    ASSERT_TRUE(Logged("radio.state", "Bluetooth on", 20));
    ASSERT_TRUE(Notified("12", "2026-12-17 23:00:00"));
    EXPECT_GE(FiredToRearmed("12", "2026-12-17 23:00:00"), 5000);
}

// The countdown box and its soft keys go with it: afterwards the screen is the
// day view with its own keys again, not the countdown's "Cancel".
TEST_F(TaskStory, AfterTheCountdownTheDayViewAndItsKeysAreBack) {
    Emuctl({"radio", "bluetooth", "off"});
    WriteSchedule({Window(12, 23, 7)});
    SetTime("2026-12-16 22:59:55");
    StartProgram();
    ASSERT_TRUE(WarpUntil("2026-12-16 23:00:30"));
    ASSERT_TRUE(Logged("radio.state", "Bluetooth on", 20));
    ASSERT_TRUE(Notified("12", "2026-12-17 23:00:00"));
    EXPECT_TRUE(hw::test::ScreenSettlesTo(device, "dayview_after_countdown_240x320",
                                          hw::BarHeight(240, 320)));
}

TEST_F(TaskStory, NotificationsOfAnEarlierRunAreClearedAtStart) {
    WriteSchedule({});
    SetTime("2026-12-16 10:00:00");
    Emuctl({"notify", "--at", "2026-12-16 12:00:00", "--app", "\\Windows\\StartUp\\hushwarden.exe",
            "--args", "12"});
    Emuctl(
        {"notify", "--at", "2026-12-16 12:00:00", "--app", "\\Windows\\other.exe", "--args", "12"});
    StartProgram();
    std::string pending = Emuctl({"notifications"});
    EXPECT_EQ(pending.find("2026-12-16 12:00:00.000 \\Windows\\StartUp\\hushwarden.exe"),
              std::string::npos)
        << pending;
    EXPECT_NE(pending.find("\\Windows\\other.exe"), std::string::npos) << pending;
}

// Woken for the program, it holds the device awake while an event runs and
// gives the hold back after; the next event, with the device awake, takes none.
TEST_F(TaskStory, AWokenDeviceIsHeldAwakeForOneEvent) {
    Emuctl({"radio", "bluetooth", "off"});
    WriteSchedule({Window(12, 23, 7), Task(1, 3, 12, 0, 13, 0)});
    SetTime("2026-12-16 22:59:50");
    StartProgram();
    Emuctl({"run", "--wait", "\\Windows\\StartUp\\hushwarden.exe", "AppRunAfterWakeup"});
    ASSERT_TRUE(WarpUntil("2026-12-16 23:00:30"));
    ASSERT_TRUE(Logged("radio.state", "Bluetooth on", 20));
    ASSERT_TRUE(Logged("power.unattended", "hold given back", 10));
    // Slot 1's begin, delivered now: it runs (and arms its next) without a hold.
    Emuctl({"run", "--wait", "\\Windows\\StartUp\\hushwarden.exe", "35"});
    ASSERT_TRUE(WarpFor(30));
    ASSERT_TRUE(WaitFor([&] { return Entries("notification.set", "\"35\"").size() >= 2; }, 20));
    auto holds = Entries("power.unattended");
    ASSERT_EQ(holds.size(), 2u);
    EXPECT_NE(holds[0].find("hold taken"), std::string::npos);
    EXPECT_NE(holds[1].find("hold given back"), std::string::npos);
}

// The calendar task's begin runs, but arms nothing: its next begin comes from
// the calendar's next scan.
TEST_F(TaskStory, TheCalendarTasksBeginArmsNothing) {
    WriteSchedule({});
    Emuctl({"calendar", "add", "--subject", "Meeting #n#", "--start", "2026-12-16 10:30", "--end",
            "2026-12-16 11:30"});
    SetTime("2026-12-16 10:20:00");
    StartProgram();
    const std::string code = std::to_string(46 * 16 + 3);  // the begin, kind 3 ("#n#")
    ASSERT_TRUE(Notified(code, "2026-12-16 10:30:00.480"));
    size_t before = Entries("notification.set").size();
    // The begin delivered early, as a launcher run with its code.
    Emuctl({"run", "--wait", "\\Windows\\StartUp\\hushwarden.exe", code});
    ASSERT_TRUE(WarpUntil("2026-12-16 10:21:00"));  // past its countdown
    EXPECT_EQ(Entries("notification.set").size(), before);
}

}  // namespace

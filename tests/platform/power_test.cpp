// Power and boot on a whole device: the StartUp folder at boot, reboot, sleep
// and wake-up, unattended-mode holds, and emuctl's boot, power and shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "client/host_call.h"
#include "notify_test_support.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::DeviceLocalIn;
using hw::test::FindLog;
using hw::test::SetPeriod;
using hw::test::TestDevice;
using hw::test::WaitStopped;

// The probe is installed at this path before each test, and the tests start it and register it by
// this path.
const std::u16string kProbe = u"\\Windows\\probe.exe";

// Counts the entries of the given kind whose text contains the given text; an empty text matches
// every entry of that kind, since find("") returns 0.
int Count(const std::vector<hw::host::EventLog::Entry>& log, const std::string& kind,
          const std::string& text) {
    return int(std::count_if(log.begin(), log.end(), [&](const auto& e) {
        return e.kind == kind && e.text.find(text) != std::string::npos;
    }));
}

// The fixture owns the device and installs the probe before each test, and each test starts the
// host itself once it has added what it needs.
class PowerTest : public ::testing::Test {
protected:
    void SetUp() override { device.Install("probe", "\\Windows\\probe.exe"); }

    // Starts the probe; returns its process information.
    PROCESS_INFORMATION Start(const std::u16string& args) {
        // CreateProcessW takes a writable command line, so the arguments are copied into a local
        // string first.
        std::u16string line = args;
        PROCESS_INFORMATION info{};
        EXPECT_TRUE(CreateProcessW(kProbe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, nullptr, &info))
            << GetLastError();
        return info;
    }
    // Ends a program the test started: the host's end is a SIGKILL that would
    // leave it running on its own.
    void End(PROCESS_INFORMATION& info) {
        TerminateProcess(info.hProcess, 0);
        WaitForSingleObject(info.hProcess, 5000);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    // Asks the host for its power status; a failed call fails the test and counts as powered off.
    bool PoweredOn() {
        auto status = platform::CallHost(hw::proto::PowerStatus{});
        EXPECT_TRUE(status.has_value());
        return status && status->on;
    }

    TestDevice device;
};

TEST_F(PowerTest, BootRunsTheStartUpProgramsAndRebootEndsProgramsAndRunsThemAgain) {
    // b_probe is installed before A_probe, so a start order of A then b comes from the names and
    // not from the install order.
    device.Install("probe", "\\Windows\\StartUp\\b_probe.exe");
    device.Install("probe", "\\Windows\\StartUp\\A_probe.exe");
    // The text file is a third entry in StartUp, which is why the startup entry reports 3
    // programs.
    std::ofstream(device.Layout().Root() / "Windows" / "StartUp" / "readme.txt") << "not a program";
    device.StartHost();
    // Waiting for both StartUp programs to end makes sure the boot has run them before the log is
    // read.
    ASSERT_TRUE(device.WaitForLog("process.end", "b_probe.exe exit code 99"));
    ASSERT_TRUE(device.WaitForLog("process.end", "A_probe.exe exit code 99"));
    auto log = device.Log();
    int startup = FindLog(log, "device.startup", "3 programs");
    int a = FindLog(log, "process.start", "\\Windows\\StartUp\\A_probe.exe");
    int b = FindLog(log, "process.start", "\\Windows\\StartUp\\b_probe.exe");
    EXPECT_GE(startup, 0);
    EXPECT_GT(a, startup);
    EXPECT_GT(b, a) << "in name order";
    EXPECT_GE(FindLog(log, "process.fail", "readme.txt could not start (error 193)"), 0)
        << "a file that is no program is logged, and boot goes on";

    // A long-running probe that the reboot has to end.
    PROCESS_INFORMATION running = Start(u"sleep 600000");
    ASSERT_TRUE(KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr))
        << GetLastError();
    EXPECT_EQ(WaitForSingleObject(running.hProcess, 5000), WAIT_OBJECT_0) << "the reboot ended it";
    CloseHandle(running.hThread);
    CloseHandle(running.hProcess);
    ASSERT_TRUE(device.WaitForLog("process.end", "A_probe.exe exit code 99"));
    log = device.Log();
    int reboot = FindLog(log, "power.reboot", "");
    // The search starts at the reboot entry, so only the kill and boot logged after it count.
    int ended = FindLog(log, "process.end", "\\Windows\\probe.exe killed by signal", reboot);
    int boot = FindLog(log, "device.boot", "rebooted", reboot);
    ASSERT_GE(reboot, 0);
    EXPECT_GT(ended, reboot);
    EXPECT_GT(boot, ended);
    EXPECT_GT(FindLog(log, "process.start", "A_probe.exe", boot), boot);
    // Two starts: one at the first boot and one after the reboot.
    EXPECT_EQ(Count(log, "process.start", "A_probe.exe"), 2);
    // This test attached from outside: the reboot left it connected.
    EXPECT_TRUE(PoweredOn());
}

TEST_F(PowerTest, SleepPausesProgramsAndADueNotificationWakesTheDeviceWakeUpRegistrationsFirst) {
    device.StartHost();
    PROCESS_INFORMATION sleeper = Start(u"sleep 600000");
    // The probe is registered for the wake-up event, so it must start each time the device comes
    // back on.
    ASSERT_TRUE(CeRunAppAtEvent(kProbe.c_str(), NOTIFICATION_EVENT_WAKEUP));
    ASSERT_EQ(SetSystemPowerState(nullptr, POWER_STATE_OFF, 0), DWORD(ERROR_SUCCESS));
    // true waits for the sleeper to be paused by power-off; false, later on, waits for it to run
    // again.
    EXPECT_TRUE(WaitStopped(sleeper.dwProcessId, true));
    EXPECT_FALSE(PoweredOn());
    EXPECT_TRUE(device.WaitForLog("power.off", "1 programs paused"));

    // Schedules the probe with "exit 5" a short time ahead; its coming due is what powers the
    // device back on.
    ASSERT_NE(SetPeriod(kProbe, u"exit 5", DeviceLocalIn(300)), nullptr);
    ASSERT_TRUE(device.WaitForLog("process.start", "\\Windows\\probe.exe \"exit 5\""));
    auto log = device.Log();
    int on = FindLog(log, "power.on", "a notification is due");
    int wakeUp = FindLog(log, "process.start", "\\Windows\\probe.exe \"AppRunAfterWakeup\"");
    int fire = FindLog(log, "notification.fire", "\"exit 5\"");
    ASSERT_GE(on, 0);
    EXPECT_GT(wakeUp, on);
    EXPECT_GT(fire, wakeUp) << "wake-up registrations run before the notification that woke it";
    // After the wake the paused sleeper must be running again.
    EXPECT_TRUE(WaitStopped(sleeper.dwProcessId, false));
    EXPECT_TRUE(PoweredOn());
    End(sleeper);
}

TEST_F(PowerTest, SuspendIsSleepAndSwitchingOnRunsTheWakeUpRegistrations) {
    device.StartHost();
    ASSERT_TRUE(CeRunAppAtEvent(kProbe.c_str(), NOTIFICATION_EVENT_WAKEUP));
    PROCESS_INFORMATION sleeper = Start(u"sleep 600000");
    int round = 0;
    // Suspend and off are checked alike: each round sleeps and switches on, and every switch-on
    // runs the wake-up registration once more, so after round n the log holds n such starts.
    for (DWORD state : {DWORD(POWER_STATE_SUSPEND), DWORD(POWER_STATE_OFF)}) {
        SCOPED_TRACE(state);
        ASSERT_EQ(SetSystemPowerState(nullptr, state, 0), DWORD(ERROR_SUCCESS));
        EXPECT_TRUE(WaitStopped(sleeper.dwProcessId, true));
        ASSERT_EQ(SetSystemPowerState(nullptr, POWER_STATE_ON, 0), DWORD(ERROR_SUCCESS));
        EXPECT_TRUE(WaitStopped(sleeper.dwProcessId, false));
        ++round;
        EXPECT_EQ(Count(device.Log(), "process.start", "\"AppRunAfterWakeup\""), round);
    }
    // Switching on a device that is on wakes nothing.
    ASSERT_EQ(SetSystemPowerState(nullptr, POWER_STATE_ON, 0), DWORD(ERROR_SUCCESS));
    // After the two rounds the count stays at 2, since the third switch-on found the device
    // already on.
    EXPECT_EQ(Count(device.Log(), "power.on", ""), round);
    // State 0 names no power state and is rejected as an invalid parameter.
    EXPECT_EQ(SetSystemPowerState(nullptr, 0, 0), DWORD(ERROR_INVALID_PARAMETER));
    End(sleeper);
}

TEST_F(PowerTest, UnattendedModeHoldsAreCountedAndUnknownRequestsFail) {
    device.StartHost();
    // Two holds taken and one given back leave one hold, which the status and the log both report.
    EXPECT_TRUE(PowerPolicyNotify(PPN_UNATTENDEDMODE, TRUE));
    EXPECT_TRUE(PowerPolicyNotify(PPN_UNATTENDEDMODE, TRUE));
    EXPECT_TRUE(PowerPolicyNotify(PPN_UNATTENDEDMODE, FALSE));
    auto status = platform::CallHost(hw::proto::PowerStatus{});
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->unattendedHolds, 1u);
    EXPECT_TRUE(device.WaitForLog("power.unattended", "hold given back by pid"));
    EXPECT_TRUE(device.WaitForLog("power.unattended", "1 holds"));

    // A notification other than unattended mode is refused with ERROR_NOT_SUPPORTED.
    EXPECT_FALSE(PowerPolicyNotify(1, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    // returned starts at 99 so the check below shows that the failing call writes 0 to it.
    DWORD returned = 99;
    EXPECT_FALSE(KernelIoControl(0x01010000, nullptr, 0, nullptr, 0, &returned));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(returned, 0u);
    // The refused IOCTL must not have caused a reboot.
    EXPECT_EQ(FindLog(device.Log(), "power.reboot", ""), -1);
}

TEST_F(PowerTest, EmuctlBootsPowersAndShutsTheDeviceDown) {
    device.Install("probe", "\\Windows\\StartUp\\auto.exe");
    std::string out;
    // On a stopped device, boot starts the host and runs the StartUp program.
    ASSERT_EQ(device.Emuctl({"boot"}, &out), 0) << out;
    EXPECT_NE(out.find("started"), std::string::npos) << out;
    EXPECT_TRUE(device.WaitForLog("process.start", "\\Windows\\StartUp\\auto.exe"));

    // emuctl switches power off and on, and status reports each state in its text.
    ASSERT_EQ(device.Emuctl({"power", "off"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"status"}, &out), 0) << out;
    EXPECT_NE(out.find("power off (asleep, screen dark)"), std::string::npos) << out;
    ASSERT_EQ(device.Emuctl({"power", "on"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"status"}, &out), 0) << out;
    EXPECT_NE(out.find("power on"), std::string::npos) << out;

    // On a running device, boot reboots it instead, so the StartUp program starts a second time.
    ASSERT_EQ(device.Emuctl({"boot"}, &out), 0) << out;
    EXPECT_NE(out.find("rebooted"), std::string::npos) << out;
    EXPECT_TRUE(device.WaitForLog("device.boot", "rebooted"));
    EXPECT_EQ(Count(device.Log(), "process.start", "auto.exe"), 2);

    // Each of these has a missing or unknown power state, or an extra argument.
    const std::vector<std::vector<std::string>> wrong = {
        {"power"},       {"power", "sideways"}, {"power", "on", "now"},
        {"boot", "now"}, {"shutdown", "x"},
    };
    // Every malformed command exits non-zero with exactly one error line beginning "emuctl: ".
    for (const auto& args : wrong) {
        EXPECT_NE(device.Emuctl(args, &out), 0) << args[0];
        EXPECT_EQ(out.rfind("emuctl: ", 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
    // --help exits 0 and prints usage that starts with the command's name.
    for (const char* command : {"boot", "shutdown", "power"}) {
        ASSERT_EQ(device.Emuctl({command, "--help"}, &out), 0);
        EXPECT_EQ(out.rfind(std::string("usage: emuctl ") + command, 0), 0u) << out;
    }

    ASSERT_EQ(device.Emuctl({"shutdown"}, &out), 0) << out;
    // After shutdown, status exits with 3, and there is no power left to switch off.
    EXPECT_EQ(device.Emuctl({"status"}, &out), 3) << out;
    EXPECT_NE(device.Emuctl({"power", "off"}, &out), 0)
        << "a stopped device has no power to switch";
}

}  // namespace

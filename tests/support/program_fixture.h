// Hushwarden installed on a throwaway device from its own package, with a
// schedule written for the test, the device clock set and the program started
// as a user (or the launcher) would start it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel/device_time.h"
#include "local_time.h"
#include "schedule_file_text.h"
#include "test_device.h"
#include "windows.h"

namespace hw::test {

inline DeviceConfig WithoutSimPinConfig() {
    DeviceConfig config;
    config.simPin = "";
    return config;
}

class ProgramTest : public ::testing::Test {
protected:
    explicit ProgramTest(const DeviceConfig& config = WithoutSimPinConfig())
        : device(config, SystemUi::On) {}

    void SetUp() override {
        device.StartHost();
        InstallPackage();
    }

    // Installs the program's package (again: an update); returns what the
    // installer said.
    std::string InstallPackage() {
        std::string out;
        std::string build = BinDir().parent_path().string();
        std::string package = std::string(HW_FIXTURE_DIR) + "/../../package/hushwarden.pkg";
        EXPECT_EQ(device.Emuctl({"install", "--build", build, package}, &out), 0) << out;
        return out;
    }

    // A failed story shows the end of the device's log, which says what happened.
    void TearDown() override {
        if (!HasFailure()) return;
        auto log = device.Log();
        size_t from = log.size() > 60 ? log.size() - 60 : 0;
        for (size_t i = from; i < log.size(); ++i)
            std::printf("  log: %s %s\n", log[i].kind.c_str(), log[i].text.c_str());
    }

    // Writes `tasks` as the schedule file `name` in \My Documents\Hushwarden and
    // makes it the active one.
    void WriteSchedule(const std::vector<ScheduleTask>& tasks, const std::string& name = "Test.set",
                       bool activate = true) {
        WriteScheduleFile(device.Layout().Root() / "My Documents" / "Hushwarden" / name, tasks);
        if (activate)
            Emuctl(
                {"reg", "set", "HKCU\\Software\\Tallowmere\\Hushwarden", "Schedule", "sz", name});
    }

    void SetDword(const std::string& name, unsigned value) {
        Emuctl({"reg", "set", "HKCU\\Software\\Tallowmere\\Hushwarden", name, "dword",
                std::to_string(value)});
    }

    void SetTime(const std::string& when) { Emuctl({"time", "set", when}); }
    void SetRate(const std::string& rate) { Emuctl({"time", "rate", rate}); }

    // Starts the program as the user does and waits until its window is shown,
    // which it is once its creation (arming, subscriptions) is complete.
    void StartProgram(const std::string& argument = "") {
        std::vector<std::string> args{"run", "\\Program Files\\Hushwarden\\Hushwarden.exe"};
        if (!argument.empty()) args.push_back(argument);
        Emuctl(args);
        ASSERT_TRUE(WaitFor([] {
            HWND main = FindWindowW(u"Hushwarden", nullptr);
            return main && IsWindowVisible(main);
        })) << "the main window did not appear";
    }

    std::string Emuctl(const std::vector<std::string>& args) {
        std::string out;
        EXPECT_EQ(device.Emuctl(args, &out), 0) << out;
        return out;
    }

    // Waits for `done` for up to `seconds` of real time.
    static bool WaitFor(const std::function<bool()>& done, double seconds = 10) {
        return hw::test::WaitUntil(done, seconds);
    }

    // Waits until a notification is registered for `code` at the local time
    // starting `at` ("2026-12-16 23:00:00.020" or a leading part of it).
    bool Notified(const std::string& code, const std::string& at, double seconds = 10) {
        return WaitFor(
            [&] {
                for (const std::string& e : Entries("notification.set", "\"" + code + "\""))
                    if (e.find(" at " + at) != std::string::npos) return true;
                return false;
            },
            seconds);
    }
    // Whether a radio reached `state` ("Bluetooth on") after the device started.
    bool Switched(const std::string& state) {
        for (const auto& e : device.Log())
            if (e.kind == "radio.state" && e.text == state) return true;
        return false;
    }
    bool Logged(const std::string& kind, const std::string& text, double seconds = 15) {
        return device.WaitForLog(kind, text, seconds);
    }

    // The log entries of `kind` containing `text`, as "time text" lines.
    std::vector<std::string> Entries(const std::string& kind, const std::string& text = "") {
        std::vector<std::string> found;
        for (const auto& e : device.Log())
            if (e.kind == kind && e.text.find(text) != std::string::npos) found.push_back(e.text);
        return found;
    }

    TestDevice device;

    // Runs the device clock on to local time `until` ("YYYY-MM-DD HH:MM[:SS]")
    // with the clock's warp: the host jumps it to the next moment anything is
    // due whenever every program is idle, and lets it run at its rate while
    // they work, so the programs see the times they would see at that rate.
    // Fails the test, with the host's reason (which program stayed busy),
    // unless the warp reached `until`.
    bool WarpUntil(const std::string& until) {
        std::string out;
        int code = device.Emuctl({"time", "warp", "--until", until, "--busy-limit", "20"}, &out,
                                 kWarpLimitSeconds);
        bool reached = code == 0 && out.find("reached the target") != std::string::npos;
        EXPECT_TRUE(reached) << "warp to " << until << ": " << out;
        return reached;
    }
    // The same `seconds` of device time on from now, to the whole second.
    bool WarpFor(int seconds) {
        std::int64_t ms = platform::ReadDeviceClock().deviceNs / 1000000 + seconds * 1000LL;
        return WarpUntil(hw::FormatLocalTime(ms + 999).substr(0, 19));
    }
    // A warp through a day takes a few real seconds; one that has not ended
    // in this time hangs.
    static constexpr int kWarpLimitSeconds = 120;
};

}  // namespace hw::test

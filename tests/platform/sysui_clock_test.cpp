// The home screen's clock: it shows the new minute once a minute has passed and
// a time set by hand at once, and wakes no more often than its minute changes,
// so that a warp with the system windows up jumps about once a minute.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "device_config.h"
#include "screen_golden.h"
#include "system_windows.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::SystemUi;
using hw::test::TestDevice;
using hw::test::WaitUntil;

hw::DeviceConfig WithoutSimPin() {
    hw::DeviceConfig config;
    config.simPin = "";
    return config;
}

// The rows of the status bar, whose clock the host draws itself: the
// comparisons look at the home screen's own clock below it.
int BarRows() {
    hw::DeviceConfig config = WithoutSimPin();
    return hw::BarHeight(config.screenWidth, config.screenHeight);
}

class HomeClock : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        ASSERT_TRUE(WaitUntil([] { return FindWindowW(sysui::kHomeClass, nullptr) != nullptr; }));
    }
    void Run(const std::vector<std::string>& args) {
        std::string out;
        ASSERT_EQ(device.Emuctl(args, &out, 60), 0) << out;
    }
    TestDevice device{WithoutSimPin(), SystemUi::On};
};

TEST_F(HomeClock, ShowsTheNextMinuteOnceItHasComeAndATimeSetByHandAtOnce) {
    Run({"time", "set", "2026-12-21 08:00:50"});
    ASSERT_TRUE(hw::test::ScreenSettlesTo(device, "home_clock_0800", BarRows()));
    // The minute passes while the clock warps: the screen follows at 08:01.
    // The warp ends at 08:02:00.000 sharp, a moment before the clock looks
    // again, and the clock is nearly stopped from here on.
    Run({"time", "warp", "--until", "2026-12-21 08:02"});
    Run({"time", "rate", "0.001"});
    ASSERT_TRUE(hw::test::ScreenSettlesTo(device, "home_clock_0801", BarRows()));
    // Nearly stopped, the clock would take hours of real time to reach a check
    // of its own: only the notice that the time was set can show the new time.
    Run({"time", "set", "2026-12-21 09:41:00"});
    EXPECT_TRUE(hw::test::ScreenSettlesTo(device, "home_clock_0941", BarRows()));
}

TEST_F(HomeClock, AWarpOfHoursWithTheSystemWindowsUpJumpsAboutOnceAMinute) {
    Run({"time", "set", "2026-12-21 08:00:30"});
    std::string out;
    ASSERT_EQ(device.Emuctl({"time", "warp", "--for", "3h"}, &out, 120), 0) << out;
    ASSERT_NE(out.find("reached the target"), std::string::npos) << out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("\\(([0-9]+) jumps\\)"))) << out;
    int jumps = std::stoi(m[1].str());
    // One jump for each of the 180 minutes, and a few for whatever else the
    // device does; a clock that looked every 10 seconds would take 1080.
    EXPECT_GE(jumps, 180) << out;
    EXPECT_LE(jumps, 200) << out;
}

}  // namespace

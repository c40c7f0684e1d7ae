// The clock's warp on a whole device: a program with timers, sleeps, a second
// thread and a notification sees the same times and order warped as at a fast
// rate; a notification hours ahead fires at its time; the warp ends at its
// target, at a key or tap, on --stop, and gives up on a program that never
// stops working, naming it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <regex>

#include "kernel/device_time.h"
#include "notify_test_support.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::DeviceLocalIn;
using hw::test::FindLog;
using hw::test::SetPeriod;
using hw::test::TestDevice;

const char* kStart = "2026-12-21 08:00";

// One line of the event log that a program's story made, as two runs compare
// it: the time since the story began, what the program said it saw, and the
// text without process ids and clock times.
struct StoryLine {
    std::string kind;
    std::string text;
    double atSeconds = 0;    // device seconds since the story began, by the log
    double seenSeconds = 0;  // by the program's own tick count (probe lines only)
};

std::vector<StoryLine> StoryOf(const std::vector<hw::host::EventLog::Entry>& log) {
    static const std::regex pid("pid [0-9]+"), seen(" \\+([0-9.]+)"),
        when("at [0-9]{4}-[0-9-]+ [0-9:.]+");
    std::vector<StoryLine> story;
    std::int64_t began = -1;
    for (const auto& e : log) {
        if (e.kind == "probe.warp" && e.text.find("story begins") != std::string::npos)
            began = e.deviceTimeMs;
        if (began < 0) continue;
        if (e.kind != "probe.warp" && e.kind != "process.start" && e.kind != "process.end" &&
            e.kind != "notification.fire")
            continue;
        // Clock times differ between runs that began apart; the time since the
        // story began is compared instead.
        StoryLine line{e.kind,
                       std::regex_replace(std::regex_replace(e.text, pid, "pid"), when, "at"),
                       double(e.deviceTimeMs - began) / 1000};
        std::smatch m;
        if (std::regex_search(line.text, m, seen)) {
            line.seenSeconds = std::atof(m[1].str().c_str());
            line.text = m.prefix().str() + m.suffix().str();
        }
        story.push_back(line);
    }
    return story;
}

// Runs the probe's story on a new device from kStart, warped or at `rate`,
// until the device time is 100 minutes on, and returns its lines.
std::vector<StoryLine> RunStory(bool warp, double rate = 1) {
    TestDevice device;
    device.StartHost();
    device.Install("warp_probe", "\\Windows\\warp_probe.exe");
    std::string out;
    EXPECT_EQ(device.Emuctl({"time", "set", kStart}, &out), 0) << out;
    if (!warp) {
        EXPECT_EQ(device.Emuctl({"time", "rate", std::to_string(int(rate))}, &out), 0) << out;
    }
    EXPECT_EQ(device.Emuctl({"run", "\\Windows\\warp_probe.exe", "story"}, &out), 0) << out;
    if (warp) {
        EXPECT_EQ(device.Emuctl({"time", "warp", "--for", "100m"}, &out, 60), 0) << out;
        EXPECT_NE(out.find("reached the target"), std::string::npos) << out;
    } else {
        EXPECT_TRUE(device.WaitForLog("probe.warp", "ran again", 60));
        EXPECT_TRUE(device.WaitForLog("process.end", "warp_probe.exe exit code 0", 10));
    }
    return StoryOf(device.Log());
}

TEST(TimeWarpTest, AProgramSeesTheSameTimesAndOrderWarpedAsAtAFastRate) {
#if defined(__SANITIZE_ADDRESS__)
    // The comparison runs the device's clock at a high rate; a sanitized build
    // runs its programs several times slower, so the fast run falls behind its
    // own clock and the comparison says nothing. The release build runs it.
    GTEST_SKIP() << "needs a release build to keep up with an accelerated clock";
#endif
    std::vector<StoryLine> warped = RunStory(true);
    std::vector<StoryLine> fast = RunStory(false, 500);

    // Warped, every wait ends exactly when it is due: the work between costs
    // real milliseconds only.
    struct Expected {
        const char* text;
        double seconds;
    } expected[] = {
        {"timer7 1", 420},   {"sleeper 1", 750},       {"timer7 2", 840},  {"timer7 3", 1260},
        {"slept 90s", 1350}, {"sleeper 2", 1500},      {"timer7 4", 1680}, {"timer30 1", 1800},
        {"timer7 5", 2100},  {"sleeper 3", 2250},      {"timer7 6", 2520}, {"timer7 7", 2940},
        {"timer7 8", 3360},  {"timer30 2", 3600},      {"timer7 9", 3780}, {"timer7 10", 4200},
        {"timer7 11", 4620}, {"sleeper joined", 4620},
    };
    std::vector<StoryLine> probe;
    for (const StoryLine& l : warped)
        if (l.kind == "probe.warp" && l.text.find("story begins") == std::string::npos &&
            l.text.find("again") == std::string::npos)
            probe.push_back(l);
    ASSERT_GE(probe.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(probe[i].text.substr(0, probe[i].text.find(" (")), expected[i].text) << i;
        EXPECT_NEAR(probe[i].seenSeconds, expected[i].seconds, 0.5) << expected[i].text;
        EXPECT_NEAR(probe[i].atSeconds, expected[i].seconds, 0.5) << expected[i].text;
    }
    int again = -1;
    for (size_t i = 0; i < warped.size(); ++i)
        if (warped[i].kind == "probe.warp" && warped[i].text.rfind("ran again (", 0) == 0)
            again = int(i);
    ASSERT_GE(again, 0);
    EXPECT_NEAR(warped[size_t(again)].atSeconds, 5400, 0.5);

    // The same lines in the same order at a fast rate, each within what the
    // real milliseconds of the work come to at that rate.
    ASSERT_EQ(warped.size(), fast.size());
    for (size_t i = 0; i < warped.size(); ++i) {
        EXPECT_EQ(warped[i].kind, fast[i].kind) << i;
        EXPECT_EQ(warped[i].text, fast[i].text) << i;
        EXPECT_NEAR(warped[i].atSeconds, fast[i].atSeconds, 60) << warped[i].text;
        EXPECT_NEAR(warped[i].seenSeconds, fast[i].seenSeconds, 60) << warped[i].text;
    }
}

class TimeWarpDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        device.Install("warp_probe", "\\Windows\\warp_probe.exe");
    }
    TestDevice device;
};

TEST_F(TimeWarpDeviceTest, ANotificationHoursAheadFiresAtItsTimeAndTheWarpEndsAtItsTarget) {
    std::int64_t due = 0;
    ASSERT_NE(
        SetPeriod(u"\\Windows\\warp_probe.exe", u"again", DeviceLocalIn(3 * 3600 * 1000, &due)),
        nullptr);
    std::string out;
    ASSERT_EQ(device.Emuctl({"time", "warp", "--for", "4h"}, &out, 30), 0) << out;
    EXPECT_NE(out.find("reached the target"), std::string::npos) << out;
    auto log = device.Log();
    int fire = FindLog(log, "notification.fire", "warp_probe.exe");
    ASSERT_GE(fire, 0);
    EXPECT_EQ(log[size_t(fire)].deviceTimeMs, due);
    int said = FindLog(log, "probe.warp", "ran again");
    ASSERT_GT(said, fire);
    int ended = FindLog(log, "time.warp", "ended at");
    ASSERT_GT(ended, said);
    // The warp ends exactly at its target: four hours from when it began.
    int began = FindLog(log, "time.warp", "to ");
    ASSERT_GE(began, 0);
    EXPECT_NEAR(double(log[size_t(ended)].deviceTimeMs - log[size_t(began)].deviceTimeMs),
                4.0 * 3600 * 1000, 1000);
}

// A warp held up by a program that works without a pause, ended by the user.
TEST_F(TimeWarpDeviceTest, AKeyATapOrStopEndsAWarpUnderWay) {
    struct Case {
        std::vector<std::string> command;
        const char* reason;
    } cases[] = {
        {{"key", "down"}, "stopped by a key"},
        {{"tap", "10", "10"}, "stopped by a tap"},
        {{"time", "warp", "--stop"}, "stopped by pid"},
    };
    std::string out;
    ASSERT_EQ(device.Emuctl({"run", "\\Windows\\warp_probe.exe", "spin"}, &out), 0) << out;
    for (const Case& c : cases) {
        size_t before = device.Log().size();
        auto warp = std::async(std::launch::async, [&] {
            std::string text;
            int code =
                device.Emuctl({"time", "warp", "--for", "7d", "--busy-limit", "60"}, &text, 90);
            return std::make_pair(code, text);
        });
        ASSERT_TRUE(hw::test::WaitUntil([&] {
            auto log = device.Log();
            for (size_t i = before; i < log.size(); ++i)
                if (log[i].kind == "time.warp" && log[i].text.rfind("to ", 0) == 0) return true;
            return false;
        })) << c.reason;
        EXPECT_EQ(device.Emuctl(c.command, &out), 0) << out;
        auto [code, text] = warp.get();
        EXPECT_EQ(code, 0) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
}

TEST_F(TimeWarpDeviceTest, AProgramThatNeverStopsWorkingMakesTheWarpGiveUpAndIsNamed) {
    std::string out;
    ASSERT_EQ(device.Emuctl({"run", "\\Windows\\warp_probe.exe", "spin"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("probe.warp", "spinning"));
    std::int64_t before = platform::ReadDeviceClock().deviceNs;
    int code = device.Emuctl({"time", "warp", "--for", "1d", "--busy-limit", "1"}, &out, 30);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find("gave up"), std::string::npos) << out;
    EXPECT_NE(out.find("warp_probe.exe"), std::string::npos) << out;
    EXPECT_NE(out.find("stayed busy for 1.0 s"), std::string::npos) << out;
    // The clock never jumped: it ran at its rate while the program worked.
    EXPECT_LT(platform::ReadDeviceClock().deviceNs - before, 60'000'000'000LL);
}

TEST_F(TimeWarpDeviceTest, WarpRefusesATargetThatIsNotAheadAndNeedsOneWay) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"time", "warp", "--until", "2001-01-01 00:00"}, "the target is not ahead"},
        {{"time", "warp"}, "expected one of --until TIME, --for SPAN or --stop"},
        {{"time", "warp", "--for", "7d", "--stop"}, "expected one of"},
        {{"time", "warp", "--for", "7x"}, "expected a span such as 90m"},
        {{"time", "warp", "--stop"}, "no warp under way"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(device.Emuctl(c.args, &out), 1) << out;
        EXPECT_NE(out.find(c.error), std::string::npos) << out;
    }
}

// A thread waiting for another thread of its program, with or without a
// timeout, is idle while that one sleeps: the clock jumps to the sleeper's
// wake-up or to the waiter's timeout, whichever comes first.
TEST_F(TimeWarpDeviceTest, AThreadWaitingForASleepingThreadLetsTheClockJump) {
    std::string out;
    ASSERT_EQ(device.Emuctl({"run", "\\Windows\\warp_probe.exe", "join"}, &out), 0) << out;
    ASSERT_TRUE(device.WaitForLog("probe.warp", "joining"));
    // Counted busy, the waiter would hold the clock to its rate for ten device
    // minutes and the warp would give up after three seconds.
    ASSERT_EQ(device.Emuctl({"time", "warp", "--for", "60m", "--busy-limit", "3"}, &out, 30), 0)
        << out;
    EXPECT_NE(out.find("reached the target"), std::string::npos) << out;
    struct Expected {
        const char* text;
        double seconds;
    } expected[] = {
        {"slept 1", 600},         {"slept 2", 1200},    {"joined", 1200},
        {"wait timed out", 1500}, {"slept long", 3000}, {"joined long", 3000},
    };
    std::vector<std::pair<std::string, double>> seen;
    for (const auto& e : device.Log()) {
        size_t plus = e.text.rfind(" +");
        if (e.kind == "probe.warp" && e.text != "joining" && plus != std::string::npos &&
            e.text.rfind("joining", 0) != 0)
            seen.emplace_back(e.text.substr(0, plus), std::atof(e.text.c_str() + plus + 2));
    }
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].text) << i;
        EXPECT_NEAR(seen[i].second, expected[i].seconds, 1) << expected[i].text;
    }
}

}  // namespace

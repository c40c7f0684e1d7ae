// Hushwarden's schedule warped equals the same hours run at an accelerated
// clock: two devices with the installed program and one schedule (an alarm, a
// radio behind its countdown, flight mode, an hourly announcement, a screening
// window, silent hours) run the same three hours, one warped and one at rate
// 500, and their event logs list the same events in the same order with the
// same text, each at about the same device time.
#include <regex>

#include "client/host_call.h"
#include "program_fixture.h"

namespace {

using hw::test::BinDir;
using hw::test::ScheduleTask;
using hw::test::Task;
using hw::test::TestDevice;
using Entry = hw::host::EventLog::Entry;

const char* kStart = "2027-01-04 06:55";
const char* kEnd = "2027-01-04 09:55";
constexpr std::int64_t kSpanMs = 3 * 3600 * 1000;
constexpr int kRate = 500;

std::vector<ScheduleTask> Schedule() {
    ScheduleTask alarm = Task(0, 10, 7, 0);
    alarm.text2 = "Wake up";
    ScheduleTask hourly = Task(2, 9, 7, 0, 9, 30);
    hourly.text2 = "350";
    ScheduleTask screening = Task(4, 14, 9, 0, 9, 20);
    screening.extra = 3;                           // every caller
    return {alarm,     Task(1, 12, 7, 10, 7, 40),  // Bluetooth, after its countdown
            hourly,    Task(3, 1, 8, 15, 8, 30),   // flight mode
            screening, Task(5, 4, 9, 35, 9, 45)};  // silent
}

// One entry as the two runs compare it: what the device did, without the ids
// of processes, and when.
struct Line {
    std::string kind, text;
    std::int64_t atMs = 0;
};

// What the program and the device did for the schedule: the host's own
// bookkeeping of its clock and connections differs between the runs.
bool Compared(const Entry& e) {
    static const char* const skipped[] = {"time.", "client.", "device.", "emuctl."};
    for (const char* prefix : skipped)
        if (e.kind.rfind(prefix, 0) == 0) return false;
    return true;
}

class ScheduleRun {
public:
    ScheduleRun() : device_(hw::test::WithoutSimPinConfig(), hw::test::SystemUi::On) {}

    // Runs the schedule from kStart to kEnd, warped or at kRate, and returns
    // what it logged from the program's start on.
    std::vector<Line> Run(bool warp) {
        device_.StartHost();
        Emuctl({"install", "--build", BinDir().parent_path().string(),
                std::string(HW_FIXTURE_DIR) + "/../../package/hushwarden.pkg"});
        hw::test::WriteScheduleFile(
            device_.Layout().Root() / "My Documents" / "Hushwarden" / "Test.set", Schedule());
        Emuctl(
            {"reg", "set", "HKCU\\Software\\Tallowmere\\Hushwarden", "Schedule", "sz", "Test.set"});
        Emuctl({"radio", "bluetooth", "off"});
        EXPECT_TRUE(device_.WaitForLog("radio.state", "Bluetooth off"));
        Emuctl({"time", "set", kStart});
        auto log = device_.Log();
        size_t from = log.size();
        std::int64_t endMs = log.back().deviceTimeMs + kSpanMs;
        Emuctl({"run", "\\Program Files\\Hushwarden\\Hushwarden.exe"});
        EXPECT_TRUE(hw::test::WaitUntil([] {
            HWND main = FindWindowW(u"Hushwarden", nullptr);
            return main && IsWindowVisible(main);
        })) << "the main window did not appear";
        if (warp) {
            std::string out = Emuctl({"time", "warp", "--until", kEnd}, 120);
            EXPECT_NE(out.find("reached the target"), std::string::npos) << out;
        } else {
            Emuctl({"time", "rate", std::to_string(kRate)});
            // Three times the real time the span takes at the rate.
            EXPECT_TRUE(hw::test::WaitUntil(
                [&] {
                    auto status = platform::CallHost(hw::proto::HostStatus{});
                    return status && status->deviceTimeMs >= endMs;
                },
                3.0 * kSpanMs / 1000 / kRate));
            Emuctl({"time", "rate", "1"});
        }
        return Lines(from, endMs);
    }

    std::string Emuctl(const std::vector<std::string>& args, int limitSeconds = 30) {
        std::string out;
        EXPECT_EQ(device_.Emuctl(args, &out, limitSeconds), 0) << out;
        return out;
    }

private:
    std::vector<Line> Lines(size_t from, std::int64_t endMs) {
        static const std::regex pid("pid [0-9]+");
        std::vector<Line> lines;
        auto log = device_.Log();
        for (size_t i = from; i < log.size() && log[i].deviceTimeMs < endMs; ++i)
            if (Compared(log[i]))
                lines.push_back({log[i].kind, std::regex_replace(log[i].text, pid, "pid"),
                                 log[i].deviceTimeMs});
        return lines;
    }

    TestDevice device_;
};

// Prints the two logs side by side from `from` on, for a failure.
std::string Side(const std::vector<Line>& a, const std::vector<Line>& b, size_t from) {
    std::string text;
    for (size_t i = from; i < std::max(a.size(), b.size()) && i < from + 12; ++i) {
        text += "  " + std::to_string(i) +
                " warped: " + (i < a.size() ? a[i].kind + " " + a[i].text : "(none)") + "\n";
        text += "  " + std::to_string(i) +
                " fast:   " + (i < b.size() ? b[i].kind + " " + b[i].text : "(none)") + "\n";
    }
    return text;
}

TEST(WarpSchedule, TheProgramsHoursWarpedLogTheSameEventsAsAtAnAcceleratedClock) {
#if defined(__SANITIZE_ADDRESS__)
    // The comparison runs the device's clock at a high rate; a sanitized build
    // runs its programs several times slower, so the fast run falls behind its
    // own clock and the comparison says nothing. The release build runs it.
    GTEST_SKIP() << "needs a release build to keep up with an accelerated clock";
#endif
    std::vector<Line> warped = ScheduleRun().Run(true);
    std::vector<Line> fast = ScheduleRun().Run(false);
    // The schedule did what it says, warped: the alarm, the radios, the
    // announcements and the silent hours are all there.
    struct Expected {
        const char* kind;
        const char* text;
    } expected[] = {
        {"alarm.box", "Wake up"},
        {"radio.state", "Bluetooth on"},
        {"radio.state", "Bluetooth off"},
        {"radio.state", "Phone off"},
        {"radio.state", "Phone on"},
        {"sound.play", "\\Program Files\\Hushwarden\\Sound\\"},
        {"sound.mode", ""},
    };
    for (const Expected& e : expected) {
        bool found = false;
        for (const Line& l : warped)
            found = found || (l.kind == e.kind && l.text.find(e.text) != std::string::npos);
        EXPECT_TRUE(found) << e.kind << " " << e.text;
    }
    // Event for event the same, each within what the real milliseconds of the
    // work come to at the fast run's rate.
    size_t n = std::min(warped.size(), fast.size());
    for (size_t i = 0; i < n; ++i) {
        if (warped[i].kind != fast[i].kind || warped[i].text != fast[i].text) {
            ADD_FAILURE() << "the logs part at entry " << i << "\n" << Side(warped, fast, i);
            break;
        }
        EXPECT_NEAR(double(warped[i].atMs - warped[0].atMs), double(fast[i].atMs - fast[0].atMs),
                    30000)
            << i << " " << warped[i].kind << " " << warped[i].text;
    }
    EXPECT_EQ(warped.size(), fast.size()) << Side(warped, fast, n > 3 ? n - 3 : 0);
}

}  // namespace

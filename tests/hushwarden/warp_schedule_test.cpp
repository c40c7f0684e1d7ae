// Hushwarden's schedule warped equals the same hours run at an accelerated
// clock: two devices with the installed program and one schedule (an alarm, a
// radio behind its countdown, flight mode, an hourly announcement, a screening
// window, silent hours) run the same three hours, one warped and one at rate
// 250, and their event logs list the same events in the same order with the
// same text, each at about the same device time.
#include <cmath>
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
constexpr int kRate = 250;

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
    // The device times the text names ("at 2027-01-04 07:00:08.121"), in
    // seconds: a time the program took from its clock when it acted (an alarm
    // set for now) differs by what its work took at the fast run's rate.
    std::vector<double> named;
};

// Takes the device times out of `text` into `named`, leaving "at T".
std::string WithoutTimes(const std::string& text, std::vector<double>& named) {
    static const std::regex when(
        "at ([0-9]{4})-([0-9]{2})-([0-9]{2}) ([0-9]{2}):([0-9]{2}):([0-9.]+)");
    std::string rest = text, out;
    std::smatch m;
    while (std::regex_search(rest, m, when)) {
        named.push_back(std::stod(m[3].str()) * 86400 + std::stod(m[4].str()) * 3600 +
                        std::stod(m[5].str()) * 60 + std::stod(m[6].str()));
        out += m.prefix().str() + "at T";
        rest = m.suffix().str();
    }
    return out + rest;
}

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
            if (Compared(log[i])) {
                Line line{log[i].kind, "", log[i].deviceTimeMs, {}};
                line.text = WithoutTimes(std::regex_replace(log[i].text, pid, "pid"), line.named);
                lines.push_back(line);
            }
        return lines;
    }

    TestDevice device_;
};

// Prints the two logs side by side from `from` on, for a failure.
std::string Side(const std::vector<Line>& a, const std::vector<Line>& b, size_t from) {
    auto show = [](const std::vector<Line>& lines, size_t i) {
        if (i >= lines.size()) return std::string("(none)");
        return std::to_string((lines[i].atMs - lines[0].atMs) / 1000) + " s " + lines[i].kind +
               " " + lines[i].text;
    };
    std::string text;
    for (size_t i = from; i < std::max(a.size(), b.size()) && i < from + 12; ++i) {
        text += "  " + std::to_string(i) + " warped: " + show(a, i) + "\n";
        text += "  " + std::to_string(i) + " fast:   " + show(b, i) + "\n";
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
    // Event for event the same: each warped entry has its fast twin, the same
    // text at the same time within what the real milliseconds of the work come
    // to at the fast run's rate on a loaded machine (240 ms are a device
    // minute). Entries further
    // apart than that keep their order, as each twin must be found near its
    // time; closer ones (a launcher that ends while the program it woke acts)
    // may come either way round, as they may at any rate.
    constexpr double kToleranceMs = 60000;
    std::vector<bool> taken(fast.size(), false);
    for (size_t i = 0; i < warped.size(); ++i) {
        const Line& w = warped[i];
        double at = double(w.atMs - warped[0].atMs);
        size_t twin = fast.size();
        for (size_t k = 0; k < fast.size() && twin == fast.size(); ++k) {
            const Line& f = fast[k];
            bool near = std::abs(double(f.atMs - fast[0].atMs) - at) <= kToleranceMs &&
                        f.named.size() == w.named.size();
            for (size_t t = 0; near && t < w.named.size(); ++t)
                near = std::abs(f.named[t] - w.named[t]) * 1000 <= kToleranceMs;
            if (!taken[k] && near && f.kind == w.kind && f.text == w.text) twin = k;
        }
        if (twin == fast.size()) {
            ADD_FAILURE() << "no twin in the fast run for entry " << i << "\n"
                          << Side(warped, fast, i > 3 ? i - 3 : 0);
            break;
        }
        taken[twin] = true;
    }
    EXPECT_EQ(warped.size(), fast.size()) << Side(warped, fast, 0);
}

}  // namespace

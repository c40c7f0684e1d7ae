// What a schedule preview costs: `emuctl preview --days 7` of the 23-task
// schedule on a device with the installed program, its scratch device warped
// through the week, set beside the baseline measured in the same run: the
// preview of one day of the same schedule with the scratch device's clock at
// rate 2000, as previews ran before the warp (a week took seven times that).
// Both previews must list the same changes for their common day.
//
//   preview_bench [DAYS]      (7 when not given; the goal is for 7)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "program_device.h"

namespace {

constexpr const char* kBaselineRate = "2000";

struct Run {
    double seconds = 0;
    std::string timeline;
};

Run Preview(hw::bench::ProgramDevice& device, const std::vector<std::string>& args) {
    std::vector<std::string> command{"preview"};
    command.insert(command.end(), args.begin(), args.end());
    auto begin = std::chrono::steady_clock::now();
    Run run;
    run.timeline = device.Emuctl(command);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return run;
}

// One change of a timeline's first day: its second of the day and its text.
struct Change {
    int second = 0;
    std::string text;
};

// The timeline's changes on its first day: what two previews of the same
// schedule share, each at about the same time.
std::vector<Change> FirstDay(const std::string& timeline) {
    std::vector<Change> changes;
    std::istringstream in(timeline);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("2026-12-14 ", 0) != 0 || line.size() < 20) continue;
        int h = std::atoi(line.c_str() + 11), m = std::atoi(line.c_str() + 14),
            sec = std::atoi(line.c_str() + 17);
        // Process ids differ between the scratch devices.
        static const std::regex pid("pid [0-9]+");
        changes.push_back(
            {h * 3600 + m * 60 + sec, std::regex_replace(line.substr(19), pid, "pid")});
    }
    return changes;
}

}  // namespace

int main(int argc, char** argv) {
    int days = argc > 1 ? std::atoi(argv[1]) : 7;
    if (days < 1 || days > 31) {
        std::fprintf(stderr, "usage: %s [DAYS]\n", argv[0]);
        return 1;
    }
    hw::bench::ProgramDevice device;
    device.WriteSchedule(hw::bench::WeekSchedule());
    device.SetTime("2026-12-14 00:00:00");
    PROCESS_INFORMATION info = device.StartProgram();
    if (!device.WaitForMainWindow(10)) hw::bench::Fail("the main window was not shown");

    Run warped = Preview(device, {"--days", std::to_string(days)});
    Run baseline = Preview(device, {"--days", "1", "--rate", kBaselineRate});
    std::vector<Change> warpedDay = FirstDay(warped.timeline),
                        baselineDay = FirstDay(baseline.timeline);
    if (warpedDay.empty()) hw::bench::Fail("the warped preview showed nothing on its first day");
    // At rate 2000 a real millisecond of work is two device seconds: the
    // accelerated run's changes come later than the warped ones, and a
    // repetition, timed from the run before it, later still.
    constexpr int kToleranceSeconds = 600;
    for (size_t i = 0; i < std::max(warpedDay.size(), baselineDay.size()); ++i) {
        Change w = i < warpedDay.size() ? warpedDay[i] : Change{-1, "(none)"};
        Change r = i < baselineDay.size() ? baselineDay[i] : Change{-1, "(none)"};
        if (w.text != r.text || std::abs(w.second - r.second) > kToleranceSeconds)
            hw::bench::Fail("the previews differ on their first day at change " +
                            std::to_string(i) + ":\n  warped:  " + std::to_string(w.second) +
                            " s " + w.text + "\n  at rate " + kBaselineRate + ": " +
                            std::to_string(r.second) + " s " + r.text);
    }
    std::printf(
        "\nA preview of %d days of the 23-task schedule, warped: %.2f s real (goal <= 10 s "
        "for 7 days)\n",
        days, warped.seconds);
    std::printf(
        "  baseline: the preview of one day at rate %s, %.2f s (seven days: %.0f s); "
        "ratio %.1f\n",
        kBaselineRate, baseline.seconds, baseline.seconds * 7,
        baseline.seconds * days / warped.seconds);
    std::printf("  the first day's %zu changes are the same in both\n", warpedDay.size());
    hw::bench::Result("preview_warped_s", warped.seconds, "s");
    hw::bench::Result("preview_baseline_day_at_2000_s", baseline.seconds, "s");
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return 0;
}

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
#include <cstdio>
#include <cstdlib>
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

// The timeline's changes on its first day, to the minute (the seconds of a
// change that follows a task's start depend on how fast the device ran):
// what two previews of the same schedule share.
std::vector<std::string> FirstDay(const std::string& timeline) {
    std::vector<std::string> lines;
    std::istringstream in(timeline);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("2026-12-14 ", 0) == 0 && line.size() > 19)
            lines.push_back(line.substr(0, 16) + line.substr(19));
    return lines;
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
    std::vector<std::string> warpedDay = FirstDay(warped.timeline),
                             baselineDay = FirstDay(baseline.timeline);
    if (warpedDay.empty()) hw::bench::Fail("the warped preview showed nothing on its first day");
    for (size_t i = 0; i < std::max(warpedDay.size(), baselineDay.size()); ++i) {
        std::string a = i < warpedDay.size() ? warpedDay[i] : "(none)";
        std::string b = i < baselineDay.size() ? baselineDay[i] : "(none)";
        if (a != b)
            hw::bench::Fail("the previews differ on their first day:\n  warped:  " + a +
                            "\n  at rate " + kBaselineRate + ": " + b);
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

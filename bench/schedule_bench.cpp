// Loading and saving a full schedule (23 tasks with texts) through the Dialogs
// library's schedule file code on a device: open, read or write every line,
// close. Google Benchmark reports each repetition's mean; besides, every single
// call is timed and the median over all of them is the figure for the goal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_device.h"
#include "bench_stats.h"
#include "library_state.h"
#include "schedule_file.h"
#include "windows.h"

namespace {

using Clock = std::chrono::steady_clock;

std::map<std::string, std::vector<double>> g_samples;  // milliseconds

// 23 tasks, a mix of kinds, most of them with texts of a realistic length.
void FillFullSchedule(TaskTable& table) {
    const LONG kinds[] = {1, 2, 4, 5, 9, 10, 11, 12, 13, 14};
    for (int slot = 0; slot < kUserTaskSlots; ++slot) {
        TaskRecord& r = table.slots[slot];
        r.kind = kinds[slot % 10];
        r.endKind = 3;
        r.startTime = WORD((slot % 24) << 8 | (slot * 7 % 60));
        r.endHour = WORD((slot + 2) % 24);
        r.endMinute = 30;
        r.flags = 0x02;
        r.weekdays = 0x3E;
        r.extra = r.kind == 14 ? 0x10002 : 0;
        ReplaceTaskText(&r.text1, CopyTaskText(u"+4930123456,+4989765432,+4940111222"));
        ReplaceTaskText(&r.text2, CopyTaskText(u"I am in a meeting and will call you back."));
    }
}

double Millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_SaveSchedule(benchmark::State& state) {
    std::vector<double> run;
    for (auto _ : state) {
        auto begin = Clock::now();
        SaveScheduleFile(nullptr);
        run.push_back(Millis(Clock::now() - begin));
    }
    state.counters["call_median_ms"] = hw::bench::Median(run);
    auto& all = g_samples["save"];
    all.insert(all.end(), run.begin(), run.end());
}

void BM_LoadSchedule(benchmark::State& state) {
    TaskTable table;
    memset(&table, 0, sizeof table);
    std::vector<double> run;
    for (auto _ : state) {
        auto begin = Clock::now();
        LoadScheduleFile(nullptr, table, activeScheduleName);
        run.push_back(Millis(Clock::now() - begin));
    }
    if (table.slots[22].kind == TaskKindEmpty) state.SkipWithError("the schedule did not load");
    ResetTaskTable(table);
    state.counters["call_median_ms"] = hw::bench::Median(run);
    auto& all = g_samples["load"];
    all.insert(all.end(), run.begin(), run.end());
}

BENCHMARK(BM_SaveSchedule)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadSchedule)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    hw::bench::BenchDevice device;
    device.StartHost();
    std::filesystem::create_directories(device.Layout().Root() / "My Documents" / "Hushwarden");
    FillFullSchedule(liveTable);
    activeScheduleName = CopyTaskText(u"bench.set");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nSingle calls over all repetitions (23 tasks):\n");
    for (const auto& [name, samples] : g_samples) {
        std::printf("  %-4s %zu calls: median %.3f ms, p90 %.3f ms, max %.3f ms\n", name.c_str(),
                    samples.size(), hw::bench::Median(samples), hw::bench::Quantile(samples, 0.9),
                    hw::bench::Max(samples));
        hw::bench::Result(("schedule_" + name + "_median_ms").c_str(), hw::bench::Median(samples),
                          "ms");
    }
    return 0;
}

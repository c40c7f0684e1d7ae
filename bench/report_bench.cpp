// The time announcer's rule evaluation: the whole shipped rule file for one
// time, from the first rule's condition to the last sound's path, with the
// sounds themselves left out (a sink that only counts them). Goal: <= 20 us.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "announce.h"
#include "bench_stats.h"

namespace {

Rule* g_rules = nullptr;

Rule* LoadShippedRules() {
    std::ifstream file(HW_REPORT_RULES);
    if (!file) {
        std::fprintf(stderr, "report_bench: cannot read %s\n", HW_REPORT_RULES);
        return nullptr;
    }
    RuleListBuilder builder;
    BeginRules(&builder);
    std::string line;
    while (std::getline(file, line)) {
        std::u16string wide(line.begin(), line.end());
        AddRuleLine(&builder, (wide + u"\n").c_str());
    }
    return EndRules(&builder);
}

struct Counter {
    int sounds = 0;
};

// One announcement of hour:minute on demand (options 2, or 3 for the 12-hour
// clock), all platform calls replaced by counting.
int Evaluate(int hour, int minute, bool twelveHour) {
    static const WCHAR kBase[] = u"\\Program Files\\Hushwarden";
    ReportSettings settings{kBase, u"", g_rules};
    Counter counter;
    ReportActions actions{&counter,
                          [](void* c, const WCHAR* path) {
                              benchmark::DoNotOptimize(path);
                              static_cast<Counter*>(c)->sounds++;
                          },
                          [](void*, DWORD) {}, [](void*) {}};
    WCHAR path[kReportPathChars];
    RunTimeReport(&settings, twelveHour ? 3 : 2, hour, minute, path, &actions);
    return counter.sounds;
}

// 23:59 on the 24-hour clock reaches the last rule: every condition is evaluated.
void BM_LastRuleTime(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Evaluate(23, 59, false));
}

// Every minute of the day on both clocks, one time per iteration.
void BM_EveryMinute(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        int t = i++ % (2 * 1440);
        benchmark::DoNotOptimize(Evaluate(t % 1440 / 60, t % 60, t >= 1440));
    }
}

BENCHMARK(BM_LastRuleTime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EveryMinute)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    g_rules = LoadShippedRules();
    if (!g_rules) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Each time of the day timed on its own, batched so that the clock's own
    // cost does not count: the median and the worst of the per-time means.
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 200;
    std::vector<double> perTime;
    for (int twelve = 0; twelve < 2; ++twelve) {
        for (int t = 0; t < 1440; ++t) {
            auto begin = Clock::now();
            for (int k = 0; k < kBatch; ++k)
                benchmark::DoNotOptimize(Evaluate(t / 60, t % 60, twelve != 0));
            double us = std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
            perTime.push_back(us / kBatch);
        }
    }
    std::printf(
        "\nThe shipped rule file, one time of the day: median %.2f us, p99 %.2f us, "
        "max %.2f us over %zu times\n",
        hw::bench::Median(perTime), hw::bench::Quantile(perTime, 0.99), hw::bench::Max(perTime),
        perTime.size());
    hw::bench::Result("report_rules_median_us", hw::bench::Median(perTime), "us");
    hw::bench::Result("report_rules_max_us", hw::bench::Max(perTime), "us");
    FreeRules(g_rules);
    return 0;
}

// Registry round trips from a device program's side: each call goes over the
// program's connection to the host and back. Google Benchmark reports the mean
// time per call of each repetition and their median; besides, every single
// call is timed, and the median over all of them is printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_device.h"
#include "bench_stats.h"
#include "windows.h"

namespace {

using Clock = std::chrono::steady_clock;

// Single-call durations in microseconds, by benchmark.
std::map<std::string, std::vector<double>> g_samples;

HKEY OpenBenchKey() {
    HKEY key = nullptr;
    LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Bench", 0, nullptr, 0, 0, nullptr,
                              &key, nullptr);
    if (rc != ERROR_SUCCESS) hw::bench::Fail("RegCreateKeyExW failed: " + std::to_string(rc));
    return key;
}

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void SetRunCounters(benchmark::State& state, const std::vector<double>& run) {
    state.counters["call_median_us"] = hw::bench::Median(run);
    state.counters["call_p90_us"] = hw::bench::Quantile(run, 0.9);
}

void BM_RegSetValueDword(benchmark::State& state) {
    HKEY key = OpenBenchKey();
    std::vector<double> run;
    DWORD value = 0;
    for (auto _ : state) {
        ++value;  // a new value each time, so that every call really writes
        auto begin = Clock::now();
        LONG rc = RegSetValueExW(key, u"Counter", 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&value), sizeof value);
        auto end = Clock::now();
        if (rc != ERROR_SUCCESS) {
            state.SkipWithError("RegSetValueExW failed");
            break;
        }
        run.push_back(Micros(end - begin));
    }
    RegCloseKey(key);
    SetRunCounters(state, run);
    auto& all = g_samples["set"];
    all.insert(all.end(), run.begin(), run.end());
}

void BM_RegQueryValueDword(benchmark::State& state) {
    HKEY key = OpenBenchKey();
    DWORD stored = 7;
    if (RegSetValueExW(key, u"Counter", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored),
                       sizeof stored) != ERROR_SUCCESS)
        hw::bench::Fail("cannot write the value to query");
    std::vector<double> run;
    for (auto _ : state) {
        DWORD type = 0, value = 0, size = sizeof value;
        auto begin = Clock::now();
        LONG rc = RegQueryValueExW(key, u"Counter", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                   &size);
        auto end = Clock::now();
        if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) {
            state.SkipWithError("RegQueryValueExW failed");
            break;
        }
        benchmark::DoNotOptimize(value);
        run.push_back(Micros(end - begin));
    }
    RegCloseKey(key);
    SetRunCounters(state, run);
    auto& all = g_samples["query"];
    all.insert(all.end(), run.begin(), run.end());
}

BENCHMARK(BM_RegSetValueDword)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RegQueryValueDword)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // One device and one host for the whole run.
    hw::bench::BenchDevice device;
    device.StartHost();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nSingle calls over all repetitions:\n");
    for (const auto& [name, samples] : g_samples) {
        std::printf("  %-6s %zu calls: median %.1f us, p90 %.1f us, max %.1f us\n", name.c_str(),
                    samples.size(), hw::bench::Median(samples), hw::bench::Quantile(samples, 0.9),
                    hw::bench::Max(samples));
        hw::bench::Result(("registry_" + name + "_median_ms").c_str(),
                          hw::bench::Median(samples) / 1000, "ms");
    }
    return 0;
}

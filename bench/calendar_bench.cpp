// A calendar scan on a device: the engine's ScanCalendar over 500 appointments,
// 50 of them weekly series with a changed and a deleted occurrence each, read
// through the platform's object model from the host's calendar.ics. Every scan
// is timed; the median is the figure for the goal (<= 20 ms). The first scan,
// which makes the host parse the file, is reported on its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_device.h"
#include "bench_stats.h"
#include "calendar_tags.h"
#include "windows.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<double> g_samples;  // milliseconds
double g_firstScanMs = 0;

std::string Two(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// 450 single appointments spread over March 2026 and 50 weekly series begun in
// January, a quarter of the subjects tagged, as a busy calendar might be.
std::string BusyCalendar() {
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
    const char* tags[] = {"", " #s#", "", " #m#", "", "", " #f#", ""};
    for (int i = 0; i < 450; ++i) {
        std::string day = "202603" + Two(1 + i % 28);
        int hour = 7 + i % 12;
        ics += "BEGIN:VEVENT\r\nUID:single-" + std::to_string(i) + "\r\nSUMMARY:Appointment " +
               std::to_string(i) + tags[i % 8] + "\r\nDTSTART:" + day + "T" + Two(hour) +
               "0000\r\nDTEND:" + day + "T" + Two(hour + 1) + "3000\r\nEND:VEVENT\r\n";
    }
    for (int i = 0; i < 50; ++i) {
        // Mondays in January 2026: the 5th, 12th, 19th and 26th.
        std::string first = "202601" + Two(5 + 7 * (i % 4));
        std::string moved = "202603" + Two(2 + 7 * (i % 4));
        std::string deleted = "202602" + Two(2 + 7 * (i % 4));
        std::string hour = Two(8 + i % 10);
        std::string uid = "series-" + std::to_string(i);
        ics += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:Series " + std::to_string(i) +
               tags[i % 8] + "\r\nDTSTART;TZID=Europe/Berlin:" + first + "T" + hour +
               "0000\r\nDTEND;TZID=Europe/Berlin:" + first + "T" + hour +
               "4500\r\nRRULE:FREQ=WEEKLY\r\nEXDATE;TZID=Europe/Berlin:" + deleted + "T" + hour +
               "0000\r\nEND:VEVENT\r\n";
        ics += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nRECURRENCE-ID;TZID=Europe/Berlin:" + moved +
               "T" + hour + "0000\r\nSUMMARY:Series " + std::to_string(i) +
               " moved #s#\r\nDTSTART;TZID=Europe/Berlin:" + moved + "T" + Two(9 + i % 10) +
               "0000\r\nDTEND;TZID=Europe/Berlin:" + moved + "T" + Two(10 + i % 10) +
               "0000\r\nEND:VEVENT\r\n";
    }
    return ics + "END:VCALENDAR\r\n";
}

double Millis(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_ScanCalendar(benchmark::State& state) {
    std::vector<double> run;
    bool found = false;
    for (auto _ : state) {
        TaskRecord record{};
        record.kind = TaskKindEmpty;
        auto begin = Clock::now();
        found = ScanCalendar(record);
        run.push_back(Millis(Clock::now() - begin));
        ReleaseTaskTexts(record);
    }
    if (!found) state.SkipWithError("the scan found no appointment");
    state.counters["scan_median_ms"] = hw::bench::Median(run);
    g_samples.insert(g_samples.end(), run.begin(), run.end());
}

BENCHMARK(BM_ScanCalendar)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    hw::bench::BenchDevice device;
    std::ofstream(device.Dir() / "calendar.ics", std::ios::binary) << BusyCalendar();
    device.StartHost();
    // A Monday morning, when a series' changed occurrence and a single
    // appointment are both near.
    SYSTEMTIME monday{2026, 3, 1, 9, 8, 20, 0, 0};
    if (!SetLocalTime(&monday)) hw::bench::Fail("cannot set the device clock");

    TaskRecord first{};
    first.kind = TaskKindEmpty;
    auto begin = Clock::now();
    if (!ScanCalendar(first)) hw::bench::Fail("the first scan found no appointment");
    g_firstScanMs = Millis(Clock::now() - begin);
    ReleaseTaskTexts(first);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nFirst scan (the host parses the file): %.3f ms\n", g_firstScanMs);
    std::printf(
        "Scans over all repetitions (500 appointments, 50 recurring): %zu, median %.3f ms, "
        "p90 %.3f ms, max %.3f ms\n",
        g_samples.size(), hw::bench::Median(g_samples), hw::bench::Quantile(g_samples, 0.9),
        hw::bench::Max(g_samples));
    hw::bench::Result("calendar_scan_500_median_ms", hw::bench::Median(g_samples), "ms");
    hw::bench::Result("calendar_first_scan_ms", g_firstScanMs, "ms");
    return 0;
}

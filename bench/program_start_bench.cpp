// Hushwarden's start: from CreateProcessW of the installed Hushwarden.exe (a
// 23-task schedule, a calendar of 60 appointments) until its main window is
// visible, which it becomes only after the window's creation has armed the
// whole schedule. This process watches for the window; the device's event log
// gives a second view of the same start: from the host's "process.start" entry
// to the last registration of the arming (the launcher's run at wake-up).
// Between rounds the program is ended with IDM_EXIT.
//
//   program_start_bench [ROUNDS]      (30 when not given)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_stats.h"
#include "program_device.h"

namespace {

constexpr int kWarmUp = 3;

struct Round {
    double visibleMs = 0;   // CreateProcessW called -> main window seen visible
    double logArmedMs = 0;  // log: process.start -> the last arming registration
    int registrations = 0;  // notification.set entries by the program in this start
};

Round StartOnce(hw::bench::ProgramDevice& device) {
    std::int64_t lastId = 0;
    auto before = device.LogSince(0);
    if (!before.empty()) lastId = before.back().id;

    Round r;
    std::int64_t start = hw::bench::MonotonicNs();
    PROCESS_INFORMATION info = device.StartProgram();
    HWND main = nullptr;
    std::int64_t seen = 0;
    for (;;) {
        if (!main) main = FindWindowW(u"Hushwarden", nullptr);
        if (main && IsWindowVisible(main)) {
            seen = hw::bench::MonotonicNs();
            break;
        }
        if (hw::bench::MonotonicNs() - start > 10'000'000'000LL)
            hw::bench::Fail("the main window was not shown within 10 s");
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0)
            hw::bench::Fail("Hushwarden.exe ended before its window was shown");
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    r.visibleMs = double(seen - start) / 1e6;

    // The log view: the entries of this start.
    std::int64_t started = -1, armed = -1;
    std::string pid = "pid " + std::to_string(info.dwProcessId) + " ";
    for (const auto& e : device.LogSince(lastId)) {
        if (e.kind == "process.start" && e.text.rfind(pid, 0) == 0) started = e.deviceTimeMs;
        if (e.kind == "notification.set" && e.text.find("Hushwarden.exe") != std::string::npos) {
            ++r.registrations;
            if (e.text.find("runs at wake-up") != std::string::npos) armed = e.deviceTimeMs;
        }
    }
    if (started < 0 || armed < 0) hw::bench::Fail("the log does not show this start's arming");
    r.logArmedMs = double(armed - started);
    device.EndProgram(info);
    return r;
}

void Print(const char* what, const std::vector<double>& ms) {
    std::printf("  %-40s median %7.2f ms  p90 %7.2f ms  max %7.2f ms\n", what,
                hw::bench::Median(ms), hw::bench::Quantile(ms, 0.9), hw::bench::Max(ms));
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
    if (rounds <= 0) {
        std::fprintf(stderr, "usage: %s [ROUNDS]\n", argv[0]);
        return 1;
    }
    hw::bench::ProgramDevice device;
    device.ImportCalendar();
    device.WriteSchedule(hw::bench::WeekSchedule());
    // A Wednesday morning 40 minutes before a tagged standup in the calendar.
    device.SetTime("2026-12-16 08:30:00");

    for (int i = 0; i < kWarmUp; ++i) StartOnce(device);
    std::vector<double> visible, logArmed;
    int registrations = 0;
    for (int i = 0; i < rounds; ++i) {
        Round r = StartOnce(device);
        visible.push_back(r.visibleMs);
        logArmed.push_back(r.logArmedMs);
        registrations = r.registrations;
    }
    std::printf(
        "Hushwarden.exe start to armed and shown, %d rounds (after %d not counted), 23 tasks, "
        "%d registrations per start:\n",
        rounds, kWarmUp, registrations);
    Print("CreateProcessW -> main window visible", visible);
    Print("log: process.start -> last arming entry", logArmed);
    hw::bench::Result("program_start_shown_median_ms", hw::bench::Median(visible), "ms");
    hw::bench::Result("program_start_shown_p90_ms", hw::bench::Quantile(visible, 0.9), "ms");
    hw::bench::Result("program_start_log_armed_median_ms", hw::bench::Median(logArmed), "ms");
    return 0;
}

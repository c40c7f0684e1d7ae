// Hushwarden's resident memory: the installed program with the 23-task
// schedule, read from /proc of its Linux process (the host runs each device
// program as one) right after its start and again after a simulated day of
// its schedule at a high clock rate. VmRSS is the figure for the goal; the
// split into anonymous and file-backed pages shows how much of it is the
// program's own and how much the shared libraries it maps.
//
//   program_memory_bench [RATE]      (1000 when not given: a day in 86 s)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench_stats.h"
#include "program_device.h"

namespace {

void Print(const char* when, const hw::bench::MemoryFigures& m) {
    std::printf(
        "  %-24s VmRSS %6.2f MB = RssAnon %5.2f + RssFile %5.2f + RssShmem %5.2f MB; "
        "Pss %5.2f MB, VmHWM %5.2f MB\n",
        when, m.vmRss / 1024.0, m.rssAnon / 1024.0, m.rssFile / 1024.0, m.rssShmem / 1024.0,
        m.pss / 1024.0, m.vmHwm / 1024.0);
}

// The device program's Linux process is the one the host spawned: the pid
// CreateProcessW reports. Make sure it is the program of this device.
void CheckProcess(pid_t pid, const std::filesystem::path& root) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    auto expected = std::filesystem::canonical(root / "Program Files" / "Hushwarden", ec);
    if (exe.parent_path() != expected)
        hw::bench::Fail("pid " + std::to_string(pid) + " runs " + exe.string() +
                        ", not the device's Hushwarden.exe");
}

}  // namespace

int main(int argc, char** argv) {
    double rate = argc > 1 ? std::atof(argv[1]) : 1000;
    if (rate <= 0) {
        std::fprintf(stderr, "usage: %s [RATE]\n", argv[0]);
        return 1;
    }
    hw::bench::ProgramDevice device;
    device.WriteSchedule(hw::bench::WeekSchedule());
    device.SetTime("2026-12-14 00:00:30");
    PROCESS_INFORMATION info = device.StartProgram();
    if (!device.WaitForMainWindow(10)) hw::bench::Fail("the main window was not shown");
    pid_t pid = pid_t(info.dwProcessId);
    CheckProcess(pid, device.Device().Layout().Root());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    hw::bench::MemoryFigures started = hw::bench::ReadMemory(pid);

    // A day of the schedule: its radios, profiles, documents, alarm, hourly
    // announcement triggers and calendar rescans.
    std::int64_t dayEnd = hw::bench::DeviceMs(2026, 12, 15, 0, 1, 0);
    auto realStart = std::chrono::steady_clock::now();
    device.SetRate(rate);
    while (hw::bench::DeviceNowMs() < dayEnd) {
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0)
            hw::bench::Fail("Hushwarden.exe ended during the day");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    device.SetRate(1);
    double realSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    hw::bench::MemoryFigures afterDay = hw::bench::ReadMemory(pid);
    int fired = 0;
    for (const auto& e : device.LogSince(0))
        if (e.kind == "notification.fire" && e.text.find("hushwarden.exe") != std::string::npos)
            ++fired;
    hw::bench::MemoryFigures host = hw::bench::ReadMemory(device.Device().HostPid());
    device.EndProgram(info);

    std::printf("Hushwarden.exe resident memory (Linux pid %d), 23 tasks:\n", int(pid));
    Print("after its start", started);
    Print("after a simulated day", afterDay);
    std::printf("  (the day: rate %g, %.1f s real, %d notifications of the program fired)\n", rate,
                realSeconds, fired);
    Print("(the device host)", host);
    hw::bench::Result("program_rss_start_mb", started.vmRss / 1024.0, "MB");
    hw::bench::Result("program_rss_day_mb", afterDay.vmRss / 1024.0, "MB");
    hw::bench::Result("program_rss_anon_day_mb", afterDay.rssAnon / 1024.0, "MB");
    hw::bench::Result("program_rss_file_day_mb", afterDay.rssFile / 1024.0, "MB");
    return 0;
}

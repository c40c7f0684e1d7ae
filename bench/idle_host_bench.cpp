// What an idle host costs: the CPU time it uses while nothing asks anything of
// it, and its resident memory, fresh and after a load of registry writes.
//
//   idle_host_bench [IDLE_SECONDS]    (5 when not given)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench_device.h"
#include "bench_stats.h"
#include "windows.h"

namespace {

// The writes are spread over ten keys (i % 10), so each key gets 100 values.
constexpr int kWrites = 1000;

// Two CPU figures from different sources: ticks counted as utime + stime, and nanoseconds from the
// scheduler. wakeups is the change in context switches over the idle span.
struct Idle {
    double cpuMs;    // utime + stime
    double schedMs;  // time on a CPU by the scheduler's account
    std::uint64_t wakeups;
};

// Takes one snapshot of the host before the sleep and one after, and returns the differences.
// Ticks become milliseconds through the tick rate: 3 ticks at 100 per second give 30 ms.
Idle MeasureIdle(pid_t host, int seconds) {
    hw::bench::ProcStat before = hw::bench::ReadProcStat(host);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    hw::bench::ProcStat after = hw::bench::ReadProcStat(host);
    return Idle{
        double(after.cpuTicks - before.cpuTicks) * 1000.0 / double(hw::bench::TicksPerSecond()),
        double(after.cpuNs - before.cpuNs) / 1e6, after.contextSwitches - before.contextSwitches};
}

void PrintIdle(const char* when, int seconds, const Idle& idle) {
    std::printf(
        "  %-22s CPU over %d s: %.0f ms (utime+stime), %.3f ms on CPU, %llu context switches\n",
        when, seconds, idle.cpuMs, idle.schedMs, (unsigned long long)idle.wakeups);
}

void PrintMemory(const char* when, const hw::bench::ProcStat& s) {
    std::printf("  %-22s VmRSS %.1f MB (peak %.1f MB)\n", when, double(s.rssKb) / 1024,
                double(s.peakRssKb) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    // A missing or non-numeric argument to atoi gives 0, which the check below turns into the
    // usage message.
    int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: %s [IDLE_SECONDS]\n", argv[0]);
        return 1;
    }
    hw::bench::BenchDevice device;
    device.StartHost();
    pid_t host = device.HostPid();
    std::this_thread::sleep_for(std::chrono::seconds(1));  // let it settle after its start

    Idle fresh = MeasureIdle(host, seconds);
    // Read after the idle span, so the fresh memory figure includes whatever the host did while it
    // idled.
    hw::bench::ProcStat freshStat = hw::bench::ReadProcStat(host);

    // A load: many values over a few keys, numbers and strings.
    hw::bench::ProcStat beforeLoad = hw::bench::ReadProcStat(host);
    auto loadBegin = std::chrono::steady_clock::now();
    for (int i = 0; i < kWrites; ++i) {
        // Key paths run Key0 to Key9. For i = 13 the value goes to Key3 under the name Value13, so
        // each of the 1000 names is written once.
        std::u16string path = u"Software\\Load\\Key" + std::u16string(1, char16_t(u'0' + i % 10));
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, 0, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            hw::bench::Fail("RegCreateKeyExW failed during the load");
        std::string digits = std::to_string(i);
        std::u16string name = u"Value" + std::u16string(digits.begin(), digits.end());
        LONG rc;
        // Odd i writes a DWORD and even i writes a string. The string's size counts its
        // terminator: (length + 1) * 2 bytes.
        if (i % 2) {
            DWORD value = DWORD(i);
            rc = RegSetValueExW(key, name.c_str(), 0, REG_DWORD,
                                reinterpret_cast<const BYTE*>(&value), sizeof value);
        } else {
            std::u16string text = u"some text for value number " + name;
            rc = RegSetValueExW(key, name.c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(text.c_str()),
                                DWORD((text.size() + 1) * sizeof(char16_t)));
        }
        // The key is closed before rc is checked, so it is released on the failure path too.
        RegCloseKey(key);
        if (rc != ERROR_SUCCESS) hw::bench::Fail("RegSetValueExW failed during the load");
    }
    double loadMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadBegin)
            .count();
    hw::bench::ProcStat afterLoad = hw::bench::ReadProcStat(host);
    // CPU the host itself spent serving the writes, counted in ticks like cpuMs; the bench's own
    // CPU is not included.
    double loadCpuMs = double(afterLoad.cpuTicks - beforeLoad.cpuTicks) * 1000.0 /
                       double(hw::bench::TicksPerSecond());

    // Once the load is over the host should be as quiet as before.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Idle later = MeasureIdle(host, seconds);
    hw::bench::ProcStat laterStat = hw::bench::ReadProcStat(host);

    std::printf("Idle host (pid %d):\n", int(host));
    PrintIdle("fresh, idle", seconds, fresh);
    PrintMemory("fresh", freshStat);
    std::printf("  %-22s %d registry writes took %.0f ms, host CPU %.0f ms\n", "load", kWrites,
                loadMs, loadCpuMs);
    PrintMemory("after the writes", afterLoad);
    PrintIdle("after the writes, idle", seconds, later);
    PrintMemory("after idling again", laterStat);

    hw::bench::Result("idle_cpu_ms", fresh.cpuMs, "ms");
    hw::bench::Result("idle_oncpu_ms", fresh.schedMs, "ms");
    hw::bench::Result("idle_wakeups", double(fresh.wakeups), "switches");
    hw::bench::Result("idle_after_load_cpu_ms", later.cpuMs, "ms");
    hw::bench::Result("idle_after_load_wakeups", double(later.wakeups), "switches");
    hw::bench::Result("rss_fresh_mb", double(freshStat.rssKb) / 1024, "MB");
    hw::bench::Result("rss_after_load_mb", double(afterLoad.rssKb) / 1024, "MB");
    // Peak RSS is read last, so it covers the whole run, including the load.
    hw::bench::Result("rss_peak_mb", double(laterStat.peakRssKb) / 1024, "MB");
    return 0;
}

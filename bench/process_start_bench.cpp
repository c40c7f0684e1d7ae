// How long a program takes to start: from just before CreateProcessW until the
// started program's WinMain begins. The probe program writes the monotonic time
// at which its WinMain began into the registry; this side reads it back once the
// probe has ended and takes the difference. Starts run one after another.
//
//   process_start_bench [STARTS]      (200 when not given)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_device.h"
#include "bench_stats.h"
#include "windows.h"

namespace {

constexpr int kWarmUp = 5;

struct Start {
    double toWinMainMs;  // CreateProcessW called -> WinMain began
    double callMs;       // CreateProcessW returned
    double toEndMs;      // the wait for the probe's end returned
};

Start StartProbe(HKEY probeKey) {
    // No stale stamp may be mistaken for this start's.
    RegDeleteValueW(probeKey, u"Stamp");
    std::u16string line = u"stamp";
    PROCESS_INFORMATION info{};
    std::int64_t before = hw::bench::MonotonicNs();
    BOOL started = CreateProcessW(u"probe.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, nullptr, &info);
    std::int64_t returned = hw::bench::MonotonicNs();
    if (!started) hw::bench::Fail("CreateProcessW failed: error " + std::to_string(GetLastError()));
    if (WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0)
        hw::bench::Fail("the probe did not end within 10 seconds");
    std::int64_t ended = hw::bench::MonotonicNs();
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    if (code != 0) hw::bench::Fail("the probe ended with exit code " + std::to_string(code));

    long long stamp = 0;
    DWORD type = 0, size = sizeof stamp;
    LONG rc = RegQueryValueExW(probeKey, u"Stamp", nullptr, &type, reinterpret_cast<BYTE*>(&stamp),
                               &size);
    if (rc != ERROR_SUCCESS || type != REG_BINARY || size != sizeof stamp)
        hw::bench::Fail("the probe left no stamp (error " + std::to_string(rc) + ")");
    if (stamp < before || stamp > ended) hw::bench::Fail("the probe's stamp is outside the start");
    return Start{double(stamp - before) / 1e6, double(returned - before) / 1e6,
                 double(ended - before) / 1e6};
}

void Print(const char* what, const std::vector<double>& ms) {
    std::printf("  %-28s median %7.3f ms  p90 %7.3f ms  max %7.3f ms\n", what,
                hw::bench::Median(ms), hw::bench::Quantile(ms, 0.9), hw::bench::Max(ms));
}

}  // namespace

int main(int argc, char** argv) {
    int starts = argc > 1 ? std::atoi(argv[1]) : 200;
    if (starts <= 0) {
        std::fprintf(stderr, "usage: %s [STARTS]\n", argv[0]);
        return 1;
    }
    hw::bench::BenchDevice device;
    device.StartHost();
    device.Install("probe", "\\Windows\\probe.exe");

    HKEY probeKey = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Probe", 0, nullptr, 0, 0, nullptr, &probeKey,
                        nullptr) != ERROR_SUCCESS)
        hw::bench::Fail("cannot open HKCU\\Probe");

    // The first starts load the program and its libraries into the page cache.
    for (int i = 0; i < kWarmUp; ++i) StartProbe(probeKey);

    std::string probeFile = (device.Layout().Root() / "Windows" / "probe.exe").string();
    for (int i = 0; i < kWarmUp; ++i) hw::bench::BareSpawnToMainMs(probeFile);

    std::vector<double> toWinMain, call, toEnd, bare;
    hw::bench::ProcStat hostBefore = hw::bench::ReadProcStat(device.HostPid());
    for (int i = 0; i < starts; ++i) {
        Start s = StartProbe(probeKey);
        toWinMain.push_back(s.toWinMainMs);
        call.push_back(s.callMs);
        toEnd.push_back(s.toEndMs);
        bare.push_back(hw::bench::BareSpawnToMainMs(probeFile));
    }
    hw::bench::ProcStat hostAfter = hw::bench::ReadProcStat(device.HostPid());
    RegCloseKey(probeKey);
    // The host's share of each start: the request, the spawn, the reaping, the
    // log entries and the probe's own registry calls.
    double hostMsPerStart = double(hostAfter.cpuNs - hostBefore.cpuNs) / 1e6 / starts;

    std::printf("Process start, %d starts of the probe (after %d not counted):\n", starts, kWarmUp);
    Print("CreateProcessW -> WinMain", toWinMain);
    Print("CreateProcessW returned", call);
    Print("probe ended (wait returned)", toEnd);
    Print("baseline: posix_spawn -> main", bare);
    std::printf("  to WinMain / baseline        %7.2f\n",
                hw::bench::Median(toWinMain) / hw::bench::Median(bare));
    std::printf("  host CPU per start           %7.3f ms\n", hostMsPerStart);
    hw::bench::Result("process_start_median_ms", hw::bench::Median(toWinMain), "ms");
    hw::bench::Result("process_start_p90_ms", hw::bench::Quantile(toWinMain, 0.9), "ms");
    hw::bench::Result("process_start_max_ms", hw::bench::Max(toWinMain), "ms");
    hw::bench::Result("process_start_host_cpu_ms", hostMsPerStart, "ms");
    hw::bench::Result("process_start_bare_spawn_median_ms", hw::bench::Median(bare), "ms");
    hw::bench::Result("process_start_ratio_to_bare_spawn",
                      hw::bench::Median(toWinMain) / hw::bench::Median(bare), "x");
    return 0;
}

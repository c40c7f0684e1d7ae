// An update of the installed package through emuctl, the setup library's hooks
// included: with the program stopped, and with it running (the hooks close it
// and start it again; the round ends when emuctl does). Beside them, in the
// same run, a bare emuctl run on the same device (one registry read), which is
// what any emuctl command costs before it does its work.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_stats.h"
#include "program_device.h"
#include "windows.h"

namespace {

using hw::bench::MonotonicNs;

double TimedMs(hw::bench::ProgramDevice& device, const std::vector<std::string>& args) {
    std::int64_t start = MonotonicNs();
    device.Emuctl(args);
    return double(MonotonicNs() - start) / 1e6;
}

// Ends the program the update started again: IDM_EXIT, then its window gone.
void EndRestartedProgram(hw::bench::ProgramDevice& device) {
    if (!device.WaitForMainWindow(10)) hw::bench::Fail("the program did not come back");
    PostMessageW(FindWindowW(u"Hushwarden", nullptr), WM_COMMAND, 1052, 0);  // IDM_EXIT
    for (int i = 0; i < 1000 && FindWindowW(u"Hushwarden", nullptr); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (FindWindowW(u"Hushwarden", nullptr)) hw::bench::Fail("the program did not end");
}

void Report(const char* what, const char* name, const std::vector<double>& samples) {
    std::printf("  %-36s median %8.1f ms  p90 %8.1f ms  max %8.1f ms\n", what,
                hw::bench::Median(samples), hw::bench::Quantile(samples, 0.9),
                hw::bench::Max(samples));
    hw::bench::Result(name, hw::bench::Median(samples), "ms");
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    hw::bench::ProgramDevice device;  // the package installed once
    const std::string build = hw::bench::BinDir().parent_path().string();
    const std::vector<std::string> update{"install", "--build", build,
                                          std::string(HW_SOURCE_DIR) + "/package/hushwarden.pkg"};
    const std::vector<std::string> bare{"reg", "get", "HKCU\\Software\\Tallowmere\\Hushwarden",
                                        "Schedule"};

    std::vector<double> baseline, stopped, running;
    const int warmUp = 2;
    for (int i = 0; i < rounds + warmUp; ++i) {
        double b = TimedMs(device, bare);
        double s = TimedMs(device, update);
        PROCESS_INFORMATION first = device.StartProgram();
        CloseHandle(first.hProcess);
        CloseHandle(first.hThread);
        if (!device.WaitForMainWindow(10)) hw::bench::Fail("the program did not start");
        double r = TimedMs(device, update);
        EndRestartedProgram(device);
        if (i < warmUp) continue;
        baseline.push_back(b);
        stopped.push_back(s);
        running.push_back(r);
    }
    std::printf("Update of the installed package, %d rounds (after %d not counted):\n", rounds,
                warmUp);
    Report("bare emuctl run (baseline)", "install_baseline_emuctl_median_ms", baseline);
    Report("update, program stopped", "install_update_median_ms", stopped);
    Report("update, program running", "install_update_running_median_ms", running);
    return 0;
}

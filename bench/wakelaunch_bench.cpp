// The launcher from its start to the command it posts: this process owns the
// main window of class "Hushwarden", starts the launcher with an event code and
// waits for the WM_COMMAND. Each round waits for the launcher to end before the
// next one starts.
//
// Beside it, measured in the same rounds: the baseline, a bare posix_spawn of
// the same file until its main runs (what the binary's own start costs), and
// a bare posix_spawn of /bin/true until it has ended (a program of the C
// library alone: how fast this machine starts any process just now).
//
//   wakelaunch_bench [ROUNDS]      (200 when not given)
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_device.h"
#include "bench_stats.h"
#include "windows.h"

namespace {

constexpr const char* kYardstick = "/bin/true";

LRESULT Quiet(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A bare posix_spawn of `file` until it has ended, in milliseconds.
double SpawnToEndMs(const char* file) {
    std::string arg0 = file;
    char* argv[] = {arg0.data(), nullptr};
    char* envp[] = {nullptr};
    std::int64_t before = hw::bench::MonotonicNs();
    pid_t pid = 0;
    if (posix_spawn(&pid, file, nullptr, nullptr, argv, envp) != 0)
        hw::bench::Fail(std::string("posix_spawn of ") + file + " failed");
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) hw::bench::Fail(std::string("cannot wait for ") + file);
    return double(hw::bench::MonotonicNs() - before) / 1e6;
}

void Print(const char* what, const std::vector<double>& ms) {
    std::printf("  %-36s median %7.3f ms  p90 %7.3f ms  max %7.3f ms\n", what,
                hw::bench::Median(ms), hw::bench::Quantile(ms, 0.9), hw::bench::Max(ms));
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    if (rounds <= 0) {
        std::fprintf(stderr, "usage: %s [ROUNDS]\n", argv[0]);
        return 1;
    }
    hw::bench::BenchDevice device;
    device.StartHost();
    device.Install("wakelaunch", "\\Windows\\StartUp\\Hushwarden.exe");

    WNDCLASSW wc{};
    wc.lpfnWndProc = Quiet;
    wc.lpszClassName = u"Hushwarden";
    RegisterClassW(&wc);
    if (!CreateWindowExW(0, u"Hushwarden", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr))
        hw::bench::Fail("cannot make the main window");

    std::string launcherFile =
        (device.Layout().Root() / "Windows" / "StartUp" / "Hushwarden.exe").string();
    std::vector<double> delivered, baseline, yardstick;
    const int warmUp = 10;
    for (int i = 0; i < rounds + warmUp; ++i) {
        WCHAR line[] = u"1";
        PROCESS_INFORMATION info{};
        std::int64_t start = hw::bench::MonotonicNs();
        if (!CreateProcessW(u"\\Windows\\StartUp\\Hushwarden.exe", line, nullptr, nullptr, FALSE, 0,
                            nullptr, nullptr, nullptr, &info))
            hw::bench::Fail("cannot start the launcher");
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) && msg.message != WM_COMMAND)
            DispatchMessageW(&msg);
        std::int64_t arrived = hw::bench::MonotonicNs();
        if (msg.wParam != 1057 || msg.lParam != 1) hw::bench::Fail("the launcher posted wrongly");
        WaitForSingleObject(info.hProcess, 10000);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
        double bare = hw::bench::BareSpawnToMainMs(launcherFile);
        double any = SpawnToEndMs(kYardstick);
        if (i < warmUp) continue;
        delivered.push_back(double(arrived - start) / 1e6);
        baseline.push_back(bare);
        yardstick.push_back(any);
    }
    std::printf("Launcher start to posted command, %d rounds (after %d not counted):\n", rounds,
                warmUp);
    Print("CreateProcessW -> command posted", delivered);
    Print("baseline: posix_spawn -> main", baseline);
    Print("yardstick: posix_spawn /bin/true", yardstick);
    std::printf("  posted / baseline                    %7.2f\n",
                hw::bench::Median(delivered) / hw::bench::Median(baseline));
    std::printf("  posted / yardstick                   %7.2f\n",
                hw::bench::Median(delivered) / hw::bench::Median(yardstick));
    hw::bench::Result("wakelaunch_post_median_ms", hw::bench::Median(delivered), "ms");
    hw::bench::Result("wakelaunch_bare_spawn_median_ms", hw::bench::Median(baseline), "ms");
    hw::bench::Result("wakelaunch_yardstick_median_ms", hw::bench::Median(yardstick), "ms");
    hw::bench::Result("wakelaunch_ratio_to_bare_spawn",
                      hw::bench::Median(delivered) / hw::bench::Median(baseline), "x");
    return 0;
}

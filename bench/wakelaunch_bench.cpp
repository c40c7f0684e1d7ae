// The launcher from its start to the command it posts: this process owns the
// main window of class "Hushwarden", starts the launcher with an event code and
// waits for the WM_COMMAND. Each round waits for the launcher to end before the
// next one starts.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_device.h"
#include "bench_stats.h"
#include "windows.h"

namespace {

LRESULT Quiet(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    hw::bench::BenchDevice device;
    device.StartHost();
    device.Install("wakelaunch", "\\Windows\\StartUp\\Hushwarden.exe");

    WNDCLASSW wc{};
    wc.lpfnWndProc = Quiet;
    wc.lpszClassName = u"Hushwarden";
    RegisterClassW(&wc);
    if (!CreateWindowExW(0, u"Hushwarden", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr))
        hw::bench::Fail("cannot make the main window");

    std::vector<double> delivered;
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
        if (i >= warmUp) delivered.push_back(double(arrived - start) / 1e6);
    }
    std::printf("Launcher start to posted command, %d rounds (after %d not counted):\n", rounds,
                warmUp);
    std::printf("  median %7.3f ms  p90 %7.3f ms  max %7.3f ms\n", hw::bench::Median(delivered),
                hw::bench::Quantile(delivered, 0.9), hw::bench::Max(delivered));
    hw::bench::Result("wakelaunch_post_median_ms", hw::bench::Median(delivered), "ms");
    return 0;
}

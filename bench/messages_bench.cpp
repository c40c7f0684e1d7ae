// Messages between programs: how long a PostMessageW to another program's window
// takes to arrive, and a SendMessageW round trip. The probe program owns the
// window at the other end; it answers WM_APP+1 at once and echoes WM_APP+2 with
// a post back to us, so half a post-and-echo round trip is one delivery.
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench_device.h"
#include "bench_stats.h"
#include "windows.h"

namespace {

using hw::bench::MonotonicNs;

// The window only needs to exist as the target of the probe's echo. WM_APP+3 is taken out of the
// loop in main and never dispatched.
LRESULT Quiet(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Polls once a millisecond, up to 5000 times (about five seconds), before failing.
HWND WaitForWindow(LPCWSTR className) {
    for (int i = 0; i < 5000; ++i) {
        if (HWND hwnd = FindWindowW(className, nullptr)) return hwnd;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    hw::bench::Fail("the probe's window did not appear");
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
    hw::bench::BenchDevice device;
    device.StartHost();
    device.Install("probe", "\\Windows\\probe.exe");

    // A writable array, because CreateProcessW may modify the command line it is given.
    WCHAR line[] = u"window Echo x";
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(u"probe.exe", line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                        &info))
        hw::bench::Fail("cannot start the probe");
    HWND echo = WaitForWindow(u"Echo");

    WNDCLASSW wc{};
    wc.lpfnWndProc = Quiet;
    wc.lpszClassName = u"BenchSide";
    RegisterClassW(&wc);
    // Hidden and zero-sized; this thread's message loop below is what receives the echo.
    HWND mine =
        CreateWindowExW(0, u"BenchSide", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);

    std::vector<double> post, send;
    // 50 extra rounds are run first and dropped as warm-up, so `rounds` samples are kept.
    for (int i = 0; i < rounds + 50; ++i) {
        std::int64_t start = MonotonicNs();
        // Sends our window's handle in wParam so the probe knows where to post its echo.
        PostMessageW(echo, WM_APP + 2, reinterpret_cast<WPARAM>(mine), 0);
        MSG msg;
        // Dispatches any other message until the echo arrives. GetMessageW returning 0 on WM_QUIT
        // also ends the loop.
        while (GetMessageW(&msg, nullptr, 0, 0) && msg.message != WM_APP + 3)
            DispatchMessageW(&msg);
        std::int64_t echoed = MonotonicNs();
        // Sent only after the echo has come back, so the post and the send never overlap. The
        // probe answers 21 with 42.
        LRESULT r = SendMessageW(echo, WM_APP + 1, 21, 0);
        std::int64_t answered = MonotonicNs();
        if (r != 42) hw::bench::Fail("the probe answered the send wrongly");
        if (i < 50) continue;  // warm-up
        // One post out and one echo back make two deliveries, so half the span counts as one.
        post.push_back(double(echoed - start) / 2 / 1e6);
        send.push_back(double(answered - echoed) / 1e6);
    }
    std::printf("Messages between programs, %d rounds (after 50 not counted):\n", rounds);
    std::printf(
        "  PostMessageW delivery (half an echo)  median %7.3f ms  p90 %7.3f ms  max %7.3f ms\n",
        hw::bench::Median(post), hw::bench::Quantile(post, 0.9), hw::bench::Max(post));
    std::printf(
        "  SendMessageW round trip               median %7.3f ms  p90 %7.3f ms  max %7.3f ms\n",
        hw::bench::Median(send), hw::bench::Quantile(send, 0.9), hw::bench::Max(send));
    hw::bench::Result("post_delivery_median_ms", hw::bench::Median(post), "ms");
    hw::bench::Result("send_round_trip_median_ms", hw::bench::Median(send), "ms");

    // Closes the probe's window and waits up to five seconds for the process to end before
    // releasing its handles.
    PostMessageW(echo, WM_CLOSE, 0, 0);
    WaitForSingleObject(info.hProcess, 5000);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    return 0;
}

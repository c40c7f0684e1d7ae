// The screen: composing the status bar with a program's framebuffer and
// encoding the PNG at 480x640 (in this process, on a framebuffer file of 30
// lines of text), and the time from a key pressed in the console to the
// console's answer with the repainted screen, on a running 480x640 device with
// the keypad program in the foreground.
//
//   screen_bench [ROUNDS]    (200 when not given)
#include <fcntl.h>
#include <httplib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "bench_device.h"
#include "bench_stats.h"
#include "font_engine.h"
#include "framebuffer_format.h"
#include "raster.h"
#include "screen.h"
#include "text_raster.h"
#include "windows.h"

namespace {

using hw::bench::MonotonicNs;
namespace gdi = platform::gdi;

constexpr int kWidth = 480, kHeight = 640;

// Writes a framebuffer file as a program would: header, then 30 lines of text.
void WriteFramebuffer(const std::filesystem::path& file) {
    gdi::Surface picture(kWidth, kHeight);
    gdi::FillArea(picture, picture.Bounds(), picture.Bounds(), 0xFFFFFF);
    auto font = gdi::FontInstance::Get({false, 15});
    if (!font) hw::bench::Fail("no fonts");
    for (int i = 0; i < 30; ++i) {
        std::string line =
            std::to_string(i) + ":00  Silent, vibrate, forward calls " + std::to_string(i * 7);
        std::u32string text(line.begin(), line.end());
        gdi::DrawTextRun(picture, *font, 4, 30 + i * 20, text, picture.Bounds(), 0x202020);
    }
    std::uint32_t header[4] = {hw::kFramebufferMagic, kWidth, kHeight, 1};
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (int y = 0; y < kHeight; ++y)
        out.write(reinterpret_cast<const char*>(picture.Row(y)), kWidth * 4);
}

void BenchCompose(int rounds) {
    char pattern[] = "/tmp/hw-screen-bench-XXXXXX";
    if (!mkdtemp(pattern)) hw::bench::Fail("no temporary folder");
    hw::DeviceLayout layout{pattern};
    std::filesystem::create_directories(layout.Run());
    WriteFramebuffer(layout.Run() / hw::FramebufferFileName(4242));
    hw::host::Screen screen(layout, kWidth, kHeight);
    hw::host::ScreenInputs in;
    in.pid = 4242;
    in.bar.title = u"Hushwarden";
    in.bar.clock = "09:41";
    in.bar.phoneRadio = true;
    std::vector<double> samples;
    std::vector<std::uint8_t> png;
    std::string error;
    for (int i = 0; i < rounds; ++i) {
        in.bar.clock = i % 2 ? "09:41" : "09:42";
        std::int64_t start = MonotonicNs();
        if (!screen.Png(in, png, error)) hw::bench::Fail(error);
        samples.push_back(double(MonotonicNs() - start) / 1e6);
    }
    std::filesystem::remove_all(pattern);
    std::printf("compose + PNG at %dx%d: median %.3f ms, p90 %.3f ms, max %.3f ms (%zu bytes)\n",
                kWidth, kHeight, hw::bench::Median(samples), hw::bench::Quantile(samples, 0.9),
                hw::bench::Max(samples), png.size());
    hw::bench::Result("screen_compose_png_median_ms", hw::bench::Median(samples), "ms");
}

// The console answers a viewer that waits for a new picture within 20 seconds,
// with the one it has when nothing changed; that is a repaint that never came.
constexpr int kRepaintWaitSeconds = 20;

std::uint64_t Stamp(const httplib::Result& r) {
    return r && r->status == 200
               ? std::strtoull(r->get_header_value("X-Screen-Stamp").c_str(), nullptr, 10)
               : 0;
}

void BenchConsoleKey(int rounds) {
    hw::bench::BenchDevice device;
    std::string error;
    auto config = hw::DeviceConfig::Load(device.Layout().Config(), error);
    if (!config) hw::bench::Fail(error);
    config->screenWidth = kWidth;
    config->screenHeight = kHeight;
    // The keypad program alone on the device: with the system windows a SIM PIN
    // dialog is up at boot, and what it shows is not the keypad's repaint.
    config->systemUi = false;
    if (!config->Save(device.Layout().Config(), error)) hw::bench::Fail(error);
    device.StartHost();
    device.Install("keypad", "\\Windows\\keypad.exe");
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(u"\\Windows\\keypad.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, nullptr, &pi))
        hw::bench::Fail("cannot start the keypad program");

    std::string url;
    for (int i = 0; i < 200 && url.empty(); ++i) {
        std::ifstream in(device.Layout().Run() / "console.url");
        std::getline(in, url);
        if (url.empty()) Sleep(10);
    }
    if (url.empty()) hw::bench::Fail("the host wrote no console address");
    // http://127.0.0.1:PORT/TOKEN/
    std::string origin = url.substr(0, url.find('/', 7));
    std::string base = url.substr(origin.size());
    httplib::Client viewer(origin), keys(origin);
    viewer.set_read_timeout(kRepaintWaitSeconds + 10, 0);
    keys.set_read_timeout(10, 0);
    // The stamp of the next picture after `known`: 0 when the console sent
    // none, `known` when it had no new one within its wait.
    auto nextPicture = [&](std::uint64_t known) {
        return Stamp(viewer.Get(base + "api/screen?after=" + std::to_string(known)));
    };
    // A missing repaint ends the run at once, rather than costing each round
    // the console's whole wait.
    auto checkRepaint = [](std::uint64_t known, std::uint64_t next, const char* after) {
        if (!next) hw::bench::Fail(std::string("the console sent no screen after ") + after);
        if (next == known)
            hw::bench::Fail(std::string("no repaint within ") +
                            std::to_string(kRepaintWaitSeconds) + " s after " + after +
                            " (is the keypad program in front?)");
        return next;
    };
    // Wait until the program's first picture is up.
    std::uint64_t stamp = 0;
    for (int i = 0; i < 100; ++i) {
        stamp = Stamp(viewer.Get(base + "api/screen"));
        if (stamp && std::filesystem::exists(device.Layout().Run() /
                                             hw::FramebufferFileName(pi.dwProcessId)))
            break;
        Sleep(20);
    }
    Sleep(200);
    stamp = Stamp(viewer.Get(base + "api/screen"));

    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) {
        // The viewer waits for a new picture as the page does; then the key goes in.
        auto answer = std::async(std::launch::async, [&] { return nextPicture(stamp); });
        Sleep(5);
        std::int64_t start = MonotonicNs();
        auto pressed =
            keys.Post(base + "api/key", R"({"key":"action","action":"down"})", "application/json");
        if (!pressed || pressed->status != 200) hw::bench::Fail("the console refused the key");
        std::uint64_t next = answer.get();
        samples.push_back(double(MonotonicNs() - start) / 1e6);
        stamp = checkRepaint(stamp, next, "a key down");
        keys.Post(base + "api/key", R"({"key":"action","action":"up"})", "application/json");
        stamp = checkRepaint(stamp, nextPicture(stamp), "a key up");
    }
    std::printf(
        "console key to repainted screen at %dx%d: median %.2f ms, p90 %.2f ms, max %.2f ms\n",
        kWidth, kHeight, hw::bench::Median(samples), hw::bench::Quantile(samples, 0.9),
        hw::bench::Max(samples));
    hw::bench::Result("console_key_repaint_median_ms", hw::bench::Median(samples), "ms");
    TerminateProcess(pi.hProcess, 0);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    if (rounds <= 0) hw::bench::Fail("usage: screen_bench [ROUNDS]");
    BenchCompose(rounds);
    BenchConsoleKey(rounds / 4 > 10 ? rounds / 4 : 10);
    return 0;
}

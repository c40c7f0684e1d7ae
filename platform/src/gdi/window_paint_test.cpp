// Painting windows on a running device: when WM_PAINT and WM_ERASEBKGND come,
// what BeginPaint reports and clips to, class backgrounds, children clipped
// inside their parents, windows kept out of the ones in front of them, and the
// pictures landing in the process's framebuffer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "client/host_call.h"
#include "device_env.h"
#include "framebuffer.h"
#include "host_process.h"
#include "message_recorder.h"
#include "message_sequence.h"
#include "socket_io.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;

hw::test::MessageRecorder* g_recorder = nullptr;
RECT g_paintRect{};
BOOL g_paintErase = FALSE;
RECT g_drawEverywhere{};  // WM_PAINT fills this with green when not empty

LRESULT Recorder(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_recorder) g_recorder->Record(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            g_paintRect = ps.rcPaint;
            g_paintErase = ps.fErase;
            if (!IsRectEmpty(&g_drawEverywhere)) {
                HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
                FillRect(dc, &g_drawEverywhere, green);
                DeleteObject(green);
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_TIMER:
        case WM_APP:
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class WindowPaint : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "hwgdi-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = fs::path(pattern) / "device";
        std::string error;
        ASSERT_TRUE(hw::InitDevice(dir_, hw::DeviceConfig{}, error)) << error;
        ASSERT_TRUE(platform::AttachDevice(dir_, u"", error)) << error;
        StartHost();
        recorder_.Only({WM_PAINT, WM_ERASEBKGND, WM_TIMER, WM_APP});
        g_recorder = &recorder_;
        for (auto [name, brush] : {std::pair{u"Red", RGB(255, 0, 0)}, {u"Blue", RGB(0, 0, 255)}}) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = Recorder;
            wc.hbrBackground = CreateSolidBrush(brush);
            wc.lpszClassName = name;
            RegisterClassW(&wc);
        }
    }

    void TearDown() override {
        g_recorder = nullptr;
        g_drawEverywhere = RECT{};
        for (HWND w : windows_) DestroyWindow(w);
        UnregisterClassW(u"Red", nullptr);
        UnregisterClassW(u"Blue", nullptr);
        platform::DisconnectHost();
        if (host_ > 0) {
            ::kill(host_, SIGKILL);
            ::waitpid(host_, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(dir_.parent_path(), ec);
    }

    void StartHost() {
        fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "devicehost";
        ASSERT_TRUE(fs::exists(program)) << program << " is not built";
        std::string error;
        host_ = hw::StartHostProcess(program, dir_, dir_.parent_path() / "host.log", error);
        ASSERT_GT(host_, 0) << error;
    }

    HWND Make(const char16_t* className, DWORD style, int x, int y, int w, int h,
              HWND parent = nullptr) {
        HWND hwnd = CreateWindowExW(0, className, u"", style, x, y, w, h, parent, nullptr, nullptr,
                                    nullptr);
        EXPECT_NE(hwnd, nullptr);
        if (!parent) windows_.push_back(hwnd);
        return hwnd;
    }

    // Dispatches everything queued without waiting.
    void Pump() {
        MSG msg;
        for (int i = 0; i < 100 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            DispatchMessageW(&msg);
    }

    // The framebuffer file as the host would read it.
    struct Screen {
        struct {
            std::uint32_t magic, width, height, frame;
        } header;
        std::vector<std::uint32_t> pixels;
        std::uint32_t At(int x, int y) const { return pixels[std::size_t(y * 240 + x)]; }
    };
    Screen ReadScreen() const {
        Screen s{};
        std::ifstream in(dir_ / "run" / ("fb-" + std::to_string(::getpid())), std::ios::binary);
        static_assert(sizeof(s.header) == sizeof(platform::gdi::FramebufferHeader));
        in.read(reinterpret_cast<char*>(&s.header), sizeof(s.header));
        s.pixels.resize(std::size_t(s.header.width) * s.header.height);
        in.read(reinterpret_cast<char*>(s.pixels.data()), std::streamsize(s.pixels.size() * 4));
        return s;
    }

    fs::path dir_;
    pid_t host_ = -1;
    hw::test::MessageRecorder recorder_;
    std::vector<HWND> windows_;
};

TEST_F(WindowPaint, PaintComesAfterPostedMessagesAndBeforeTimers) {
    HWND hwnd = Make(u"Red", WS_VISIBLE, 0, 0, 100, 100);
    SetTimer(hwnd, 1, 0, nullptr);
    PostMessageW(hwnd, WM_APP, 0, 0);
    // Until the timer: the host's WM_ACTIVATE for the shown window may come
    // in between, at a moment of its own, and is not logged.
    MSG msg;
    auto timerSeen = [&] {
        auto seen = recorder_.Messages();
        return !seen.empty() && seen.back().message == WM_TIMER;
    };
    for (int i = 0; i < 10 && !timerSeen() && GetMessageW(&msg, nullptr, 0, 0); ++i)
        hw::test::Dispatch(msg);
    KillTimer(hwnd, 1);
    // Erasing is part of painting: BeginPaint asks for it within the dispatch of WM_PAINT.
    EXPECT_TRUE(hw::test::MatchesSequence(
        recorder_.Messages(), {{.message = WM_APP, .delivery = hw::test::Delivery::Posted},
                               {.message = WM_PAINT, .delivery = hw::test::Delivery::Posted},
                               {.message = WM_ERASEBKGND},
                               {.message = WM_TIMER, .delivery = hw::test::Delivery::Posted}}));
    // Painted once, the window is valid: no second WM_PAINT.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(WindowPaint, ClassBrushesEraseAndChildrenDrawOverTheirParent) {
    HWND parent = Make(u"Red", WS_VISIBLE, 0, 0, 240, 320);
    Make(u"Blue", WS_VISIBLE | WS_CHILD, 10, 20, 50, 30, parent);
    std::uint32_t before = ReadScreen().header.frame;
    Pump();
    Screen s = ReadScreen();
    EXPECT_EQ(s.header.magic, platform::gdi::kFramebufferMagic);
    EXPECT_EQ(s.header.width, 240u);
    EXPECT_EQ(s.header.height, 320u);
    EXPECT_GE(s.header.frame, before + 2);  // one EndPaint per window
    EXPECT_EQ(s.At(5, 5), 0xFF0000u);
    EXPECT_EQ(s.At(239, 319), 0xFF0000u);
    EXPECT_EQ(s.At(10, 20), 0x0000FFu);
    EXPECT_EQ(s.At(59, 49), 0x0000FFu);
    EXPECT_EQ(s.At(60, 49), 0xFF0000u);
    EXPECT_EQ(s.At(59, 50), 0xFF0000u);
    EXPECT_TRUE(g_paintErase == FALSE);  // the class brush erased the background
}

TEST_F(WindowPaint, BeginPaintReportsAndClipsToTheInvalidArea) {
    HWND hwnd = Make(u"Red", WS_VISIBLE, 0, 0, 240, 320);
    Pump();
    recorder_.Clear();
    RECT part{20, 30, 60, 50};
    InvalidateRect(hwnd, &part, FALSE);
    g_drawEverywhere = RECT{0, 0, 240, 320};
    EXPECT_TRUE(UpdateWindow(hwnd));
    // No erase was asked for.
    EXPECT_TRUE(hw::test::MatchesSequence(recorder_.Messages(), {{WM_PAINT}}));
    EXPECT_TRUE(EqualRect(&g_paintRect, &part));
    Screen s = ReadScreen();
    EXPECT_EQ(s.At(20, 30), 0x00FF00u);
    EXPECT_EQ(s.At(59, 49), 0x00FF00u);
    EXPECT_EQ(s.At(60, 49), 0xFF0000u);
    EXPECT_EQ(s.At(19, 30), 0xFF0000u);
    // Valid now: UpdateWindow sends nothing more.
    recorder_.Clear();
    UpdateWindow(hwnd);
    EXPECT_TRUE(hw::test::MatchesSequence(recorder_.Messages(), {}));
}

TEST_F(WindowPaint, WindowDcsClipToTheWindowAndItsAncestors) {
    HWND parent = Make(u"Red", WS_VISIBLE, 100, 100, 100, 100);
    HWND child = Make(u"Blue", WS_VISIBLE | WS_CHILD, 50, 50, 100, 100, parent);
    Pump();
    HDC dc = GetDC(child);
    ASSERT_NE(dc, nullptr);
    RECT huge{-500, -500, 500, 500};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &huge, green);
    // Drawing at the child's (0, 0) lands at the screen's (150, 150).
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
    ReleaseDC(child, dc);
    DeleteObject(green);
    Screen s = ReadScreen();
    EXPECT_EQ(s.At(150, 150), 0x00FF00u);
    EXPECT_EQ(s.At(199, 199), 0x00FF00u);
    EXPECT_EQ(s.At(200, 199), 0u);         // outside the parent: never drawn
    EXPECT_EQ(s.At(149, 150), 0xFF0000u);  // the parent beside the child

    // A hidden window's DC draws nothing.
    ShowWindow(child, SW_HIDE);
    Pump();
    dc = GetDC(child);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &huge, black);
    ReleaseDC(child, dc);
    DeleteObject(black);
    s = ReadScreen();
    EXPECT_EQ(s.At(150, 150), 0xFF0000u);  // the parent, repainted where the child was
}

TEST_F(WindowPaint, AWindowDrawsNothingOverTheWindowsInFrontOfIt) {
    // The process's windows share one screen: a box in front of a full-screen
    // window keeps its picture however the window behind it draws.
    HWND back = Make(u"Red", WS_VISIBLE, 0, 0, 240, 320);
    HWND front = Make(u"Blue", WS_VISIBLE, 60, 80, 100, 100);
    Pump();
    auto fill = [](HWND hwnd, COLORREF colour) {
        HDC dc = GetDC(hwnd);
        RECT huge{-500, -500, 500, 500};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &huge, brush);
        DeleteObject(brush);
        COLORREF underFront = GetPixel(dc, 100, 100);
        ReleaseDC(hwnd, dc);
        return underFront;
    };
    EXPECT_EQ(fill(back, RGB(0, 255, 0)), CLR_INVALID) << "the box's pixels are not the window's";
    Screen s = ReadScreen();
    EXPECT_EQ(s.At(100, 100), 0x0000FFu);
    EXPECT_EQ(s.At(10, 10), 0x00FF00u);
    EXPECT_EQ(s.At(170, 100), 0x00FF00u);  // beside the box
    EXPECT_EQ(s.At(100, 190), 0x00FF00u);  // below it
    EXPECT_EQ(s.At(59, 79), 0x00FF00u);

    // Brought to the front, the window paints what the box hid of it; the box,
    // now behind, draws nothing.
    ASSERT_TRUE(SetForegroundWindow(back));
    Pump();
    fill(front, RGB(0, 0, 0));
    s = ReadScreen();
    EXPECT_EQ(s.At(100, 100), 0xFF0000u);
    EXPECT_EQ(s.At(10, 10), 0x00FF00u) << "only what was hidden is painted again";

    // A box that goes leaves no trace: the window behind paints where it was.
    ASSERT_TRUE(SetForegroundWindow(front));
    Pump();
    EXPECT_EQ(ReadScreen().At(100, 100), 0x0000FFu);
    fill(back, RGB(0, 255, 0));
    ASSERT_TRUE(DestroyWindow(front));
    std::erase(windows_, front);
    Pump();
    s = ReadScreen();
    EXPECT_EQ(s.At(100, 100), 0xFF0000u);
    EXPECT_EQ(s.At(10, 10), 0x00FF00u);
}

}  // namespace

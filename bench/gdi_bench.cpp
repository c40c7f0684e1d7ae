// Drawing: how long a full-screen repaint of 30 lines of text takes, once into
// a screen-sized bitmap at 240x320 and 480x640 (the drawing alone), and once
// through a window's WM_PAINT into the framebuffer of a running device
// (BeginPaint, erasing with the class brush, the text, EndPaint).
//
//   gdi_bench [ROUNDS]    (200 when not given)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_device.h"
#include "bench_stats.h"
#include "windows.h"

namespace {

using hw::bench::MonotonicNs;

constexpr int kLines = 30;

// 30 lines of the kind the program shows: changing text, so that the measure
// includes laying out and blending every glyph, not one cached string.
void DrawLines(HDC dc, int width, int height, int round) {
    // Each round paints the whole area with the window colour first, so every round draws the same
    // amount: a full fill and then all 30 lines on top of it.
    RECT all{0, 0, width, height};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // Integer division: 320 / 30 gives 10 px lines and 640 / 30 gives 21 px. The last few rows (20
    // at 320, 10 at 640) get only the fill.
    int lineHeight = height / kLines;
    for (int i = 0; i < kLines; ++i) {
        wchar_t digits[16];
        // Hours move with the round and minutes with the line, so the text differs between rounds.
        // For example, i = 5 and round = 3 give "08:35".
        std::swprintf(digits, 16, L"%02d:%02d", (i + round) % 24, (i * 7) % 60);
        std::u16string text = u"Event ";
        // The digits are plain ASCII, so copying each wchar_t into a char16_t keeps the text as it
        // is.
        for (const wchar_t* p = digits; *p; ++p) text.push_back(char16_t(*p));
        text += u" Silent, vibrate, forward calls";
        RECT r{2, i * lineHeight, width - 2, (i + 1) * lineHeight};
        // Lines take turns being left-aligned, centred and right-aligned (i % 3), so layout is
        // measured for all three.
        DrawTextW(dc, text.c_str(), int(text.size()), &r,
                  UINT(i % 3 == 0   ? DT_LEFT
                       : i % 3 == 1 ? DT_CENTER
                                    : DT_RIGHT) |
                      DT_SINGLELINE | DT_VCENTER);
    }
}

HFONT FontFor(int height) {
    LOGFONTW lf{};
    // The negative height asks for a character height in pixels, 3 px less than a line. At 320
    // that is 10 - 3 = 7 px; at 640 it is 21 - 3 = 18 px.
    lf.lfHeight = -(height / kLines - 3);
    lf.lfWeight = FW_NORMAL;
    return CreateFontIndirectW(&lf);
}

// Draws into an off-screen 32-bit bitmap of the given size. The first draw is timed on its own,
// then `rounds` draws are timed. Results are reported under names such as
// gdi_repaint_240x320_median_ms.
void BenchBitmap(int width, int height, int rounds) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HFONT font = FontFor(height);
    HGDIOBJ oldFont = SelectObject(dc, font);
    // The first draw renders every glyph into the font's cache.
    std::int64_t coldStart = MonotonicNs();
    DrawLines(dc, width, height, 0);
    double coldMs = double(MonotonicNs() - coldStart) / 1e6;
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        std::int64_t start = MonotonicNs();
        DrawLines(dc, width, height, i);
        ms.push_back(double(MonotonicNs() - start) / 1e6);
    }
    std::string name = "gdi_repaint_" + std::to_string(width) + "x" + std::to_string(height);
    std::printf(
        "  repaint %dx%d, %d lines: median %.3f ms, p99 %.3f ms (%d rounds); first, with an "
        "empty glyph cache: %.3f ms\n",
        width, height, kLines, hw::bench::Median(ms), hw::bench::Quantile(ms, 0.99), rounds,
        coldMs);
    hw::bench::Result((name + "_median_ms").c_str(), hw::bench::Median(ms), "ms");
    hw::bench::Result((name + "_cold_ms").c_str(), coldMs, "ms");
    // The original objects go back into the DC before the font and bitmap are deleted, because GDI
    // objects still selected into a DC must not be deleted.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// Shared with Painter: BenchWindow sets g_round before each repaint and creates g_font before the
// window exists.
int g_round = 0;
HFONT g_font = nullptr;

LRESULT Painter(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT) return DefWindowProcW(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HGDIOBJ old = SelectObject(dc, g_font);
    // Draws across the full screen size, not the paint rectangle, so every repaint covers the
    // whole screen.
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    DrawLines(dc, width, height, g_round);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
    return 0;
}

void BenchWindow(int rounds) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Painter;
    // InvalidateRect asks for an erase, so BeginPaint fills the window with this class brush
    // before the text is drawn.
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = u"GdiBench";
    if (!RegisterClassW(&wc)) hw::bench::Fail("cannot register the window class");
    g_font = FontFor(GetSystemMetrics(SM_CYSCREEN));
    HWND hwnd = CreateWindowExW(0, u"GdiBench", u"Bench", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    if (!hwnd) hw::bench::Fail("cannot create the window");
    // Paints once before timing starts, so the window's first paint is not counted among the
    // rounds.
    UpdateWindow(hwnd);
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        g_round = i;
        std::int64_t start = MonotonicNs();
        InvalidateRect(hwnd, nullptr, TRUE);
        // UpdateWindow delivers WM_PAINT straight to Painter and returns after it. The timed span
        // therefore covers BeginPaint, the erase, the text and EndPaint.
        UpdateWindow(hwnd);
        ms.push_back(double(MonotonicNs() - start) / 1e6);
    }
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    std::printf("  WM_PAINT repaint %dx%d into the framebuffer: median %.3f ms, p99 %.3f ms\n",
                width, height, hw::bench::Median(ms), hw::bench::Quantile(ms, 0.99));
    hw::bench::Result("gdi_window_repaint_median_ms", hw::bench::Median(ms), "ms");
    DestroyWindow(hwnd);
    DeleteObject(g_font);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    std::printf("gdi_bench: full-screen repaints of %d lines of text\n", kLines);
    BenchBitmap(240, 320, rounds);
    BenchBitmap(480, 640, rounds);
    // The two bitmap runs come first and use no device. Only the window run paints into the
    // running device's framebuffer.
    hw::bench::BenchDevice device;
    device.StartHost();
    BenchWindow(rounds);
    return 0;
}

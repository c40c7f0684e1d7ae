// The day view: a full repaint of all 24 slots on a 480x800 screen, the
// largest page there is, with a schedule that has a task of every kind, dates
// and texts. Measured twice: the paint alone (PaintDayView inside WM_PAINT:
// header, grid, rows, pictures, highlight) and the whole round from
// InvalidateRect to the end of UpdateWindow, the erase with the black class
// brush included.
//
//   day_view_bench [ROUNDS]    (200 when not given)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_device.h"
#include "bench_stats.h"
#include "day_view.h"
#include "device_config.h"
#include "device_env.h"
#include "windows.h"

namespace {

using hw::bench::MonotonicNs;

TaskTable g_tasks{};
DayView g_view;
DayViewContext g_context{};
std::vector<double>* g_paints = nullptr;

LRESULT ViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT) return DefWindowProcW(hwnd, msg, wParam, lParam);
    std::int64_t start = MonotonicNs();
    PaintDayView(hwnd, g_view, g_context);
    if (g_paints) g_paints->push_back(double(MonotonicNs() - start) / 1e6);
    return 1;
}

// Every kind, every date rule, texts, a disabled slot, empty slots and a
// calendar appointment.
void FillSchedule(TaskTable& table) {
    ResetTaskTable(table);
    const int kinds[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 4, 5, 1, 2, 9, 10, 11};
    const BYTE rules[] = {kRuleDaily, kRuleWeekly, kRuleMonthly, kRuleYearly, kRuleOnce};
    for (int i = 0; i < 20; ++i) {
        TaskRecord& t = table.slots[i];
        t.kind = kinds[i];
        t.endKind = 3 + (i % 3 == 1 ? 3 : 0);
        t.startTime = WORD((i % 24) << 8 | (i * 7) % 60);
        t.endHour = WORD((i + 5) % 24);
        t.endMinute = WORD((i * 11) % 60);
        t.flags = rules[i % 5];
        t.weekdays = BYTE(0x7F >> (i % 4));
        t.year = 2027;
        t.month = BYTE(1 + i % 12);
        t.day = BYTE(1 + i);
    }
    table.slots[9].text2 = CopyTaskText(u"Wake up");
    table.slots[10].text1 = CopyTaskText(u"*Work.set");
    table.slots[17].flags |= kFlagDisabled;
    table.slots[23].kind = 1;
    table.slots[23].startTime = 10 << 8;
    table.slots[23].endHour = 11;
    table.slots[23].text1 = CopyTaskText(u"Flight to Oslo #f#");
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    std::printf("day_view_bench: full repaints of the day view, 24 slots at 480x800\n");
    hw::bench::BenchDevice device;
    std::string error;
    auto config = hw::DeviceConfig::Load(device.Layout().Config(), error);
    if (!config) hw::bench::Fail("cannot read the device's config: " + error);
    config->screenWidth = 480;
    config->screenHeight = 800;
    if (!config->Save(device.Layout().Config(), error))
        hw::bench::Fail("cannot write the device's config: " + error);
    // This process read the screen size when it attached; it reads it again.
    if (!platform::AttachDevice(device.Dir(), u"\\Windows\\bench.exe", error))
        hw::bench::Fail("cannot attach to the device again: " + error);
    device.StartHost();
    device.Install("Hushwarden.exe.0409.mui", "\\Windows\\Hushwarden.exe.0409.mui");
    HMODULE language =
        LoadLibraryExW(u"\\Windows\\Hushwarden.exe.0409.mui", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!language) hw::bench::Fail("cannot load the language file");

    FillSchedule(g_tasks);
    g_context = DayViewContext{&g_tasks, true, false, true, true, nullptr, language};
    g_view.selection = 5;
    WNDCLASSW wc{};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = ViewProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = u"DayViewBench";
    if (!RegisterClassW(&wc)) hw::bench::Fail("cannot register the window class");
    int bar = hw::BarHeight(480, 800);
    HWND hwnd = CreateWindowExW(0, u"DayViewBench", u" ", WS_CLIPCHILDREN | WS_VISIBLE, 0, bar, 480,
                                800 - 2 * bar, nullptr, nullptr, nullptr, nullptr);
    if (!hwnd) hw::bench::Fail("cannot create the window");
    if (GetSystemMetrics(SM_CYSCREEN) != 800) hw::bench::Fail("the screen is not 800 pixels high");

    // The first paint renders the glyphs into the font caches.
    std::vector<double> first;
    g_paints = &first;
    UpdateWindow(hwnd);
    std::vector<double> paints, rounds_ms;
    g_paints = &paints;
    for (int i = 0; i < rounds; ++i) {
        std::int64_t start = MonotonicNs();
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
        rounds_ms.push_back(double(MonotonicNs() - start) / 1e6);
    }
    g_paints = nullptr;
    if (int(paints.size()) != rounds) hw::bench::Fail("not every round painted");
    // The header's grey line is on the screen: the rounds drew, not just ran.
    HDC dc = GetDC(hwnd);
    COLORREF line = GetPixel(dc, 100, 20);
    ReleaseDC(hwnd, dc);
    if (line != RGB(0x88, 0x88, 0x88)) hw::bench::Fail("the day view is not on the screen");
    std::printf(
        "  PaintDayView: median %.3f ms, p99 %.3f ms, max %.3f ms (%d rounds); first paint %.3f "
        "ms\n",
        hw::bench::Median(paints), hw::bench::Quantile(paints, 0.99), hw::bench::Max(paints),
        rounds, first.empty() ? 0.0 : first[0]);
    std::printf("  InvalidateRect + UpdateWindow (erase included): median %.3f ms, p99 %.3f ms\n",
                hw::bench::Median(rounds_ms), hw::bench::Quantile(rounds_ms, 0.99));
    hw::bench::Result("dayview_paint_480x800_median_ms", hw::bench::Median(paints), "ms");
    hw::bench::Result("dayview_paint_480x800_p99_ms", hw::bench::Quantile(paints, 0.99), "ms");
    hw::bench::Result("dayview_repaint_480x800_median_ms", hw::bench::Median(rounds_ms), "ms");
    DestroyWindow(hwnd);
    ResetTaskTable(g_tasks);
    FreeLibrary(language);
    return 0;
}

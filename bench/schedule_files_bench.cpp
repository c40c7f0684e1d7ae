// The dialog that opens a schedule file, run in this process on a 240x320
// device whose schedule folder holds 200 schedules: from the start of the
// dialog to the first moment it stands painted, its list filled, with nothing
// left to paint (a timer that runs out at once comes after every due paint).
// The baseline, measured in the same run on the same device, is the same
// dialog over an empty schedule folder: the difference is the listing.
//
//   schedule_files_bench [ROUNDS]    (30 when not given)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_device.h"
#include "bench_stats.h"
#include "library_state.h"
#include "schedule_dialogs.h"
#include "windows.h"

namespace {

using hw::bench::MonotonicNs;

constexpr UINT_PTR kPaintedTimer = 1;
constexpr int kSchedules = 200;
constexpr int kScheduleList = 1102;

std::int64_t g_start;
std::vector<double>* g_times;
LRESULT g_listed;

double Since(std::int64_t start) {
    return double(MonotonicNs() - start) / 1e6;
}

// The dialog's own procedure, with a timer behind its first paints.
INT_PTR MeasuredProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER && wParam == kPaintedTimer) {
        KillTimer(dialog, kPaintedTimer);
        g_times->push_back(Since(g_start));
        g_listed = SendDlgItemMessageW(dialog, kScheduleList, CB_GETCOUNT, 0, 0);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    INT_PTR handled = OpenScheduleProc(dialog, msg, wParam, lParam);
    if (msg == WM_INITDIALOG) SetTimer(dialog, kPaintedTimer, 0, nullptr);
    return handled;
}

LPCDLGTEMPLATEW FrameTemplate() {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(138), MAKEINTRESOURCEW(5));
    return found ? static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(nullptr, found)))
                 : nullptr;
}

void Measure(std::vector<double>& times, LRESULT expected) {
    g_times = &times;
    g_start = MonotonicNs();
    DialogBoxIndirectParamW(nullptr, FrameTemplate(), nullptr, MeasuredProc, 0);
    if (g_listed != expected)
        hw::bench::Fail("the list holds " + std::to_string(g_listed) + " schedules, not " +
                        std::to_string(expected));
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
    if (rounds <= 0) hw::bench::Fail("usage: schedule_files_bench [ROUNDS]");
    std::printf("schedule_files_bench: the open-schedule dialog at 240x320 with %d schedules\n",
                kSchedules);
    hw::bench::BenchDevice device;
    device.StartHost();
    device.Install("Hushwarden.exe.0409.mui", "\\Windows\\Hushwarden.exe.0409.mui");
    if (!FrameTemplate()) hw::bench::Fail("the dialog template is not linked in");
    languageModule =
        LoadLibraryExW(u"\\Windows\\Hushwarden.exe.0409.mui", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!languageModule) hw::bench::Fail("cannot load the language file");
    wideScreen = GetSystemMetrics(SM_CXSCREEN) >= 240;

    const std::filesystem::path full = device.Layout().Root() / "My Documents" / "Hushwarden";
    const std::filesystem::path empty = device.Layout().Root() / "My Documents" / "Empty";
    std::filesystem::create_directories(full);
    std::filesystem::create_directories(empty);
    for (int i = 0; i < kSchedules; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "schedule %03d.set", i);
        std::ofstream(full / name, std::ios::binary) << "@v510";
    }

    // The dialog lists the schedule folder; the baseline's rounds find it
    // empty, its files moved aside and back between the two.
    std::vector<double> listed, baseline;
    for (int round = 0; round < rounds; ++round) {
        Measure(listed, kSchedules);
        std::filesystem::rename(full, full.parent_path() / "Full");
        std::filesystem::rename(empty, full);
        Measure(baseline, 0);
        std::filesystem::rename(full, empty);
        std::filesystem::rename(full.parent_path() / "Full", full);
    }

    auto line = [](const char* what, const std::vector<double>& s) {
        std::printf("  %-34s median %7.2f ms  p90 %7.2f ms  max %7.2f ms\n", what,
                    hw::bench::Median(s), hw::bench::Quantile(s, 0.9), hw::bench::Max(s));
    };
    std::printf("%d rounds:\n", rounds);
    line("200 schedules listed and painted", listed);
    line("baseline: the same over no schedule", baseline);
    hw::bench::Result("schedule_open_200_median_ms", hw::bench::Median(listed), "ms");
    hw::bench::Result("schedule_open_baseline_median_ms", hw::bench::Median(baseline), "ms");
    return 0;
}

// Dialogs and controls: a full-screen dialog of 40 controls built and painted
// (from DialogBoxIndirectParamW to the first moment nothing is left to paint),
// and a combo box of 200 entries opened and painted, on a running device.
//
//   dialog_bench [ROUNDS]    (50 when not given)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_device.h"
#include "bench_stats.h"
#include "windows.h"

namespace {

using hw::bench::MonotonicNs;

// One timer id, armed again after each measured step.
constexpr UINT_PTR kPaintedTimer = 1;
// Build times a fresh dialog each round; OpenCombo keeps one dialog and times the opening and
// closing of its list.
enum class Job { Build, OpenCombo };

Job g_job;
int g_rounds;
// Set just before each measured step; Procedure subtracts it when the timer fires and appends
// milliseconds to g_samples.
std::int64_t g_start;
std::vector<double> g_samples;

void Control(HWND dialog, LPCWSTR cls, LPCWSTR text, DWORD style, int id, int y, int height = 18) {
    // Every control sits at x 4 and is 200 wide, and its id travels in the HMENU argument, as
    // child-window ids do.
    CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 4, y, 200, height, dialog,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

// A timer that runs out at once comes after every paint that is due: it marks
// the moment the dialog stands finished on the screen.
INT_PTR Procedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            SHINITDLGINFO info{SHIDIM_FLAGS, dialog, 13};
            SHInitDialog(&info);
            if (g_job == Job::Build) {
                // Four kinds in turn, ids 100 to 139. y wraps every 13 rows, so i = 13 lands at y
                // 2 again, as a check box.
                for (int i = 0; i < 40; ++i) {
                    int y = 2 + (i % 13) * 20, id = 100 + i;
                    switch (i % 4) {
                        case 0:
                            Control(dialog, u"static", u"Label of a row", SS_LEFT, id, y);
                            break;
                        case 1:
                            Control(dialog, u"button", u"Check box", BS_AUTOCHECKBOX | WS_TABSTOP,
                                    id, y);
                            break;
                        case 2:
                            Control(dialog, u"combobox", u"", CBS_DROPDOWNLIST | WS_TABSTOP, id, y);
                            for (const char16_t* t : {u"One", u"Two", u"Three", u"Four"})
                                SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0,
                                                    reinterpret_cast<LPARAM>(t));
                            // Selects "Two", index 1.
                            SendDlgItemMessageW(dialog, id, CB_SETCURSEL, 1, 0);
                            break;
                        default:
                            Control(dialog, u"edit", u"12:30", ES_NUMBER | WS_TABSTOP, id, y);
                            break;
                    }
                }
            } else {
                // Open, the list may take the whole dialog.
                Control(dialog, u"combobox", u"", CBS_DROPDOWNLIST | WS_TABSTOP, 100, 4, 240);
                HWND combo = GetDlgItem(dialog, 100);
                WCHAR text[32];
                for (int i = 0; i < 200; ++i) {
                    wsprintfW(text, u"Entry number %d", i);
                    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
                }
                // Selects entry 150 of 0..199.
                SendMessageW(combo, CB_SETCURSEL, 150, 0);
            }
            // The first sample of either job is the dialog built and painted.
            SetTimer(dialog, kPaintedTimer, 0, nullptr);
            return TRUE;
        }
        case WM_TIMER: {
            if (wParam != kPaintedTimer) return FALSE;
            // Killed at once, so each arming yields exactly one sample.
            KillTimer(dialog, kPaintedTimer);
            g_samples.push_back(double(MonotonicNs() - g_start) / 1e6);
            // OpenCombo ends at 2 * rounds samples: the dialog, then alternating opens and closes.
            // With rounds = 2 that is dialog, open, close, open, giving two opens.
            if (g_job == Job::Build || int(g_samples.size()) >= g_rounds * 2) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            // Open and close the list in turn; each is measured to its painted end.
            HWND combo = GetDlgItem(dialog, 100);
            // The current dropped state decides whether this step opens or closes the list.
            bool open = SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
            g_start = MonotonicNs();
            SendMessageW(combo, CB_SHOWDROPDOWN, open ? FALSE : TRUE, 0);
            SetTimer(dialog, kPaintedTimer, 0, nullptr);
            return TRUE;
        }
    }
    return FALSE;
}

LPCDLGTEMPLATEW Template() {
    // Dialog template 138 of resource type 5, the dialog type; nullptr when it is not linked in.
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(138), MAKEINTRESOURCEW(5));
    return found ? static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(nullptr, found)))
                 : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    g_rounds = argc > 1 ? std::atoi(argv[1]) : 50;
    // atoi gives 0 for text that is not a number, so that fails here too.
    if (g_rounds <= 0) hw::bench::Fail("usage: dialog_bench [ROUNDS]");
    hw::bench::BenchDevice device;
    device.StartHost();
    if (!Template()) hw::bench::Fail("the dialog template is not linked in");

    g_job = Job::Build;
    for (int i = 0; i < g_rounds; ++i) {
        g_start = MonotonicNs();
        // Returns once the first timer has ended the dialog, so each round adds one sample.
        DialogBoxIndirectParamW(nullptr, Template(), nullptr, Procedure, 0);
    }
    // Copied before g_samples is cleared for the combo job.
    std::vector<double> build = g_samples;
    std::printf(
        "dialog of 40 controls built and painted: median %.2f ms, p90 %.2f ms, max %.2f ms\n",
        hw::bench::Median(build), hw::bench::Quantile(build, 0.9), hw::bench::Max(build));
    hw::bench::Result("dialog_40_controls_median_ms", hw::bench::Median(build), "ms");

    g_job = Job::OpenCombo;
    g_samples.clear();
    g_start = MonotonicNs();
    DialogBoxIndirectParamW(nullptr, Template(), nullptr, Procedure, 0);
    // Samples: the dialog itself, then open, close, open, close …
    std::vector<double> opens;
    // The odd indices are the opens.
    for (size_t i = 1; i < g_samples.size(); i += 2) opens.push_back(g_samples[i]);
    std::printf(
        "combo box of 200 entries opened and painted: median %.2f ms, p90 %.2f ms, max %.2f ms\n",
        hw::bench::Median(opens), hw::bench::Quantile(opens, 0.9), hw::bench::Max(opens));
    hw::bench::Result("combo_200_open_median_ms", hw::bench::Median(opens), "ms");
    return 0;
}

// The task editor as the program runs it, in this process on a 480x640
// device whose sound, program and schedule folders hold 500 files:
//   - opening: from the program's call of CallDialog to the first moment the
//     editor stands painted with nothing left to paint (a timer that runs out
//     at once comes after every due paint);
//   - switching slots: a new slot chosen in the slot list, to the end of the
//     repaint it causes;
//   - committing a changed slot: from OK to the changed slot's notifications
//     armed afresh (the schedule file written, the table taken back).
// Each has a baseline measured in the same run on the same device: a plain
// full-screen dialog of 40 controls built and painted, a repaint of the whole
// editor with nothing changed, and the re-arming of one slot alone.
//
//   editor_bench [ROUNDS]    (30 when not given)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "arming.h"
#include "bench_device.h"
#include "bench_stats.h"
#include "device_config.h"
#include "device_env.h"
#include "dialogs_exports.h"
#include "library_binding.h"
#include "program_device.h"
#include "screening_rules.h"
#include "shell_state.h"
#include "windows.h"

namespace {

using hw::bench::MonotonicNs;

constexpr UINT_PTR kPaintedTimer = 1;
constexpr int kSwitchesPerRound = 6;
constexpr int kSlotList = 1032;
constexpr int kStartTime = 1013;

enum class Step { Open, Switch, Repaint, Done };
Step g_step;
int g_switches;
std::int64_t g_start;
std::int64_t g_commitStart;
std::vector<double> g_open, g_switch, g_repaint, g_frame;

double Since(std::int64_t start) {
    return double(MonotonicNs() - start) / 1e6;
}

HWND Editor() {
    return FindWindowW(u"Dialog", nullptr);
}

// The editor's next step, each measured up to the timer that follows its paints.
void NextStep(HWND parent) {
    HWND editor = Editor();
    if (!editor) hw::bench::Fail("the editor is not there");
    if (g_step == Step::Open) {
        g_open.push_back(Since(g_start));
        g_step = Step::Switch;
    } else if (g_step == Step::Switch) {
        g_switch.push_back(Since(g_start));
        if (++g_switches % kSwitchesPerRound == 0) g_step = Step::Repaint;
    } else if (g_step == Step::Repaint) {
        g_repaint.push_back(Since(g_start));
        g_step = Step::Done;
    }
    if (g_step == Step::Done) {
        // A changed start time in slot 3, as the picker reports it, then OK.
        NMDATETIMECHANGE change{};
        change.nmhdr.hwndFrom = GetDlgItem(editor, kStartTime);
        change.nmhdr.idFrom = kStartTime;
        change.nmhdr.code = DTN_DATETIMECHANGE;
        GetLocalTime(&change.st);
        change.st.wHour = WORD(5 + g_switches % 12);
        change.st.wMinute = WORD(g_switches % 60);
        SendMessageW(editor, WM_NOTIFY, kStartTime, reinterpret_cast<LPARAM>(&change));
        g_commitStart = MonotonicNs();
        PostMessageW(editor, WM_COMMAND, IDOK, 0);
        return;
    }
    g_start = MonotonicNs();
    if (g_step == Step::Switch) {
        // Slot 3 and the next slot in turn, each a different kind.
        int slot = g_switches % 2 ? 3 : 4 + (g_switches / 2) % 8;
        SendDlgItemMessageW(editor, kSlotList, CB_SETCURSEL, slot, 0);
        SendMessageW(editor, WM_COMMAND, WPARAM(MAKELONG(kSlotList, CBN_SELCHANGE)),
                     reinterpret_cast<LPARAM>(GetDlgItem(editor, kSlotList)));
    } else {
        InvalidateRect(editor, nullptr, TRUE);
    }
    SetTimer(parent, kPaintedTimer, 0, nullptr);
}

LRESULT ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER && wParam == kPaintedTimer) {
        KillTimer(hwnd, kPaintedTimer);
        NextStep(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The baseline dialog: 40 plain controls on the same frame template.
INT_PTR FrameProcedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SHINITDLGINFO info{SHIDIM_FLAGS, dialog, 13};
        SHInitDialog(&info);
        for (int i = 0; i < 40; ++i) {
            const WCHAR* cls = i % 4 == 0   ? u"static"
                               : i % 4 == 1 ? u"button"
                               : i % 4 == 2 ? u"combobox"
                                            : u"edit";
            DWORD style = i % 4 == 1   ? BS_AUTOCHECKBOX | WS_TABSTOP
                          : i % 4 == 2 ? CBS_DROPDOWNLIST | WS_TABSTOP
                                       : 0;
            CreateWindowExW(0, cls, u"Row", WS_CHILD | WS_VISIBLE | style, 4, 2 + (i % 13) * 20,
                            200, 18, dialog, reinterpret_cast<HMENU>(INT_PTR(100 + i)), nullptr,
                            nullptr);
        }
        SetTimer(dialog, kPaintedTimer, 0, nullptr);
        return TRUE;
    }
    if (msg == WM_TIMER && wParam == kPaintedTimer) {
        KillTimer(dialog, kPaintedTimer);
        g_frame.push_back(Since(g_start));
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

LPCDLGTEMPLATEW FrameTemplate() {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(138), MAKEINTRESOURCEW(5));
    return found ? static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(nullptr, found)))
                 : nullptr;
}

// 500 files where the editor's lists look: sounds in the Alarms folder below
// the program's folder, in \Windows and in My Documents, programs and
// schedule files.
void FillFolders(const std::filesystem::path& root) {
    struct Place {
        const char* folder;
        const char* pattern;
        int count;
    } const places[] = {
        {"Windows/Alarms", "alarm%03d.wav", 100},
        {"Windows", "ring%03d.wav", 120},
        {"My Documents", "note%03d.wav", 100},
        {"My Documents/Hushwarden", "plan%03d.set", 30},
        {"Program Files/Tools", "tool%03d.exe", 100},
        {"Windows/Start Menu", "link%03d.lnk", 50},
    };
    for (const Place& p : places) {
        std::filesystem::create_directories(root / p.folder);
        for (int i = 0; i < p.count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, p.pattern, i);
            std::ofstream(root / p.folder / name, std::ios::binary) << "RIFF";
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
    if (rounds <= 0) hw::bench::Fail("usage: editor_bench [ROUNDS]");
    std::printf("editor_bench: the task editor at 480x640 with 500 files in its folders\n");
    hw::bench::BenchDevice device;
    std::string error;
    auto config = hw::DeviceConfig::Load(device.Layout().Config(), error);
    if (!config) hw::bench::Fail("cannot read the device's config: " + error);
    config->screenWidth = 480;
    config->screenHeight = 640;
    if (!config->Save(device.Layout().Config(), error))
        hw::bench::Fail("cannot write the device's config: " + error);
    if (!platform::AttachDevice(device.Dir(), u"\\Windows\\bench.exe", error))
        hw::bench::Fail("cannot attach to the device again: " + error);
    device.StartHost();
    device.Install("Dialogs.dll", "\\Windows\\Dialogs.dll");
    device.Install("Hushwarden.exe.0409.mui", "\\Windows\\Hushwarden.exe.0409.mui");
    FillFolders(device.Layout().Root());
    if (!FrameTemplate()) hw::bench::Fail("the dialog template is not linked in");
    SYSTEMTIME wednesday{2026, 12, 3, 16, 8, 30, 0, 0};
    if (!SetLocalTime(&wednesday)) hw::bench::Fail("cannot set the device clock");

    g_language =
        LoadLibraryExW(u"\\Windows\\Hushwarden.exe.0409.mui", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!g_language) hw::bench::Fail("cannot load the language file");
    g_instance = GetModuleHandleW(nullptr);  // the slot pictures are linked in
    std::memset(&g_tasks, 0, sizeof g_tasks);
    hw::bench::FillTaskTable(hw::bench::WeekSchedule(), g_tasks);
    g_bluetoothPresent = true;
    g_wifiPresent = true;

    WNDCLASSW wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = u"EditorBench";
    if (!RegisterClassW(&wc)) hw::bench::Fail("cannot register the window class");
    g_mainWindow = CreateWindowExW(0, u"EditorBench", u"Hushwarden", WS_VISIBLE, 0, 0, 480, 640,
                                   nullptr, nullptr, nullptr, nullptr);
    if (!g_mainWindow) hw::bench::Fail("cannot create the window");
    ArmAtStartup();

    std::vector<double> commit, rearm;
    for (int round = 0; round < rounds; ++round) {
        HMODULE dialogs = LoadLibraryW(u"Dialogs.dll");
        if (!dialogs) hw::bench::Fail("cannot load Dialogs.dll");
        auto send =
            reinterpret_cast<SendTasksSettingsProc>(GetProcAddressW(dialogs, u"SendTasksSettings"));
        auto call = reinterpret_cast<CallDialogProc>(GetProcAddressW(dialogs, u"CallDialog"));
        if (!send || !call) hw::bench::Fail("Dialogs.dll lacks SendTasksSettings or CallDialog");
        send(&g_tasks, &g_settings, TRUE, TRUE, 4);
        g_step = Step::Open;
        g_start = MonotonicNs();
        SetTimer(g_mainWindow, kPaintedTimer, 0, nullptr);
        if (call(g_mainWindow, 0, g_instance, g_language) == 0)
            hw::bench::Fail("the editor was not confirmed");
        TakeBackTasks(dialogs);
        commit.push_back(Since(g_commitStart));
        FreeLibrary(dialogs);

        std::int64_t start = MonotonicNs();
        RemoveScreeningRule(g_screeningRules, 3);
        ArmEvent(6, 0);
        ArmEvent(7, 0);
        rearm.push_back(Since(start));

        g_start = MonotonicNs();
        DialogBoxIndirectParamW(nullptr, FrameTemplate(), nullptr, FrameProcedure, 0);
    }
    ClearEventNotifications();

    auto line = [](const char* what, const std::vector<double>& s) {
        std::printf("  %-34s median %7.2f ms  p90 %7.2f ms  max %7.2f ms\n", what,
                    hw::bench::Median(s), hw::bench::Quantile(s, 0.9), hw::bench::Max(s));
    };
    std::printf("%d rounds, %d slot switches each:\n", rounds, kSwitchesPerRound);
    line("editor opened and painted", g_open);
    line("baseline: 40-control dialog", g_frame);
    line("slot switched and repainted", g_switch);
    line("baseline: editor repainted as is", g_repaint);
    line("changed slot committed and armed", commit);
    line("baseline: one slot re-armed", rearm);
    hw::bench::Result("editor_open_median_ms", hw::bench::Median(g_open), "ms");
    hw::bench::Result("editor_open_baseline_median_ms", hw::bench::Median(g_frame), "ms");
    hw::bench::Result("editor_switch_median_ms", hw::bench::Median(g_switch), "ms");
    hw::bench::Result("editor_switch_baseline_median_ms", hw::bench::Median(g_repaint), "ms");
    hw::bench::Result("editor_commit_median_ms", hw::bench::Median(commit), "ms");
    hw::bench::Result("editor_commit_baseline_median_ms", hw::bench::Median(rearm), "ms");
    return 0;
}

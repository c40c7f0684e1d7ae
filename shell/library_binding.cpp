/*
 * Binds the companion libraries by name at run time. Dialogs.dll is loaded afresh for each use
 * (filling the settings at start, preparing autostart at window creation, and each dialog) and
 * freed right after. A missing export is skipped instead of treated as failure, except where a
 * dialog cannot run without it. Report.dll stays loaded from BindReport to UnbindReport. Its three
 * exports sit in globals that are null whenever it is unbound.
 */
#include "library_binding.h"

#include "arming.h"
#include "dialogs_exports.h"
#include "keyboard_watch.h"
#include "screening_rules.h"
#include "shell_state.h"

SetPreludePathProc g_setPreludePath = nullptr;
TimeReportProc g_timeReport = nullptr;
StopReportProc g_stopReport = nullptr;

namespace {

using InitdllProc = void* (*)(HWND, LPCWSTR);

HMODULE g_report = nullptr;

// Casts the export found by name to the wanted function type; the result is null when the module
// lacks that export.
template <class Proc>
Proc Export(HMODULE module, LPCWSTR name) {
    return reinterpret_cast<Proc>(GetProcAddressW(module, name));
}

HMODULE LoadDialogs() {
    return LoadLibraryW(u"Dialogs.dll");
}

}  // namespace

void TakeBackTasks(HMODULE dialogs) {
    auto returnBack = Export<ReturnBackSettingsProc>(dialogs, u"ReturnBackSettings");
    if (!returnBack) return;
    // Zeroed so that a slot the library leaves untouched counts as unchanged. Example: slot 3
    // reported changed has events 6 and 7 armed with 0.
    DWORD changed[kUserTaskSlots] = {};
    returnBack(&g_tasks, changed);
    for (int slot = 0; slot < kUserTaskSlots; ++slot) {
        if (!changed[slot]) continue;
        RemoveScreeningRule(g_screeningRules, slot);
        ArmEvent(2 * slot, 0);
        ArmEvent(2 * slot + 1, 0);
    }
}

bool LoadSettingsThroughDialogs() {
    HMODULE dialogs = LoadDialogs();
    if (!dialogs) return false;
    // A library without InitWithRegData still counts as loaded; the settings block and task table
    // then stay as they were before.
    if (auto init = Export<InitWithRegDataProc>(dialogs, u"InitWithRegData"))
        init(&g_settings, &g_tasks);
    FreeLibrary(dialogs);
    return true;
}

bool PrepareThroughDialogs() {
    HMODULE dialogs = LoadDialogs();
    if (!dialogs) return true;
    bool ok = true;
    if (auto autoStart = Export<CreateAutoStartProc>(dialogs, u"CreateAutoStart"))
        ok = autoStart(g_mainWindow, g_settings.FilePath) != 0;
    // The storage card's root is looked up only when CreateAutoStart succeeded or is absent.
    if (ok) {
        if (auto card = Export<IsThereCardProc>(dialogs, u"IsThereCard")) card(g_storageCard);
    }
    FreeLibrary(dialogs);
    return ok;
}

void RunLibraryDialog(int type, int selectedTask) {
    HMODULE dialogs = LoadDialogs();
    if (!dialogs) return;
    // A library without the dialog's exports (an older or partial one) offers
    // no dialog: nothing is handed over, so nothing needs taking back.
    auto callDialog = Export<CallDialogProc>(dialogs, u"CallDialog");
    auto send = Export<SendTasksSettingsProc>(dialogs, u"SendTasksSettings");
    auto options = Export<OptionsParamProc>(dialogs, u"OptionsParam");
    bool ready =
        callDialog && (type != kDialogTaskEditor || send) && (type != kDialogOptions || options);
    if (ready) {
        // Taken before OptionsParam hands the settings over, so ReapplyKeyboardSettings can
        // compare against the state from before the dialog.
        KeyboardSettings before = CurrentKeyboardSettings();
        if (type == kDialogTaskEditor)
            send(&g_tasks, &g_settings, g_bluetoothPresent, g_wifiPresent, selectedTask);
        if (type == kDialogOptions) options(&g_settings, HotkeyMode());
        // A non-zero result counts as confirmed, and only then is anything taken back. This
        // happens while the library is still loaded, since TakeBackTasks calls into it before
        // FreeLibrary.
        if (callDialog(g_mainWindow, type, g_instance, g_language)) {
            if (type == kDialogTaskEditor) TakeBackTasks(dialogs);
            if (type == kDialogOptions) ReapplyKeyboardSettings(before);
        }
    }
    FreeLibrary(dialogs);
}

bool BindReport(HWND mainWindow) {
    WCHAR path[260];
    // Refuses an unknown folder or one too long for the buffer, because the suffix adds 11
    // characters plus the terminator. Example: a 248-character folder gives 259 characters and
    // fits, while 249 is refused.
    if (!g_settings.FilePath || wcslen(g_settings.FilePath) + 12 > 260) return false;
    wsprintfW(path, u"%s\\Report.dll", g_settings.FilePath);
    g_report = LoadLibraryW(path);
    if (!g_report) return false;
    auto initdll = Export<InitdllProc>(g_report, u"Initdll");
    // Each export may be missing on its own; a missing one stays null, and Initdll is called only
    // when present.
    g_setPreludePath = Export<SetPreludePathProc>(g_report, u"SetPreludePath");
    g_timeReport = Export<TimeReportProc>(g_report, u"TimeReport");
    g_stopReport = Export<StopReportProc>(g_report, u"StopReport");
    if (initdll) initdll(mainWindow, g_settings.FilePath);
    return true;
}

void UnbindReport(bool freeLibrary) {
    g_setPreludePath = nullptr;
    g_timeReport = nullptr;
    g_stopReport = nullptr;
    // The handle is cleared either way, so a later BindReport starts from an unbound state.
    if (g_report && freeLibrary) FreeLibrary(g_report);
    g_report = nullptr;
}

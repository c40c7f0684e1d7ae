/*
 * Runs the main window. MainWindowProc routes creation, destruction, painting, stylus taps, arrow
 * keys, commands, timers, hot keys and the private notifications to handlers in other modules.
 * Create sets up libraries, radios, keyboard features and the caller-number subscription in a
 * fixed order, and it fails window creation when Dialogs or Report refuses. IDM_EXIT goes through
 * Shutdown, which destroys the window; Destroy then takes everything down and posts the quit that
 * ends RunProgram's loop. The day view is kept here and handed a fresh context for each call.
 */
#include "main_window.h"

#include <cstdlib>

#include "announcements.h"
#include "arming.h"
#include "day_view.h"
#include "device_reset.h"
#include "help_page.h"
#include "ids.h"
#include "keyboard_watch.h"
#include "language_ui.h"
#include "library_binding.h"
#include "own_notifications.h"
#include "prefixed_files.h"
#include "radios.h"
#include "screening.h"
#include "shell_state.h"
#include "sound_profile.h"
#include "startup.h"
#include "string_ids.h"

namespace {

HWND g_menuBar = nullptr;
SHACTIVATEINFO g_activation{};
HREGNOTIFY g_callerNotify = nullptr;
DayView g_dayView;

// Set between a first action-key press and either the second press or the IDT_HOTKEY_SECOND timer;
// each of those clears it again.
bool g_hotkeyFirstPress = false;

// Built anew for each call, so the view always sees the current task table, screen width and radio
// presence.
DayViewContext ViewContext() {
    return DayViewContext{&g_tasks,      g_wideScreen, g_russianUi, g_bluetoothPresent,
                          g_wifiPresent, g_instance,   g_language};
}

// Help opens only when the program folder is known and HelpPagePath can build a page for the
// screen width and the resource language of the current UI language.
void OpenHelp() {
    if (!g_settings.FilePath) return;
    WCHAR path[MAX_PATH];
    WORD language = ResourceLanguage(GetUserDefaultUILanguage(), nullptr);
    if (!HelpPagePath(g_settings.FilePath, g_wideScreen, language, path)) return;
    OpenDocument(path);
}

// Tells one press from two. The first press starts an 800 ms timer, and a second press before it
// fires kills the timer and speaks now. Example: presses at 0 and 500 ms give one announcement. A
// single press at 0 lets the timer fire at 800 ms, and Timer then hands the key on.
void ActionKey() {
    if (!g_hotkeyFirstPress) {
        SetTimer(g_mainWindow, IDT_HOTKEY_SECOND, 800, nullptr);
        g_hotkeyFirstPress = true;
        return;
    }
    KillTimer(g_mainWindow, IDT_HOTKEY_SECOND);
    AnnounceNow();
    g_hotkeyFirstPress = false;
}

// Returning -1 makes window creation fail, so CreateWindowExW in RunProgram gives null and the
// program ends.
int Create(HWND hwnd) {
    g_mainWindow = hwnd;
    g_dayView = DayView{};
    g_menuBar = CreateLanguageMenuBar(hwnd, IDMB_MAIN);
    if (!PrepareThroughDialogs()) return -1;
    if (!BindReport(hwnd)) return -1;
    g_activation = SHACTIVATEINFO{};
    g_activation.cbSize = 12;
    ClearOwnNotifications();
    ArmAtStartup();
    // Looked up once here; stays null when the phone application's window does not exist at this
    // moment.
    g_phoneWindow = FindWindowW(u"MSCprog", nullptr);
    SetTextFromLanguage(hwnd, IDS_MAIN_TITLE);
    // With the Reset setting on, FinishResetFollowup runs on a timer every 10 s until that handler
    // stops it.
    if (g_settings.Reset) SetTimer(hwnd, IDT_RESET_FOLLOWUP, 10000, nullptr);
    // The radio library is loaded before detection, and radio presence is known before the
    // keyboard features start, as the keyboard module requires.
    LoadRadioLibrary();
    RadioPresence radios = DetectRadios();
    g_bluetoothPresent = radios.bluetooth;
    g_wifiPresent = radios.wifi;
    StartKeyboardFeatures();
    SubscribeCallerNumber(hwnd, &g_callerNotify);
    return 0;
}

// The keyboard features stop before the caller-number subscription closes. DestroyWindow sends
// WM_DESTROY, so Destroy has run by the time this returns.
void Shutdown() {
    StopKeyboardFeaturesAtExit();
    UnsubscribeCallerNumber(&g_callerNotify);
    DestroyWindow(g_mainWindow);
}

void Destroy() {
    // The notifications go first, so that nothing is left armed to start the
    // program again whatever happens after; then the announcement under way
    // ends before the announcer's library goes.
    ClearEventNotifications();
    // Report.dll is freed only when EndAnnouncementAtExit returns true.
    UnbindReport(EndAnnouncementAtExit());
    for (TaskRecord& task : g_tasks.slots) ReleaseTaskTexts(task);
    if (g_menuBar) DestroyWindow(g_menuBar);
    g_menuBar = nullptr;
    GiveActionKeyBackAtDestroy();
    // Both strings are freed and nulled, so later code sees no folder; OpenHelp and BindReport
    // test FilePath for null.
    free(g_settings.FilePath);
    free(g_settings.Schedule);
    g_settings.FilePath = nullptr;
    g_settings.Schedule = nullptr;
    UnloadRadioLibrary();
    ClearScreeningRules(g_screeningRules);
    // Ends the message loop in RunProgram with exit code 0.
    PostQuitMessage(0);
}

bool Command(HWND hwnd, WPARAM id, LPARAM lParam) {
    switch (id) {
        case IDM_REPORT_DONE:
            ReportDone();
            return true;
        case IDM_HIDE:
            ShowWindow(hwnd, SW_HIDE);
            if (lParam != 0) ArmLockOnHide();
            return true;
        case IDM_EXIT:
            Shutdown();
            return true;
        case IDM_EDIT_TASK:
            // The editor opens on the day view's selected task, and the repaint shows whatever the
            // dialog changed.
            RunLibraryDialog(kDialogTaskEditor, SelectedTask(hwnd, g_dayView, ViewContext()));
            InvalidateRect(hwnd, nullptr, TRUE);
            return true;
        case IDM_RUN_EVENT:
            OnRunEvent(EventCode(lParam));
            return true;
        case IDM_TIMED_EVENT:
            // Reposted rather than run here, so the event runs from the message loop after the
            // current message is done.
            PostMessageW(hwnd, WM_COMMAND, IDM_RUN_EVENT, lParam);
            return true;
        case IDM_TIMED_ANNOUNCE:
            TimedAnnouncement(lParam);
            return true;
        case IDM_TIME_CHANGED:
            // While not woken, each clock change restarts the same 5 s IDT_SETTLE timer, so
            // several changes close together lead to a single RearmAll.
            if (!g_engine.wokenFlag) {
                g_engine.settlePending = true;
                SetTimer(hwnd, IDT_SETTLE, 5000, nullptr);
            }
            return true;
        case IDM_ABOUT:
            RunLibraryDialog(kDialogAbout, 0);
            return true;
        case IDM_OPTIONS:
            RunLibraryDialog(kDialogOptions, 0);
            return true;
        case IDM_HELP:
            OpenHelp();
            return true;
        case IDM_RESET_DEVICE:
            ResetDevice(g_settings, hwnd, RunLauncherLater);
            return true;
        case IDM_SPEAK_NOW:
            AnnounceNow();
            return true;
        case IDM_UNATTENDED:
            // While this flag is set, clock changes schedule no rearm and a pending settle rearms
            // nothing.
            g_engine.wokenFlag = true;
            g_engine.unattendedHolds = 0;
            return true;
        default:
            return false;
    }
}

void Timer(HWND hwnd, UINT_PTR id) {
    switch (id) {
        // The timer fired with no second press, so the key is handed on and the press pair starts
        // over.
        case IDT_HOTKEY_SECOND:
            KillTimer(hwnd, IDT_HOTKEY_SECOND);
            PassActionKeyOn();
            g_hotkeyFirstPress = false;
            break;
        case IDT_RESET_FOLLOWUP:
            FinishResetFollowup(g_settings, hwnd);
            break;
        case IDT_SETTLE:
            // One-shot: killed first, then everything is rearmed unless the engine was woken in
            // the meantime.
            KillTimer(hwnd, IDT_SETTLE);
            if (!g_engine.wokenFlag) RearmAll();
            g_engine.settlePending = false;
            break;
        case IDT_RING_MODE_WAIT:
            // Repeats every tick until ForceVibrateIfSilent reports success.
            if (ForceVibrateIfSilent()) KillTimer(hwnd, IDT_RING_MODE_WAIT);
            break;
        default:
            // All other ids go to the keyboard module, which ignores any timer it does not own.
            KeyboardTimer(id);
            break;
    }
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            return Create(hwnd);
        case WM_DESTROY:
            Destroy();
            return 1;
        case WM_ACTIVATE:
            SHHandleWMActivate(hwnd, wParam, lParam, &g_activation, 0);
            return 1;
        case WM_PAINT:
            PaintDayView(hwnd, g_dayView, ViewContext());
            return 1;
        case WM_CLOSE:
            return 1;  // the program ends only through IDM_EXIT
        case WM_KEYDOWN:
            // Only the four arrow keys, VK_LEFT through VK_DOWN, move the day view; other keys are
            // swallowed.
            if (wParam >= VK_LEFT && wParam <= VK_DOWN)
                DayViewKey(hwnd, g_dayView, ViewContext(), wParam);
            return 1;
        case WM_LBUTTONDOWN:
            DayViewStylusDown(g_dayView, lParam);
            return 1;
        case WM_LBUTTONUP:
            DayViewStylusUp(hwnd, g_dayView, ViewContext(), lParam);
            return 1;
        case WM_LBUTTONDBLCLK:
            // The editor opens only when DayViewDoubleTap returns true.
            if (DayViewDoubleTap(hwnd, g_dayView, ViewContext(), lParam)) {
                RunLibraryDialog(kDialogTaskEditor, SelectedTask(hwnd, g_dayView, ViewContext()));
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return 1;
        case WM_COMMAND:
            if (Command(hwnd, wParam, lParam)) return 1;  // ids are compared whole
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        case WM_TIMER:
            Timer(hwnd, wParam);
            return 1;
        case WM_HOTKEY:
            // Only the action key's hot-key id counts, and presses the program made itself through
            // SimulateKeyPress are dropped.
            if (wParam == HOTKEY_ID_ACTION && !IsOwnActionKeyPress()) ActionKey();
            return 1;
        case WM_LOCK_STATE:
            OnLockState();
            return 1;
        case WM_CALLER_NUMBER:
            ScreenIncomingCall(g_screeningRules, SimulateKeyPress);
            return 1;
        default:
            return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// The countdown before a task's action: a full-screen dialog that counts five
// seconds down (waiting while a call is under way) with a soft key to cancel.
#include "ids.h"
#include "language_ui.h"
#include "shell_state.h"
#include "string_ids.h"
#include "task_execution.h"

namespace {

// Shared by RunCountdown and the dialog procedure through g_countdown: count is the seconds left,
// prompt decides whether anything is painted, and font and menuBar belong to the dialog and are
// released when it ends.
struct Countdown {
    int count = 5;
    bool cancelled = false;
    bool prompt = false;
    HFONT font = nullptr;
    HWND menuBar = nullptr;
    RECT number{};
};
// Points at RunCountdown's local state only while its modal dialog runs; the previous value is
// saved and restored, so a nested countdown gives the outer one its state back.
Countdown* g_countdown = nullptr;

// The label of the running event's kind (" X" marks an end); 0 for none.
UINT LabelId(int kind) {
    switch (kind) {
        case TaskKindPowerOff:
            return IDS_KIND_POWER_OFF;
        case TaskKindFlightMode:
            return IDS_KIND_FLIGHT_MODE;
        case TaskKindForwarding:
            return IDS_KIND_FORWARDING;
        case TaskKindSilent:
            return IDS_KIND_SILENT;
        case TaskKindVibrate:
            return IDS_KIND_VIBRATE;
        case TaskKindLoud:
            return IDS_KIND_LOUD;
        case TaskKindAutomatic:
            return IDS_KIND_AUTOMATIC;
        case TaskKindReset:
            return IDS_KIND_RESET;
        case TaskKindAnnouncement:
            return IDS_KIND_ANNOUNCEMENT;
        case TaskKindAlarm:
            return IDS_ALARM_TEXT;
        case TaskKindOpenFile:
            return IDS_KIND_OPEN_FILE;
        case TaskKindBluetooth:
            return IDS_KIND_BLUETOOTH;
        case TaskKindWifi:
            return IDS_KIND_WIFI;
        case TaskKindScreening:
            return IDS_KIND_SCREENING;
        default:
            return 0;  // the normal profile and the empty kind have no label
    }
}

// Draws only when the prompt setting is on, with the label in the upper half and the count in the
// lower. For a 240 by 320 client area the label goes in {10,10,231,161} and the number in
// {10,160,231,321}. A kind without a label still shows " X" at an end.
void Paint(HWND dialog, const Countdown& state) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    if (state.prompt) {
        RECT client;
        GetClientRect(dialog, &client);
        int width = client.right, height = client.bottom;
        SetTextColor(dc, RGB(255, 0, 0));
        int oldMode = SetBkMode(dc, TRANSPARENT);
        WCHAR label[280] = {};
        if (UINT id = LabelId(g_currentKind)) LoadLanguageString(id, label, 260);
        if (!g_currentIsBegin) wcscat(label, u" X");
        HGDIOBJ oldFont = state.font ? SelectObject(dc, state.font) : nullptr;
        RECT top{10, 10, 10 + width - 19, 10 + height / 2 - 9};
        DrawTextW(dc, label, -1, &top, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        WCHAR count[8];
        wsprintfW(count, u"%d", state.count);
        RECT bottom{10, height / 2, 10 + width - 19, height / 2 + height - height / 2 + 1};
        DrawTextW(dc, count, -1, &bottom, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (oldFont) SelectObject(dc, oldFont);
        SetBkMode(dc, oldMode);
    }
    EndPaint(dialog, &ps);
}

// Each timer tick lowers the count by one, so 5 reaches 0 on the fifth tick and the dialog closes
// on the sixth. A cancel closes it on the next tick, even during a call, because the call check is
// only reached while not cancelled.
void Tick(HWND dialog, Countdown& state) {
    if (state.count > 0 && !state.cancelled) {
        if (IsCallActive()) return;  // the countdown waits while a call is under way
        --state.count;
        if (state.prompt) {
            if (GetForegroundWindow() != dialog) SetForegroundWindow(dialog);
            InvalidateRect(dialog, nullptr, TRUE);
        }
        return;
    }
    // The font is cleared here, so RunCountdown's own DeleteObject acts only when the dialog ended
    // without this path.
    if (state.font) DeleteObject(state.font);
    state.font = nullptr;
    KillTimer(dialog, IDT_COUNTDOWN);
    if (state.menuBar) DestroyWindow(state.menuBar);
    state.menuBar = nullptr;
    EndDialog(dialog, state.cancelled ? IDCANCEL : IDOK);
}

// Every WM_COMMAND counts as handled, but only the cancel command sets the flag; the dialog itself
// is closed later by Tick.
INT_PTR CALLBACK CountdownProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    Countdown* state = g_countdown;
    if (!state) return FALSE;
    switch (msg) {
        case WM_INITDIALOG: {
            SHINITDLGINFO info{SHIDIM_FLAGS, dialog, SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
            // Without its full-screen frame or its soft key the countdown still
            // runs its five seconds (it only cannot be cancelled), rather than
            // waiting for ever without a timer.
            SHInitDialog(&info);
            state->menuBar = CreateLanguageMenuBar(dialog, IDMB_COUNTDOWN);
            SetTextFromLanguage(dialog, IDS_COUNTDOWN_TITLE);
            RECT client;
            GetClientRect(dialog, &client);
            int left = int(client.right * 0.45), top = int(client.bottom * 0.7);
            state->number = RECT{left, top, left + 25, top + 25};
            LOGFONTW font{};
            font.lfHeight = 30;
            font.lfWidth = 9;
            font.lfWeight = 600;
            state->font = CreateFontIndirectW(&font);
            state->count = 5;
            state->cancelled = false;
            // Painting the first frame at once shows the count before the first one-second tick.
            state->prompt = PromptSetting();
            if (state->prompt) UpdateWindow(dialog);
            SetTimer(dialog, IDT_COUNTDOWN, 1000, nullptr);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDM_CANCEL_COUNTDOWN) state->cancelled = true;
            return TRUE;
        case WM_TIMER:
            if (wParam == IDT_COUNTDOWN) Tick(dialog, *state);
            return TRUE;
        case WM_PAINT:
            Paint(dialog, *state);
            return TRUE;
    }
    return FALSE;
}

// Finds the frame template among the dialog resources (resource type 5) and returns null when it
// is absent.
LPCDLGTEMPLATEW CountdownTemplate() {
    HRSRC found =
        FindResourceW(g_instance, MAKEINTRESOURCEW(IDD_DIALOG_FRAME), MAKEINTRESOURCEW(5));
    return found ? static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(g_instance, found)))
                 : nullptr;
}

}  // namespace

// Returns true, so the action goes ahead, whenever there is no template or the dialog cannot be
// shown (its -1 result is not IDCANCEL); only a cancel returns false.
bool RunCountdown() {
    LPCDLGTEMPLATEW frame = CountdownTemplate();
    if (!frame) return true;
    Countdown state;
    Countdown* outer = g_countdown;
    g_countdown = &state;
    INT_PTR result = DialogBoxIndirectParamW(g_instance, frame, g_mainWindow, CountdownProc, 0);
    if (state.font) DeleteObject(state.font);
    g_countdown = outer;
    return result != IDCANCEL;
}

// The SIM PIN dialog. The device publishes whether the SIM waits for its PIN
// (HKLM System\State\Phone "SIM PIN Required"); while it does, the phone shows
// a full-screen dialog of class "Dialog" with a "static" prompt, a "static"
// line of tries and an "Edit" field for the PIN. The action key gives the PIN
// to the SIM: a right one closes the dialog, a wrong one clears the field and
// counts the tries down, the last wrong one blocks the SIM.
#include <string>

#include "sysui.h"

namespace sysui {
namespace {

constexpr WORD kFrameTemplate = 100;
enum : int { kPrompt = 100, kTries = 101, kField = 102 };

HWND g_dialog = nullptr;       // the PIN dialog while it is up
HREGNOTIFY g_watch = nullptr;  // the notification of the SIM's state

bool SimAsksForPin() {
    DWORD asks = 0;
    RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"SIM PIN Required", &asks);
    return asks != 0;
}

DWORD TriesLeft() {
    HSIM sim = nullptr;
    DWORD tries = 0;
    if (SimInitialize(0, nullptr, 0, &sim) != S_OK) return 0;
    SimGetPinTriesLeft(sim, &tries);
    SimDeinitialize(sim);
    return tries;
}

void ShowTries(HWND dialog, const WCHAR* before) {
    WCHAR text[64];
    DWORD tries = TriesLeft();
    wsprintfW(text, u"%s%u %s left", before, tries, tries == 1 ? u"try" : u"tries");
    SetDlgItemTextW(dialog, kTries, text);
}

HWND Make(HWND dialog, const WCHAR* cls, const WCHAR* text, DWORD style, int y, int height,
          int id) {
    RECT r;
    GetClientRect(dialog, &r);
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, Scaled(8), y,
                           r.right - Scaled(16), height, dialog,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

// Gives the typed PIN to the SIM.
void Check(HWND dialog) {
    WCHAR pin[16] = {};
    GetDlgItemTextW(dialog, kField, pin, 16);
    HSIM sim = nullptr;
    HRESULT result = SimInitialize(0, nullptr, 0, &sim);
    if (result == S_OK) {
        result = SimUnlockPhone(sim, pin, nullptr);
        SimDeinitialize(sim);
    }
    if (result == SIM_E_INCORRECTPASSWORD) {
        SetDlgItemTextW(dialog, kField, u"");
        ShowTries(dialog, u"Wrong PIN. ");
        return;
    }
    EndDialog(dialog, result == S_OK ? IDOK : IDCANCEL);
    if (result == SIM_E_SIMPUKREQUIRED)
        ShowMessage(nullptr, u"The SIM card is blocked: too many wrong PINs.", u"SIM PIN",
                    MB_OK | MB_ICONSTOP);
}

INT_PTR PinProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_INITDIALOG: {
            SHINITDLGINFO info{SHIDIM_FLAGS, dialog,
                               SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
            SHInitDialog(&info);
            SetWindowTextW(dialog, u"SIM PIN");
            int row = Scaled(22);
            Make(dialog, u"static", u"Enter the PIN of your SIM card:", 0, Scaled(12), row,
                 kPrompt);
            Make(dialog, u"static", u"", 0, Scaled(12) + row, row, kTries);
            HWND field =
                Make(dialog, u"Edit", u"", WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_NUMBER,
                     Scaled(16) + 2 * row, row, kField);
            SendMessageW(field, EM_LIMITTEXT, 8, 0);
            ShowTries(dialog, u"");
            g_dialog = dialog;
            SetFocus(field);
            return FALSE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) Check(dialog);
            if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
            return TRUE;
        case WM_DESTROY:
            g_dialog = nullptr;
            return FALSE;
    }
    return FALSE;
}

LPCDLGTEMPLATEW FrameTemplate() {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(kFrameTemplate), MAKEINTRESOURCEW(5));
    return found ? static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(nullptr, found)))
                 : nullptr;
}

}  // namespace

void WatchSim(HWND home) {
    NOTIFICATIONCONDITION any{REG_CT_ANYCHANGE, 0, {nullptr}};
    RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"SIM PIN Required", home,
                         kWmSimState, 0, &any, &g_watch);
    PostMessageW(home, kWmSimState, 0, 0);  // the state it boots with
}

void OnSimState() {
    bool asks = SimAsksForPin();
    if (!asks && g_dialog) EndDialog(g_dialog, IDCANCEL);
    if (!asks || g_dialog) return;
    LPCDLGTEMPLATEW frame = FrameTemplate();
    if (!frame) return;
    ++Windows().boxesOpen;
    // Owned by the home screen: whatever brings the home screen forward brings
    // the dialog in front of it, and the dialog keeps the keys.
    DialogBoxIndirectParamW(nullptr, frame, Windows().home, PinProc, 0);
    --Windows().boxesOpen;
    g_dialog = nullptr;
    ShowHome();
}

}  // namespace sysui

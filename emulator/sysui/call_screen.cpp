// The call screen: while a call rings or is active, the phone shows it in
// front of every program, with the caller's name (when the contacts know it)
// and number, what the call is doing, and for an active call how long it has
// lasted. The keys are the phone's: Talk answers, End rejects or ends, and the
// device itself answers them (the host hears both whoever is in front); this
// window only shows what the device says of the call. When the call is over
// the window that was in front before it comes back.
#include <string>
#include <utility>

#include "client/host_call.h"
#include "clock_text.h"
#include "device_config.h"
#include "messages.h"
#include "system_windows.h"
#include "sysui.h"

namespace sysui {
namespace {

enum : int { kState = 100, kCaller = 101, kNumber = 102, kDuration = 103, kHint = 104 };
constexpr UINT_PTR kDurationTimer = 1;

// The lines are the platform's static controls, drawn on the window's colour.
constexpr COLORREF kBack = RGB(255, 255, 255);

struct CallScreen {
    HWND before = nullptr;  // the window in front when the call came
    HFONT large = nullptr;
};

CallScreen& State() {
    static CallScreen screen;
    return screen;
}

HWND Child(int id) {
    return GetDlgItem(Windows().call, id);
}

void SetText(int id, const std::u16string& text) {
    WCHAR now[256] = {};
    GetWindowTextW(Child(id), now, 256);
    if (text != now) SetWindowTextW(Child(id), text.c_str());
}

void Make(HWND parent, int id, int y, int height) {
    int width = GetSystemMetrics(SM_CXSCREEN);
    CreateWindowExW(0, u"static", u"", WS_CHILD | WS_VISIBLE | SS_CENTER, Scaled(8), y,
                    width - Scaled(16), height, parent,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    Fill(dc, r, kBack);
    EndPaint(hwnd, &ps);
}

// Shows what the device says of the call now; false when there is none.
bool Update() {
    auto call = platform::CallHost(hw::proto::CallState{});
    if (!call || call->state == hw::proto::kCallNone) return false;
    bool active = call->state == hw::proto::kCallActive;
    std::u16string number = call->number.empty() ? u"Withheld number" : call->number;
    SetText(kState, active ? u"Call active" : u"Incoming call");
    SetText(kCaller, call->name.empty() ? number : call->name);
    SetText(kNumber, call->name.empty() ? u"" : number);
    SetText(kDuration, active ? DurationText(call->durationMs) : u"");
    SetText(kHint, active ? u"End: hang up" : u"Talk: answer    End: reject");
    return true;
}

LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: {
            int bar = hw::BarHeight(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
            int row = Scaled(22);
            Make(hwnd, kState, bar + Scaled(16), row);
            Make(hwnd, kCaller, bar + Scaled(56), Scaled(34));
            Make(hwnd, kNumber, bar + Scaled(94), row);
            Make(hwnd, kDuration, bar + Scaled(130), row);
            Make(hwnd, kHint, GetSystemMetrics(SM_CYSCREEN) - Scaled(36), row);
            LOGFONTW font{};
            font.lfHeight = -Scaled(22);
            font.lfWeight = FW_BOLD;
            State().large = CreateFontIndirectW(&font);
            SendMessageW(GetDlgItem(hwnd, kCaller), WM_SETFONT,
                         reinterpret_cast<WPARAM>(State().large), FALSE);
            return 0;
        }
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_TIMER:
            if (wParam == kDurationTimer) OnCallChanged();
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_DESTROY:
            DeleteObject(State().large);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterCallScreen(HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = CallProc;
    wc.hInstance = instance;
    wc.lpszClassName = kCallClass;
    return RegisterClassW(&wc) != 0;
}

HWND CreateCallScreen(HINSTANCE instance) {
    return CreateWindowExW(0, kCallClass, kCallTitle, 0, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                           GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
}

bool CallShown() {
    return Windows().call && IsWindowVisible(Windows().call);
}

void OnCallChanged() {
    HWND window = Windows().call;
    CallScreen& state = State();
    if (Update()) {
        if (!IsWindowVisible(window)) {
            HWND front = GetForegroundWindow();
            state.before = front != window ? front : nullptr;
            ShowWindow(window, SW_SHOW);
            SetForegroundWindow(window);
            // The duration is counted on the device clock, shown each second.
            SetTimer(window, kDurationTimer, 1000, nullptr);
        }
        return;
    }
    if (!IsWindowVisible(window)) return;
    KillTimer(window, kDurationTimer);
    ShowWindow(window, SW_HIDE);
    HWND before = std::exchange(state.before, nullptr);
    if (before && IsWindow(before) && IsWindowVisible(before) && before != Windows().home &&
        before != Windows().phone)
        SetForegroundWindow(before);
    else if (before == Windows().phone && IsWindowVisible(Windows().phone))
        ShowPhone(0);
    else
        ShowHome();
}

}  // namespace sysui

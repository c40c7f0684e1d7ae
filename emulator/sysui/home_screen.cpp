// The home screen: the time, the date and a status line at the top, the Start
// Menu's programs below, one of them highlighted. The d-pad moves the
// highlight, the action key or a tap starts the program; digits and Talk open
// the phone window.
#include <algorithm>
#include <string>
#include <vector>

#include "clock_text.h"
#include "device_config.h"
#include "messages.h"
#include "start_menu.h"
#include "system_windows.h"
#include "sysui.h"

namespace sysui {
namespace {

constexpr UINT_PTR kClockTimer = 1;
// The registry's watch of the ring mode posts this.
constexpr UINT kWmRingerChanged = WM_APP + 47;
// A program started from the list is looked for this often, this many times.
constexpr UINT_PTR kStartedTimer = 2;
constexpr UINT kStartedCheckMs = 100;
constexpr int kStartedChecks = 50;

constexpr COLORREF kPanel = RGB(18, 52, 98);
constexpr COLORREF kPanelText = RGB(255, 255, 255);
constexpr COLORREF kPanelDim = RGB(176, 196, 222);
constexpr COLORREF kListBack = RGB(255, 255, 255);
constexpr COLORREF kListText = RGB(24, 24, 24);
constexpr COLORREF kHighlight = RGB(0, 102, 204);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kRule = RGB(222, 226, 232);
constexpr COLORREF kEmptyText = RGB(120, 120, 120);

struct Home {
    std::vector<StartMenuEntry> programs;
    int selected = 0;
    int top = 0;           // the first row shown
    int pressed = -1;      // the row a tap went down on
    std::u16string shown;  // the panel's text last painted
    DWORD started = 0;     // the program last started, until its window is in front
    int startedChecks = 0;
    // The status line's texts, read again when the host or the registry's watch
    // says they changed: the clock's tick each minute asks nobody.
    const char16_t* phone = nullptr;
    const char16_t* ringer = nullptr;
};

Home& State() {
    static Home home;
    return home;
}

// Where the parts of the screen are; everything scales with the width.
struct Layout {
    int width, height, bar;
    int listTop, rowHeight, rows;
};

Layout LayoutNow() {
    Layout l;
    l.width = GetSystemMetrics(SM_CXSCREEN);
    l.height = GetSystemMetrics(SM_CYSCREEN);
    l.bar = hw::BarHeight(l.width, l.height);
    l.listTop = l.bar + Scaled(100);
    l.rowHeight = std::max(1, Scaled(22));
    l.rows = std::max(1, (l.height - l.listTop - Scaled(4)) / l.rowHeight);
    return l;
}

// The ringer's state as the shell keeps it, for the status line.
const char16_t* RingerText() {
    HKEY key = nullptr;
    DWORD mode = 0, size = sizeof mode;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", 0, 0,
                      &key) == ERROR_SUCCESS) {
        if (RegQueryValueExW(key, u"Mode", nullptr, nullptr, reinterpret_cast<BYTE*>(&mode),
                             &size) != ERROR_SUCCESS)
            mode = 0;
        RegCloseKey(key);
    }
    return mode == 1 ? u"Vibrate" : mode == 2 ? u"Silent" : u"Ringer on";
}

// The phone radio's state, for the status line.
const char16_t* PhoneText() {
    RDD* radios = nullptr;
    if (GetWirelessDevices(&radios, 0) != S_OK) return u"No phone service";
    const char16_t* text = u"No phone service";
    for (RDD* r = radios; r; r = r->pNext)
        if (r->DeviceType == RADIODEVICES_PHONE) text = r->dwState ? u"Phone on" : u"Flight mode";
    FreeDeviceList(radios);
    return text;
}

void ReadStatus() {
    State().phone = PhoneText();
    State().ringer = RingerText();
}

// Whether the home screen may draw now: not while the phone window or one of
// our message boxes is in front of it in the shared framebuffer.
bool MayPaint() {
    return Windows().boxesOpen == 0 && !IsWindowVisible(Windows().phone) && !CallShown();
}

// Everything the panel shows that changes by itself; the clock's check
// repaints when it differs from what was painted.
std::u16string PanelContent(const SYSTEMTIME& now) {
    Home& home = State();
    if (!home.phone) ReadStatus();
    return ClockText(now) + u"\n" + DateText(now) + u"\n" + home.phone + home.ringer;
}

std::u16string PanelContentNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return PanelContent(now);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!MayPaint()) {
        EndPaint(hwnd, &ps);
        return;
    }
    Home& home = State();
    Layout l = LayoutNow();
    SYSTEMTIME now;
    GetLocalTime(&now);
    home.shown = PanelContent(now);
    SetBkMode(dc, TRANSPARENT);

    // The status bar covers the top; the panel starts below it.
    Fill(dc, RECT{0, 0, l.width, l.listTop}, kPanel);
    {
        ScopedFont font(dc, Scaled(44), true);
        DrawLine(dc, ClockText(now), RECT{0, l.bar + Scaled(4), l.width, l.bar + Scaled(56)},
                 kPanelText, DT_CENTER | DT_VCENTER);
    }
    {
        ScopedFont font(dc, Scaled(13), false);
        DrawLine(dc, DateText(now), RECT{0, l.bar + Scaled(58), l.width, l.bar + Scaled(76)},
                 kPanelText, DT_CENTER | DT_VCENTER);
    }
    {
        ScopedFont font(dc, Scaled(11), false);
        std::u16string status = std::u16string(home.phone) + u" \u00b7 " + home.ringer;
        DrawLine(dc, status, RECT{0, l.bar + Scaled(78), l.width, l.bar + Scaled(94)}, kPanelDim,
                 DT_CENTER | DT_VCENTER);
    }

    // The clock's tick each minute repaints the panel only.
    if (ps.rcPaint.bottom <= l.listTop) {
        EndPaint(hwnd, &ps);
        return;
    }
    Fill(dc, RECT{0, l.listTop, l.width, l.height}, kListBack);
    ScopedFont font(dc, Scaled(13), false);
    if (home.programs.empty()) {
        DrawLine(dc, u"No programs in the Start Menu",
                 RECT{0, l.listTop, l.width, l.listTop + l.rowHeight * 2}, kEmptyText,
                 DT_CENTER | DT_VCENTER);
    }
    int pad = Scaled(10);
    for (int row = 0; row < l.rows; ++row) {
        int index = home.top + row;
        if (index >= int(home.programs.size())) break;
        int y = l.listTop + Scaled(4) + row * l.rowHeight;
        RECT line{0, y, l.width, y + l.rowHeight};
        bool selected = index == home.selected;
        if (selected)
            Fill(dc, RECT{Scaled(4), y, l.width - Scaled(4), y + l.rowHeight}, kHighlight);
        else
            Fill(dc, RECT{pad, y + l.rowHeight - 1, l.width - pad, y + l.rowHeight}, kRule);
        line.left = pad;
        line.right = l.width - pad;
        DrawLine(dc, home.programs[size_t(index)].name, line, selected ? kHighlightText : kListText,
                 DT_LEFT | DT_VCENTER);
    }
    EndPaint(hwnd, &ps);
}

// Keeps the highlight on a row that is shown.
void Select(HWND hwnd, int index) {
    Home& home = State();
    int count = int(home.programs.size());
    if (count == 0) return;
    home.selected = std::clamp(index, 0, count - 1);
    int rows = LayoutNow().rows;
    if (home.selected < home.top) home.top = home.selected;
    if (home.selected >= home.top + rows) home.top = home.selected - rows + 1;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Reads the Start Menu again, keeping the highlight on the same program.
void Refresh(HWND hwnd) {
    Home& home = State();
    std::u16string current;
    if (home.selected < int(home.programs.size()))
        current = home.programs[size_t(home.selected)].path;
    home.programs = ReadStartMenu();
    home.top = 0;
    int index = 0;
    for (size_t i = 0; i < home.programs.size(); ++i)
        if (_wcsicmp(home.programs[i].path.c_str(), current.c_str()) == 0) index = int(i);
    home.selected = 0;
    Select(hwnd, index);
    InvalidateRect(hwnd, nullptr, FALSE);
}

void StartSelected(HWND hwnd) {
    Home& home = State();
    if (home.selected >= int(home.programs.size())) return;
    home.started = StartEntry(hwnd, home.programs[size_t(home.selected)]);
    home.startedChecks = 0;
    if (home.started) SetTimer(hwnd, kStartedTimer, kStartedCheckMs, nullptr);
}

struct WindowOf {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindShownWindow(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<WindowOf*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != search->pid || !IsWindowVisible(hwnd)) return TRUE;
    search->found = hwnd;
    return FALSE;
}

// A program started from the list comes to the front with its first window,
// unless it has brought itself or something else has come in the meantime.
void BringStartedToFront(HWND hwnd) {
    Home& home = State();
    if (GetForegroundWindow() != hwnd) home.started = 0;
    WindowOf search{home.started, nullptr};
    if (home.started) EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) SetForegroundWindow(search.found);
    if (!home.started || search.found || ++home.startedChecks >= kStartedChecks) {
        home.started = 0;
        KillTimer(hwnd, kStartedTimer);
    }
}

// Looks at the clock again when the minute it shows has passed, and not
// before: a home screen that woke more often would only cost the clock's warp
// its jumps. A time set by hand comes as kWmTimeChange, a switched radio as
// kWmRadioChanged and a new ring mode from the registry's watch.
void ArmClock(HWND hwnd) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    SetTimer(hwnd, kClockTimer, MsToNextMinute(now) + 5, nullptr);
}

bool AnotherProgramInFront() {
    DWORD pid = 0;
    HWND front = GetForegroundWindow();
    if (front) GetWindowThreadProcessId(front, &pid);
    return front && pid != GetCurrentProcessId();
}

// Repaints the panel when what it shows has changed.
void CheckPanel(HWND hwnd) {
    if (PanelContentNow() == State().shown) return;
    RECT panel{0, 0, GetSystemMetrics(SM_CXSCREEN), LayoutNow().listTop};
    InvalidateRect(hwnd, &panel, FALSE);
}

// The ring mode the status line shows changes in the shell's registry value.
void WatchRinger(HWND hwnd) {
    static HREGNOTIFY watch = nullptr;
    NOTIFICATIONCONDITION any{REG_CT_ANYCHANGE, 0, {nullptr}};
    RegistryNotifyWindow(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode",
                         hwnd, kWmRingerChanged, 0, &any, &watch);
}

bool IsDialKey(WPARAM vk) {
    return (vk >= '0' && vk <= '9') || vk == VK_TSTAR || vk == VK_TPOUND;
}

int RowAt(LPARAM lParam) {
    Layout l = LayoutNow();
    int y = short(HIWORD(lParam)) - l.listTop - Scaled(4);
    if (y < 0) return -1;
    int index = State().top + y / l.rowHeight;
    return index < int(State().programs.size()) ? index : -1;
}

LRESULT HomeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Home& home = State();
    switch (msg) {
        case WM_CREATE:
            home.programs = ReadStartMenu();
            ArmClock(hwnd);
            WatchRinger(hwnd);
            return 0;
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_TIMER:
            if (wParam == kClockTimer) {
                CheckPanel(hwnd);
                // Behind another program's window, or under a box or the phone
                // window of our own, nobody sees the clock: it rests until the
                // home screen is activated or shown again.
                if (AnotherProgramInFront() || !MayPaint())
                    KillTimer(hwnd, kClockTimer);
                else
                    ArmClock(hwnd);
            }
            if (wParam == kStartedTimer) BringStartedToFront(hwnd);
            return 0;
        case kWmRingerChanged:
        case hw::proto::kWmRadioChanged:
            ReadStatus();
            CheckPanel(hwnd);
            return 0;
        case kWmSimState:
            OnSimState();
            return 0;
        case hw::proto::kWmAlarmRaised:
            ShowAlarms();
            return 0;
        case hw::proto::kWmCallChanged:
            OnCallChanged();
            return 0;
        case hw::proto::kWmShowHome:
            // Home and End bring it back, but neither over a call nor over a
            // box of the phone's own (the SIM PIN, an alarm) that waits.
            if (!CallShown() && Windows().boxesOpen == 0) ShowHome();
            return 0;
        case hw::proto::kWmAskPowerOff:
            AskPowerOff();
            return 0;
        case kWmTimeChange:
            InvalidateRect(hwnd, nullptr, FALSE);
            UpdateWindow(hwnd);
            ArmClock(hwnd);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                SetFocus(hwnd);
                ReadStatus();
                Refresh(hwnd);
                ArmClock(hwnd);
            } else if (home.started) {
                // Something came to the front (the started program itself, or
                // another): the home screen no longer brings it, else a later
                // check, once home is back in front, would push it away again.
                home.started = 0;
                KillTimer(hwnd, kStartedTimer);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_UP) Select(hwnd, home.selected - 1);
            if (wParam == VK_DOWN) Select(hwnd, home.selected + 1);
            if (wParam == VK_TACTION) StartSelected(hwnd);
            if (wParam == VK_TTALK || IsDialKey(wParam)) ShowPhone(wParam);
            return 0;
        case WM_LBUTTONDOWN:
            home.pressed = RowAt(lParam);
            if (home.pressed >= 0) Select(hwnd, home.pressed);
            return 0;
        case WM_LBUTTONUP: {
            int row = RowAt(lParam);
            bool start = row >= 0 && row == home.pressed;
            home.pressed = -1;
            if (start) StartSelected(hwnd);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterHomeScreen(HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = HomeProc;
    wc.hInstance = instance;
    wc.lpszClassName = kHomeClass;
    return RegisterClassW(&wc) != 0;
}

HWND CreateHomeScreen(HINSTANCE instance) {
    return CreateWindowExW(0, kHomeClass, kHomeTitle, WS_VISIBLE, 0, 0,
                           GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                           nullptr, instance, nullptr);
}

void ShowHome() {
    HWND home = Windows().home;
    ShowWindow(Windows().phone, SW_HIDE);
    SetForegroundWindow(home);
    SetFocus(home);
    InvalidateRect(home, nullptr, FALSE);
    ArmClock(home);
}

}  // namespace sysui

// sysui: the phone's own system windows, started by the host at every boot
// before the programs of \Windows\StartUp. It runs the home screen
// ("DesktopExplorerWindow"), the phone application window ("MSCprog") and the
// call screen ("CallScreen").
#include "messages.h"
#include "system_windows.h"
#include "sysui.h"

namespace sysui {

SystemWindows& Windows() {
    static SystemWindows windows;
    return windows;
}

int ShowMessage(HWND owner, const std::u16string& text, const WCHAR* caption, UINT type) {
    ++Windows().boxesOpen;
    int answer = MessageBoxW(owner, text.c_str(), caption, type);
    --Windows().boxesOpen;
    return answer;
}

int Scaled(int pixels) {
    return pixels * GetSystemMetrics(SM_CXSCREEN) / 240;
}

ScopedFont::ScopedFont(HDC dc, int height, bool bold) : dc_(dc) {
    LOGFONTW font{};
    font.lfHeight = -height;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font_ = CreateFontIndirectW(&font);
    old_ = SelectObject(dc, font_);
}

ScopedFont::~ScopedFont() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
}

void DrawLine(HDC dc, const std::u16string& text, RECT rect, COLORREF color, UINT format) {
    SetTextColor(dc, color);
    DrawTextW(dc, text.c_str(), -1, &rect, format | DT_SINGLELINE | DT_NOPREFIX);
}

void Fill(HDC dc, const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

}  // namespace sysui

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    using namespace sysui;
    // One home screen per device: a second copy gives way to the first.
    if (FindWindowW(kHomeClass, nullptr)) return 1;
    if (!RegisterHomeScreen(instance) || !RegisterPhoneWindow(instance) ||
        !RegisterCallScreen(instance))
        return 2;
    Windows().phone = CreatePhoneWindow(instance);
    Windows().call = CreateCallScreen(instance);
    Windows().home = CreateHomeScreen(instance);
    if (!Windows().home || !Windows().phone || !Windows().call) return 3;
    SetFocus(Windows().home);
    WatchSim(Windows().home);
    // A call that rang before the system windows came up.
    PostMessageW(Windows().home, hw::proto::kWmCallChanged, 0, 0);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}

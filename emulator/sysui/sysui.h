// What the system windows of sysui share: their handles, the message boxes
// they show, and the drawing helpers of both screens.
//
// All of sysui's windows draw into the one framebuffer of its process, and a
// window hidden behind another of them is not clipped away; so a screen paints
// only while it is the one in front, and repaints when it comes back.
#pragma once

#include <string>

#include "windows.h"

namespace sysui {

struct SystemWindows {
    HWND home = nullptr;
    HWND phone = nullptr;
    HWND call = nullptr;
    int boxesOpen = 0;  // a message box of ours covers both screens
};
SystemWindows& Windows();

// MessageBoxW, noting that the box covers the screens while it is up.
int ShowMessage(HWND owner, const std::u16string& text, const WCHAR* caption, UINT type);

// Pixels for a length given for a 240-pixel-wide screen.
int Scaled(int pixels);

// A font of `height` pixels selected into `dc` for as long as it lives.
class ScopedFont {
public:
    ScopedFont(HDC dc, int height, bool bold);
    ~ScopedFont();
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ old_;
};

// Draws `text` in `rect` in `color` with the selected font.
void DrawLine(HDC dc, const std::u16string& text, RECT rect, COLORREF color, UINT format);
// Fills `rect` with a solid colour.
void Fill(HDC dc, const RECT& rect, COLORREF color);

// The home screen (home_screen.cpp).
bool RegisterHomeScreen(HINSTANCE instance);
HWND CreateHomeScreen(HINSTANCE instance);
// Hides the phone window and brings the home screen to the front.
void ShowHome();

// The phone window (phone_window.cpp).
bool RegisterPhoneWindow(HINSTANCE instance);
HWND CreatePhoneWindow(HINSTANCE instance);
// Shows the phone window in front; a digit key pressed on the home screen is
// handed on as its first digit.
void ShowPhone(WPARAM firstKey);

// The call screen (call_screen.cpp). The home screen hears of every change
// of the call (hw::proto::kWmCallChanged) and hands it on to OnCallChanged,
// which shows, updates or hides the call screen.
bool RegisterCallScreen(HINSTANCE instance);
HWND CreateCallScreen(HINSTANCE instance);
void OnCallChanged();
// Whether the call screen is up (it covers the other screens).
bool CallShown();

// The power key held (power_box.cpp): asks whether to switch the phone off.
void AskPowerOff();

// The SIM PIN dialog (pin_dialog.cpp). The home screen hears of the SIM's
// state as kWmSimState and shows the dialog while the SIM asks for its PIN.
inline constexpr UINT kWmSimState = WM_APP + 40;
void WatchSim(HWND home);
void OnSimState();

// The alarm boxes (alarm_box.cpp): shown one after another when the device
// tells the home screen of an alarm (hw::proto::kWmAlarmRaised).
void ShowAlarms();

}  // namespace sysui

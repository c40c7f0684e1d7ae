// The names other programs use to reach the phone's system windows: the home
// screen, the phone application window and the call screen, all run by sysui.
#pragma once

#include "windows.h"

namespace sysui {

// The home screen: the time, the date, a status line and the Start Menu's
// programs. Programs bring it back with SetForegroundWindow.
inline constexpr const WCHAR* kHomeClass = u"DesktopExplorerWindow";
inline constexpr const WCHAR* kHomeTitle = u"Start";

// The phone application: hidden until it is needed; it keeps the digits handed
// to it as WM_KEYDOWN, shown as a number to dial.
inline constexpr const WCHAR* kPhoneClass = u"MSCprog";
inline constexpr const WCHAR* kPhoneTitle = u"Phone";

// The call screen: shown in front while a call rings or is active, with the
// caller and, once answered, the call's duration.
inline constexpr const WCHAR* kCallClass = u"CallScreen";
inline constexpr const WCHAR* kCallTitle = u"Call";

// The system's notice that the device time was set: the host posts it to the
// home screen, which redraws its clock. Otherwise the clock looks at the time
// only when the minute it shows has passed.
inline constexpr UINT kWmTimeChange = 0x001E;

}  // namespace sysui

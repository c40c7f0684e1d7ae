// The phone application window: a dialler. It keeps the digits handed to it
// (typed while it is in front, or posted and sent by other programs while it
// is hidden) and shows them as the number to dial. Back deletes a digit, End
// (a key, or a program's End hot key handed on) gives the screen back to the
// home screen. The device has no phone service
// yet, so Talk with a number says so instead of calling.
#include <algorithm>
#include <string>

#include "device_config.h"
#include "system_windows.h"
#include "sysui.h"

namespace sysui {
namespace {

// Longer than any number a network takes.
constexpr size_t kMaxDigits = 40;

constexpr COLORREF kBack = RGB(255, 255, 255);
constexpr COLORREF kTitle = RGB(18, 52, 98);
constexpr COLORREF kNumber = RGB(16, 16, 16);
constexpr COLORREF kHint = RGB(120, 120, 120);

std::u16string& Number() {
    static std::u16string number;
    return number;
}

// The character a key adds to the number, or 0.
char16_t DialChar(WPARAM vk) {
    if (vk >= '0' && vk <= '9') return char16_t(vk);
    if (vk == VK_TSTAR) return u'*';
    if (vk == VK_TPOUND) return u'#';
    return 0;
}

// The biggest font, up to `largest` pixels, that fits `text` into `width`.
int FittingHeight(HDC dc, const std::u16string& text, int largest, int width) {
    for (int height = largest; height > 8; height -= std::max(1, height / 10)) {
        ScopedFont font(dc, height, false);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        if (size.cx <= width) return height;
    }
    return 8;
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (Windows().boxesOpen > 0 || CallShown()) {
        EndPaint(hwnd, &ps);
        return;
    }
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    int bar = hw::BarHeight(width, height);
    int pad = Scaled(10);
    SetBkMode(dc, TRANSPARENT);
    Fill(dc, RECT{0, 0, width, height}, kBack);
    {
        ScopedFont font(dc, Scaled(14), true);
        DrawLine(dc, kPhoneTitle, RECT{pad, bar + Scaled(6), width - pad, bar + Scaled(26)}, kTitle,
                 DT_LEFT | DT_VCENTER);
    }
    Fill(dc, RECT{pad, bar + Scaled(28), width - pad, bar + Scaled(29)}, kTitle);

    const std::u16string& number = Number();
    RECT line{pad, bar + Scaled(40), width - pad, bar + Scaled(100)};
    if (number.empty()) {
        ScopedFont font(dc, Scaled(14), false);
        DrawLine(dc, u"Enter a number", line, kHint, DT_CENTER | DT_VCENTER);
    } else {
        ScopedFont font(dc, FittingHeight(dc, number, Scaled(36), width - 2 * pad), true);
        DrawLine(dc, number, line, kNumber, DT_CENTER | DT_VCENTER);
    }
    ScopedFont font(dc, Scaled(11), false);
    DrawLine(dc, u"Talk: call    Back: delete    End: home",
             RECT{0, height - Scaled(30), width, height - Scaled(10)}, kHint,
             DT_CENTER | DT_VCENTER);
    EndPaint(hwnd, &ps);
}

void Changed(HWND hwnd) {
    if (IsWindowVisible(hwnd)) InvalidateRect(hwnd, nullptr, FALSE);
}

void OnKey(HWND hwnd, WPARAM vk) {
    std::u16string& number = Number();
    if (char16_t c = DialChar(vk)) {
        if (number.size() < kMaxDigits) number += c;
        Changed(hwnd);
    } else if (vk == VK_BACK || vk == VK_TBACK) {
        // Back on an empty number leaves the dialler, as End does.
        if (number.empty() && vk == VK_TBACK) {
            ShowHome();
            return;
        }
        if (!number.empty()) number.pop_back();
        Changed(hwnd);
    } else if (vk == VK_TEND) {
        number.clear();
        ShowHome();
    } else if (vk == VK_TTALK && !number.empty()) {
        ShowMessage(hwnd, u"Cannot call " + number + u": this phone has no phone service.",
                    kPhoneTitle, MB_OK | MB_ICONWARNING);
    }
}

LRESULT PhoneProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_KEYDOWN:
            OnKey(hwnd, wParam);
            return 0;
        case WM_HOTKEY:
            // A program that holds End as its hot key hands a press it does
            // not want to this window, as the key would have come: the
            // release goes home, as End does (never over a call or a box).
            if (HIWORD(lParam) == VK_TEND && (LOWORD(lParam) & MOD_KEYUP) && !CallShown() &&
                Windows().boxesOpen == 0) {
                Number().clear();
                ShowHome();
            }
            return 0;
        case WM_SHOWWINDOW:
            // Hidden, it uncovers the home screen in our framebuffer, which
            // nothing else would repaint.
            if (!wParam) InvalidateRect(Windows().home, nullptr, FALSE);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                SetFocus(hwnd);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterPhoneWindow(HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PhoneProc;
    wc.hInstance = instance;
    wc.lpszClassName = kPhoneClass;
    return RegisterClassW(&wc) != 0;
}

HWND CreatePhoneWindow(HINSTANCE instance) {
    return CreateWindowExW(0, kPhoneClass, kPhoneTitle, 0, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                           GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
}

void ShowPhone(WPARAM firstKey) {
    HWND phone = Windows().phone;
    ShowWindow(phone, SW_SHOW);
    SetForegroundWindow(phone);
    SetFocus(phone);
    if (DialChar(firstKey)) OnKey(phone, firstKey);
}

}  // namespace sysui

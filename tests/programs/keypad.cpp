// A device program that shows what reaches it: a full-screen window that
// paints the last key (WM_KEYDOWN/WM_KEYUP) and the last tap, so that tests
// and the console can see input turn into a new picture. Each finished paint
// writes HKCU\Probe\Painted (a count) and Probe\Shown (the key line it
// painted); WM_CLOSE ends it.
#include <string>

#include "windows.h"

namespace {

std::u16string lastKey = u"no key yet";
std::u16string lastTap = u"no tap yet";
DWORD painted = 0;

// Paint draws these two lines; the window procedure replaces them and invalidates the window, so
// the next WM_PAINT shows the new text.
std::u16string Format(LPCWSTR format, int a, int b) {
    WCHAR text[64];
    wsprintfW(text, format, a, b);
    return text;
}

// Covers the whole screen from the screen metrics rather than the paint rectangle, so every paint
// redraws both lines in full.
void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    LOGFONTW font{};
    // A negative height asks for that character height: on a 320-pixel-high screen it is -26.
    font.lfHeight = -(height / 12);
    font.lfWeight = FW_BOLD;
    HFONT big = CreateFontIndirectW(&font);
    HGDIOBJ old = SelectObject(dc, big);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 128));
    // The key line fills the second quarter of the screen and the tap line the third; for a height
    // of 320 these are 80 to 160 and 160 to 240.
    RECT line{0, height / 4, width, height / 2};
    DrawTextW(dc, lastKey.c_str(), -1, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, RGB(128, 0, 0));
    line = RECT{0, height / 2, width, height * 3 / 4};
    DrawTextW(dc, lastTap.c_str(), -1, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    DeleteObject(big);
    EndPaint(hwnd, &ps);

    // Counted and written only after EndPaint, so Painted grows once per finished paint; Shown's
    // size counts the terminating null.
    ++painted;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Probe", 0, nullptr, 0, 0, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        RegSetValueExW(key, u"Painted", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&painted),
                       sizeof painted);
        RegSetValueExW(key, u"Shown", 0, REG_SZ, reinterpret_cast<const BYTE*>(lastKey.c_str()),
                       DWORD((lastKey.size() + 1) * sizeof(WCHAR)));
        RegCloseKey(key);
    }
}

LRESULT KeypadWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_KEYDOWN:
        case WM_KEYUP:
            // wParam is the virtual-key code, so 0x0D pressed becomes "key 0x0D down"; Format's
            // second number goes unused.
            lastKey = Format(msg == WM_KEYDOWN ? u"key 0x%02X down" : u"key 0x%02X up",
                             int(wParam), 0);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_LBUTTONDOWN:
            // lParam packs the client x in its low word and y in its high word.
            lastTap = Format(u"tap %d,%d", LOWORD(lParam), HIWORD(lParam));
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    // An empty command line leaves the title "Keypad".
    std::u16string title = *commandLine ? commandLine : u"Keypad";
    WNDCLASSW wc{};
    wc.lpfnWndProc = KeypadWindow;
    wc.hInstance = instance;
    wc.lpszClassName = u"Keypad";
    if (!RegisterClassW(&wc)) return 2;
    HWND hwnd = CreateWindowExW(0, u"Keypad", title.c_str(), WS_VISIBLE, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                nullptr, nullptr, instance, nullptr);
    if (!hwnd) return 3;
    // Taking the front and the focus makes key messages come to this window.
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The wParam of WM_QUIT, which is 0 as posted from WM_DESTROY.
    return int(msg.wParam);
}

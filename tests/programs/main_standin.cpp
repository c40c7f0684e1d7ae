// Stands in for the Hushwarden program in the launcher's tests: it owns a
// window of class "Hushwarden" and records in HKCU\Probe what it was started
// with and every command posted to it.
//
//   Probe\StartedWith  its command line
//   Probe\Commands     how many WM_COMMANDs arrived
//   Probe\Command      the last one's wParam, Probe\Param its lParam
// WM_CLOSE ends it.
#include "windows.h"

namespace {

DWORD commands;

void WriteProbe(LPCWSTR name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Probe", 0, nullptr, 0, 0, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
}

void WriteDword(LPCWSTR name, DWORD value) {
    WriteProbe(name, REG_DWORD, &value, sizeof value);
}

LRESULT MainWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            WriteDword(u"Command", DWORD(wParam));
            WriteDword(u"Param", DWORD(lParam));
            WriteDword(u"Commands", ++commands);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
    WriteProbe(u"StartedWith", REG_SZ, commandLine, DWORD((wcslen(commandLine) + 1) * 2));
    WNDCLASSW wc{};
    wc.lpfnWndProc = MainWindow;
    wc.lpszClassName = u"Hushwarden";
    if (!RegisterClassW(&wc)) return 2;
    if (!CreateWindowExW(0, u"Hushwarden", u"Hushwarden", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                         nullptr))
        return 3;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    return 0;
}

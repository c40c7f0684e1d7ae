// A device program for whole-device tests. Its command line is one verb and its
// arguments; it reports through its exit code and the registry (HKCU\Probe).
//
//   exit N                 ends with exit code N
//   mutex NAME HOLD_MS     creates the named mutex, writes Probe\Ready = 1, keeps it
//                          HOLD_MS; exit code 1 when the mutex already existed
//   whoami                 writes its module file name and command line to Probe
//   sleep MS               sleeps MS device milliseconds
//   regloop N              writes N values to HKCU\Probe\Loop; exit code = failed writes
//   window CLASS TITLE     makes a top-level window and runs its message loop: WM_APP
//                          posted writes Probe\Posted = wParam, WM_APP+1 sent answers
//                          wParam * 2, WM_APP+2 posts WM_APP+3 back to the window
//                          in wParam, WM_APP+4 sent moves it to (wParam, lParam), 100x80,
//                          WM_SETTEXT writes Probe\Text; WM_CLOSE ends it
//   quiet CLASS TITLE MS   as window, but waits MS device milliseconds first and shows
//                          the window without taking the front (SW_SHOWNA)
//   hang CLASS             makes a window and never reads its messages
//   dialog TITLE           shows a modal dialog titled TITLE with a "static" label and an
//                          "Edit" field; Enter (IDOK) writes the field to Probe\Entered
//                          and ends it
//   stamp [NAME]           writes the monotonic time its WinMain began (Probe\Stamp, or
//                          Probe\NAME; nanoseconds as binary) for the start-up benchmarks
//   freed                  reads a byte it has freed: the sanitizer build's test that
//                          such an error in a device program reaches the test
#include <time.h>

#include <algorithm>
#include <string>

#include "windows.h"

namespace {

void WriteProbe(LPCWSTR name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Probe", 0, nullptr, 0, 0, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
}

void WriteText(LPCWSTR name, const std::u16string& text) {
    WriteProbe(name, REG_SZ, text.c_str(), DWORD((text.size() + 1) * sizeof(WCHAR)));
}

std::u16string Word(const std::u16string& line, int index) {
    size_t start = 0;
    for (int i = 0; i <= index; ++i) {
        start = line.find_first_not_of(u' ', start);
        if (start == std::u16string::npos) return u"";
        size_t end = line.find(u' ', start);
        if (i == index) return line.substr(start, end == std::u16string::npos ? end : end - start);
        start = end == std::u16string::npos ? line.size() : end;
    }
    return u"";
}

}  // namespace

LRESULT ProbeWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_APP: {
            DWORD v = DWORD(wParam);
            WriteProbe(u"Posted", REG_DWORD, &v, sizeof v);
            return 0;
        }
        case WM_APP + 1:
            return LRESULT(wParam * 2);
        case WM_APP + 2:  // echo: posts WM_APP+3 back to the window in wParam
            PostMessageW(reinterpret_cast<HWND>(wParam), WM_APP + 3, 0, 0);
            return 0;
        case WM_APP + 4:  // moves the window's top left corner to (wParam, lParam)
            MoveWindow(hwnd, int(wParam), int(lParam), 100, 80, FALSE);
            return 0;
        case WM_SETTEXT:
            WriteText(u"Text", reinterpret_cast<LPCWSTR>(lParam));
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND MakeWindow(const std::u16string& className, const std::u16string& title,
                DWORD style = WS_VISIBLE) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ProbeWindow;
    wc.lpszClassName = className.c_str();
    if (!RegisterClassW(&wc)) return nullptr;
    HWND hwnd =
        CreateWindowExW(0, className.c_str(), title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    DWORD ready = 1;
    if (hwnd) WriteProbe(u"Ready", REG_DWORD, &ready, sizeof ready);
    return hwnd;
}

INT_PTR ProbeDialog(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            SetWindowTextW(dialog, reinterpret_cast<LPCWSTR>(lParam));
            CreateWindowExW(0, u"static", u"PIN:", WS_CHILD | WS_VISIBLE, 4, 4, 60, 20, dialog,
                            nullptr, nullptr, nullptr);
            CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_PASSWORD, 4,
                            28, 120, 20, dialog, reinterpret_cast<HMENU>(INT_PTR(10)), nullptr,
                            nullptr);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                WCHAR text[64] = {};
                GetDlgItemTextW(dialog, 10, text, 64);
                WriteText(u"Entered", text);
            }
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 1);
            return TRUE;
    }
    return FALSE;
}

int WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
    timespec began;
    clock_gettime(CLOCK_MONOTONIC, &began);
    std::u16string line = commandLine;
    std::u16string verb = Word(line, 0);
    if (verb == u"exit") return _wtoi(Word(line, 1).c_str());
    if (verb == u"freed") {
        // Through a volatile pointer, so that the compiler keeps the read.
        char* volatile block = new char[16]();
        delete[] block;
        return block[0];
    }
    if (verb == u"sleep") {
        Sleep(DWORD(_wtoi(Word(line, 1).c_str())));
        return 0;
    }
    if (verb == u"stamp") {
        long long ns = (long long)began.tv_sec * 1000000000LL + began.tv_nsec;
        std::u16string name = Word(line, 1);
        WriteProbe(name.empty() ? u"Stamp" : name.c_str(), REG_BINARY, &ns, sizeof ns);
        return 0;
    }
    if (verb == u"regloop") {
        int n = _wtoi(Word(line, 1).c_str());
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Probe\\Loop", 0, nullptr, 0, 0, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return 255;
        int failed = 0;
        WCHAR name[32];
        for (int i = 0; i < n; ++i) {
            wsprintfW(name, u"v%u_%d", GetCurrentProcessId(), i);
            DWORD v = DWORD(i);
            if (RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) !=
                ERROR_SUCCESS)
                ++failed;
        }
        RegCloseKey(key);
        return failed > 254 ? 254 : failed;
    }
    if (verb == u"whoami") {
        WCHAR path[MAX_PATH];
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        WriteText(u"Module", path);
        WriteText(u"CommandLine", line);
        return 0;
    }
    if (verb == u"window" || verb == u"quiet") {
        bool quiet = verb == u"quiet";
        if (quiet) Sleep(DWORD(_wtoi(Word(line, 3).c_str())));
        HWND hwnd = MakeWindow(Word(line, 1), Word(line, 2), quiet ? 0 : WS_VISIBLE);
        if (!hwnd) return 2;
        if (quiet) ShowWindow(hwnd, SW_SHOWNA);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return int(msg.wParam);
    }
    if (verb == u"dialog") {
        HRSRC frame = FindResourceW(nullptr, MAKEINTRESOURCEW(138), MAKEINTRESOURCEW(5));
        if (!frame) return 2;
        std::u16string title = line.substr(std::min(line.size(), verb.size() + 1));
        auto templ = static_cast<LPCDLGTEMPLATEW>(LockResource(LoadResource(nullptr, frame)));
        return int(DialogBoxIndirectParamW(nullptr, templ, nullptr, ProbeDialog,
                                           reinterpret_cast<LPARAM>(title.c_str())));
    }
    if (verb == u"hang") {
        if (!MakeWindow(Word(line, 1), u"")) return 2;
        Sleep(600000);
        return 0;
    }
    if (verb == u"mutex") {
        std::u16string name = Word(line, 1);
        HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
        if (!mutex) return 2;
        bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
        DWORD ready = 1;
        WriteProbe(u"Ready", REG_DWORD, &ready, sizeof ready);
        Sleep(DWORD(_wtoi(Word(line, 2).c_str())));
        CloseHandle(mutex);
        return existed ? 1 : 0;
    }
    return 99;
}

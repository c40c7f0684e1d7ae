// Wakelaunch: the launcher the system runs at boot (from the Startup folder),
// at the program's timed events and at every wake-up. When the program runs, it
// hands the event to the main window; when it does not, it starts it, if the
// user wants that or the start was timed.
#include "command_code.h"
#include "ids.h"
#include "settings.h"
#include "windows.h"

namespace {

constexpr const WCHAR* kMainWindowClass = u"Hushwarden";
constexpr const WCHAR* kHomeScreenClass = u"DesktopExplorerWindow";
constexpr const WCHAR* kProgramName = u"\\Hushwarden.exe";

// The shell's form of a handle for SetForegroundWindow: the lowest bit asks for
// the window's owned windows to come along.
HWND WithOwned(HWND hwnd) {
    return reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(hwnd) | 1);
}

HWND FindMainWindow() {
    return FindWindowW(kMainWindowClass, nullptr);
}

// The program file from the settings key into `path` (MAX_PATH characters);
// FALSE when the key says nothing usable.
BOOL ProgramPathFromKey(HKEY key, WCHAR* path) {
    DWORD type = 0;
    DWORD size = MAX_PATH * sizeof(WCHAR);
    if (RegQueryValueExW(key, u"FilePath", nullptr, &type, reinterpret_cast<BYTE*>(path), &size) !=
        ERROR_SUCCESS)
        return FALSE;
    // The stored text need not end with its terminator.
    path[size / sizeof(WCHAR) < MAX_PATH ? size / sizeof(WCHAR) : MAX_PATH - 1] = 0;
    if (wcslen(path) + wcslen(kProgramName) >= MAX_PATH) return FALSE;
    wcscat(path, kProgramName);
    return TRUE;
}

// Starts the program with "AutoStart" once its file is there (the storage card
// it lives on may still be mounting at boot), then gives the screen back to the
// home screen.
void StartProgram(const WCHAR* path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        Sleep(500);
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(path, &found);
        if (find == INVALID_HANDLE_VALUE) continue;
        FindClose(find);

        WCHAR arguments[] = u"AutoStart";
        PROCESS_INFORMATION process{};
        if (CreateProcessW(path, arguments, nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                           nullptr, nullptr, &process)) {
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
        for (int wait = 0; wait < 3; ++wait) {
            Sleep(1000);
            if (FindMainWindow()) break;
        }
        if (HWND home = FindWindowW(kHomeScreenClass, nullptr))
            SetForegroundWindow(WithOwned(home));
        return;
    }
}

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
    LONG code = CommandCodeFromLine(commandLine);
    if (code == kCodeNotANumber) return 0;

    HWND main = FindMainWindow();
    if (!main) {
        Sleep(500);
        main = FindMainWindow();
    }
    if (main) {
        if (code == kCodeShowWindow) {
            SetForegroundWindow(WithOwned(main));
            ShowWindow(main, SW_SHOW);
        } else {
            PostedCommand posted = CommandForCode(code);
            PostMessageW(main, WM_COMMAND, posted.command, posted.lParam);
        }
        return 0;
    }

    // The program is not running. A key that had to be created means it was
    // never set up on this device.
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, const_cast<WCHAR*>(u""), 0, 0, nullptr,
                        &key, &disposition) != ERROR_SUCCESS)
        return 0;
    WCHAR path[MAX_PATH];
    BOOL start = disposition == REG_OPENED_EXISTING_KEY;
    if (start) {
        DWORD autoStart = 0;
        DWORD size = sizeof autoStart;
        if (RegQueryValueExW(key, u"AutoStart", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(&autoStart), &size) != ERROR_SUCCESS)
            autoStart = 0;
        // A timed start always starts the program.
        start = autoStart == 1 || code == kCodeRunAtTime;
    }
    if (start) start = ProgramPathFromKey(key, path);
    RegCloseKey(key);
    if (start) StartProgram(path);
    return 0;
}

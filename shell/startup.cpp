/*
 * Starts the program. RunProgram lets only one instance run, then records the module, folder,
 * screen width and platform. It loads the language file for the user's UI language, has Dialogs
 * fill the settings and task table, creates the main window and runs its message loop until
 * WM_QUIT. A failed instance check, language file, Dialogs load, class registration or window
 * creation ends it with 0. ResourceLanguage maps a UI language onto a language with a resource
 * file, and LoadLanguageFile loads that file as data, falling back to 0x0409.
 */
#include "startup.h"

#include <initializer_list>

#include "ids.h"
#include "library_binding.h"
#include "main_window.h"
#include "shell_state.h"

namespace {

constexpr int kInstanceAttempts = 5;

// The shell's form of a handle for SetForegroundWindow: the lowest bit brings
// the window's owned windows along.
HWND WithOwned(HWND hwnd) {
    return reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(hwnd) | 1);
}

// True when this is the only instance. Otherwise the running one is brought to
// the front (when its window can be found) and this one is to end.
bool BecomeOnlyInstance() {
    // Up to five rounds: when the mutex exists but no window turns up even after 500 ms, the mutex
    // is tried again; after five such rounds this instance gives up.
    for (int attempt = 0; attempt < kInstanceAttempts; ++attempt) {
        // Named after the window class, so the mutex and FindWindowW look for the same program.
        HANDLE mutex = CreateMutexW(nullptr, FALSE, kMainWindowClass);
        if (!mutex) return false;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return true;  // kept for the whole run
        CloseHandle(mutex);
        HWND running = FindWindowW(kMainWindowClass, nullptr);
        if (!running) {
            Sleep(500);
            running = FindWindowW(kMainWindowClass, nullptr);
        }
        if (running) {
            SetForegroundWindow(WithOwned(running));
            ShowWindow(running, SW_SHOW);
            return false;
        }
    }
    return false;
}

void InitControls() {
    InitCommonControls();
    // The first member is the structure's size, 8 bytes for its two DWORDs.
    INITCOMMONCONTROLSEX classes{8, ICC_DATE_CLASSES};
    InitCommonControlsEx(&classes);
}

bool IsOneOf(WORD value, std::initializer_list<WORD> values) {
    for (WORD v : values)
        if (v == value) return true;
    return false;
}

}  // namespace

// Anything not listed, including an unknown id, gets 0x0409. Only 0x0419 sets *russian, and the
// pointer may be null.
WORD ResourceLanguage(WORD ui, bool* russian) {
    if (russian) *russian = false;
    if (IsOneOf(ui, {0x0404, 0x0804, 0x0C04, 0x1004, 0x1404})) return 0x0804;
    if (ui == 0x0405) return 0x0405;
    if (IsOneOf(ui, {0x0407, 0x0807, 0x0C07, 0x1007, 0x1407})) return 0x0407;
    // The Spanish variants: 0x040A and every 0x0400 step up to 0x500A.
    if ((ui & 0x3FF) == 0x00A && ui >= 0x040A && ui <= 0x500A) return 0x040A;
    if (IsOneOf(ui, {0x040C, 0x080C, 0x0C0C, 0x100C, 0x140C, 0x180C})) return 0x040C;
    if (ui == 0x0410 || ui == 0x0810) return 0x0410;
    if (ui == 0x0419) {
        if (russian) *russian = true;
        return 0x0419;
    }
    return 0x0409;
}

HINSTANCE LoadLanguageFile(WORD uiLanguage, bool* russian) {
    WORD language = ResourceLanguage(uiLanguage, russian);
    WCHAR name[40];
    // Example: UI 0x0C07 maps to 0x0407 and asks for Hushwarden.exe.0407.mui; %04x writes
    // lowercase hex digits.
    wsprintfW(name, u"Hushwarden.exe.%04x.mui", unsigned(language));
    HINSTANCE handle = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // When the mapped file is missing, the 0x0409 file is tried instead, and not a second time
    // when 0x0409 was already the first choice.
    if (!handle && language != 0x0409)
        handle = LoadLibraryExW(u"Hushwarden.exe.0409.mui", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return handle;
}

int RunProgram(HINSTANCE instance, LPCWSTR commandLine, int show) {
    if (!BecomeOnlyInstance()) return 0;
    g_instance = instance;
    InitControls();

    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    // Cutting at the last backslash leaves the program's folder. Example: \A\B\Hushwarden.exe
    // becomes \A\B.
    if (WCHAR* cut = wcsrchr(path, u'\\')) *cut = 0;
    g_settings.FilePath = CopyTaskText(path);

    g_wideScreen = GetSystemMetrics(SM_CXSCREEN) >= 240;
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExW(&version))
        g_newPlatform = version.dwMajorVersion >= 5 && version.dwMinorVersion >= 2;

    g_language = LoadLanguageFile(GetUserDefaultUILanguage(), &g_russianUi);
    if (!g_language) {
        MessageBoxW(nullptr, u"Can not load mui file!", u"Error message", MB_OK);
        return 0;
    }
    // The table is reset before Dialogs fills it; when the library cannot load, the program ends
    // before any window exists.
    ResetTaskTable(g_tasks);
    if (!LoadSettingsThroughDialogs()) return 0;

    WNDCLASSW windowClass{};
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kMainWindowClass;
    if (!RegisterClassW(&windowClass)) return 0;
    HWND hwnd =
        CreateWindowExW(0, kMainWindowClass, u" ", WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!hwnd) return 0;
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    // When started with AutoStart, the window is shown first and then hidden by a posted IDM_HIDE,
    // whose lParam 1 also arms the lock on hide.
    if (commandLine && wcscmp(commandLine, u"AutoStart") == 0)
        PostMessageW(hwnd, WM_COMMAND, IDM_HIDE, 1);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The exit code carried by WM_QUIT; Destroy posts 0.
    return int(msg.wParam);
}

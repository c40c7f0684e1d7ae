#include "cabhooks.h"

#include "carried_settings.h"
#include "own_notifications.h"
#include "profile_files.h"
#include "program_window.h"
#include "removal.h"
#include "settings.h"

namespace {

// Between the hooks of one installation or removal: whether Install_Init
// closed a running program, and the folder Uninstall_Init was given.
BOOL g_programClosed = FALSE;
WCHAR g_installFolder[MAX_PATH] = {};

}  // namespace

int Install_Init(HWND parent, BOOL firstCall, BOOL previouslyInstalled, LPCWSTR) {
    g_programClosed = FALSE;
    if (!firstCall || !previouslyInstalled) return 0;
    // The program writes its settings and schedule as it closes, and its
    // files are about to be replaced: it ends before anything is held.
    g_programClosed = CloseProgram();
    CarrySettings(kSettingsKey, kHoldingKey);
    ParkSampleSchedule(parent);
    return 0;
}

int Install_Exit(HWND parent, LPCWSTR folder, WORD, WORD, WORD, WORD, WORD) {
    CarrySettings(kHoldingKey, kSettingsKey);
    RegDeleteKeyW(HKEY_CURRENT_USER, kHoldingKey);
    StageProfiles(parent);
    RestoreSampleSchedule(parent);
    if (g_programClosed) StartProgramIn(folder);
    g_programClosed = FALSE;
    return 0;
}

int Uninstall_Init(HWND, LPCWSTR folder) {
    lstrcpynW(g_installFolder, folder ? folder : u"", MAX_PATH);
    CloseProgram();
    return 0;
}

int Uninstall_Exit(HWND parent) {
    ClearOwnNotifications();
    if (g_installFolder[0]) {
        DeleteTree(g_installFolder, u"*");
        // Also a folder the installer has already emptied.
        RemoveDirectoryW(g_installFolder);
    }
    g_installFolder[0] = 0;
    RemoveClockEntries();
    WCHAR startMenu[MAX_PATH];
    if (SHGetSpecialFolderPath(parent, startMenu, CSIDL_STARTMENU, FALSE))
        DeleteShortcutTree(startMenu);
    RemoveStartupLauncher(parent);
    RemoveSampleSchedule(parent);
    RemoveEmptyVendorKey();
    return 0;
}

// The Dialogs library's exports that the program calls outside the dialogs: the
// start-up load of settings and schedule, the launcher in the Startup folder,
// the storage card, and handing the task table to and from the task editor.
#include <cstdlib>

#include "dialogs_exports.h"
#include "library_state.h"
#include "schedule_file.h"

extern "C" int InitWithRegData(SettingsBlock* block, TaskTable* table) {
    if (!LoadSettingsBlock(*block)) return 0;
    LoadScheduleFile(nullptr, *table, block->Schedule);
    return 1;
}

extern "C" int CreateAutoStart(HWND mainWindow, const WCHAR* programFolder) {
    auto* startup = static_cast<WCHAR*>(malloc(MAX_PATH * sizeof(WCHAR)));
    auto* launcher = static_cast<WCHAR*>(malloc(MAX_PATH * sizeof(WCHAR)));
    if (!startup || !launcher) {
        free(startup);
        free(launcher);
        return 0;
    }
    // A path that does not fit stays empty, so that nothing is found or copied.
    if (!SHGetSpecialFolderPath(mainWindow, startup, CSIDL_STARTUP, FALSE) ||
        _snwprintf(startup + wcslen(startup), MAX_PATH - wcslen(startup), u"\\Hushwarden.exe") < 0)
        startup[0] = 0;

    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(startup, &found);
    if (find != INVALID_HANDLE_VALUE) {
        // Already there, whatever its age: it is left as it is.
        FindClose(find);
    } else if (startup[0] && programFolder &&
               _snwprintf(launcher, MAX_PATH, u"%s\\Hushwarden.dat", programFolder) >= 0) {
        // The copy's result does not matter: without the launcher the program
        // still runs, it only does not start at boot.
        CopyFileW(launcher, startup, TRUE);
    }
    free(startup);
    free(launcher);
    return 1;
}

extern "C" void IsThereCard(WCHAR* root) {
    root[0] = 0;
    // The card search belongs to the shell's library, looked up as the phone
    // offers it; without it there is no card.
    HMODULE shell = LoadLibraryW(u"note_prj.dll");
    if (!shell) return;
    using FindFirstFlashCardProc = HANDLE (*)(LPWIN32_FIND_DATAW);
    auto findFirst =
        reinterpret_cast<FindFirstFlashCardProc>(GetProcAddressW(shell, u"FindFirstFlashCard"));
    if (findFirst) {
        WIN32_FIND_DATAW card{};
        card.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
        HANDLE find = findFirst(&card);
        if (find != INVALID_HANDLE_VALUE) {
            card.cFileName[MAX_PATH - 1] = 0;
            wsprintfW(root, u"%s", card.cFileName);
            FindClose(find);
        }
    }
    FreeLibrary(shell);
}

extern "C" void SendTasksSettings(TaskTable* table, SettingsBlock* block, BOOL bluetooth, BOOL wifi,
                                  int selectedTask) {
    bluetoothPresent = bluetooth;
    wifiPresent = wifi;
    CopyTaskSlots(liveTable, *table);
    editorBlock = block;
    editorUnlockPIN = block->UnlockPIN;
    editorPINcode = block->PINcode;
    // Rows are 1-based; a row past the last slot opens the last slot.
    initialSlot = selectedTask > 0 ? selectedTask - 1 : 0;
    if (initialSlot >= kUserTaskSlots) initialSlot = kUserTaskSlots - 1;
    // A new editing run starts with no slot changed.
    for (DWORD& flag : changedFlags) flag = 0;
}

extern "C" void ReturnBackSettings(TaskTable* table, DWORD* changedSlots) {
    CopyTaskSlots(*table, liveTable);
    for (TaskRecord& record : liveTable.slots) ReleaseTaskTexts(record);
    for (int slot = 0; slot < kUserTaskSlots; ++slot) changedSlots[slot] = changedFlags[slot];
}

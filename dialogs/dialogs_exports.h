// The Dialogs library's exports, as the program looks them up by name
// (GetProcAddressW) in "Dialogs.dll", with the types it calls them through.
#pragma once

#include "settings.h"
#include "task_table.h"
#include "windows.h"

extern "C" {
// The library entry: notes the library's module handle and the system version.
BOOL DllMain(HANDLE module, DWORD reason, LPVOID reserved);
// Fills the block from the registry and the table from the active schedule file.
// 1 when the settings key could be opened, else 0 (and nothing is touched).
int InitWithRegData(SettingsBlock* block, TaskTable* table);
// Puts the launcher into the Startup folder unless it is there. 1, or 0 when
// memory runs out.
int CreateAutoStart(HWND mainWindow, const WCHAR* programFolder);
// The storage card's folder name into `root` (260 characters), or empty.
void IsThereCard(WCHAR* root);
// Hands the task editor a deep copy of slots 0..22 and the block's PIN state;
// `selectedTask` is the 1-based row the editor opens on (0 for the first).
void SendTasksSettings(TaskTable* table, SettingsBlock* block, BOOL bluetooth, BOOL wifi,
                       int selectedTask);
// Keeps the block the Options dialog edits in place, and the hot-key mode;
// returns the block.
SettingsBlock* OptionsParam(SettingsBlock* block, BOOL hotkeyMode);
// Runs dialog `dialogType` (0 the task editor, 1 Options, 2 the About box)
// modally over `parent`, with the program's module and the language file's; its
// end code, non-zero when the user confirmed, 0 when cancelled.
int CallDialog(HWND parent, int dialogType, HINSTANCE program, HINSTANCE language);
// Copies the edited slots back (deep), releases the library's copies, and
// reports a flag per slot 0..22 that the editor changed.
void ReturnBackSettings(TaskTable* table, DWORD* changedSlots);
}

using InitWithRegDataProc = int (*)(SettingsBlock*, TaskTable*);
using CreateAutoStartProc = int (*)(HWND, const WCHAR*);
using IsThereCardProc = void (*)(WCHAR*);
using SendTasksSettingsProc = void (*)(TaskTable*, SettingsBlock*, BOOL, BOOL, int);
using ReturnBackSettingsProc = void (*)(TaskTable*, DWORD*);
using OptionsParamProc = SettingsBlock* (*)(SettingsBlock*, BOOL);
using CallDialogProc = int (*)(HWND, int, HINSTANCE, HINSTANCE);

// The dialog types of CallDialog.
inline constexpr int kCallTaskEditor = 0;
inline constexpr int kCallOptions = 1;
inline constexpr int kCallAbout = 2;

// For each slot 0..22: copies every number field, and gives the destination its
// own copies of the source's texts (releasing the ones it had). A text that
// cannot be copied for lack of memory becomes none. Slot 23 is not touched.
void CopyTaskSlots(TaskTable& destination, const TaskTable& source);

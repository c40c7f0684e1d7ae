/*
 * Defines the library's shared globals; at namespace scope they all start zeroed, so pointers are
 * null, flags FALSE and buffers empty until set.
 */
#include "library_state.h"

HINSTANCE libraryInstance;
BOOL systemVersion52;
HINSTANCE programModule;
HINSTANCE languageModule;
BOOL wideScreen;
BOOL chineseUi;
WCHAR textBuffer[kTextBufferChars];

SettingsBlock* optionsBlock;
BOOL optionsHotkeyMode;

TaskTable liveTable;
SettingsBlock* editorBlock;
BOOL editorUnlockPIN;
DWORD editorPINcode;
BOOL bluetoothPresent;
BOOL wifiPresent;
int initialSlot;
DWORD changedFlags[kUserTaskSlots];
WCHAR* activeScheduleName;

WCHAR* programFolder;
WCHAR storageCardFolder[MAX_PATH];
HBITMAP levelBitmap;

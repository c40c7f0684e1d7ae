// Loading the settings block from the settings key at start-up.
#include <cstdlib>
#include <cstring>

#include "settings.h"

namespace {

// A string field receives the new text; the text it held before is released.
void StoreText(WCHAR** field, WCHAR* text) {
    free(*field);
    *field = text;
}

}  // namespace

WCHAR* ProgramFolder() {
    WCHAR path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    path[length] = 0;
    WCHAR* cut = wcsrchr(path, u'\\');
    if (cut) *cut = 0;
    return _wcsdup(path);
}

int LoadSettingsBlock(SettingsBlock& block) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 0;

    block.EnableHotKey = BOOL(ReadDwordSetting(key, u"EnableHotKey", kDefaultEnableHotKey));
    block.HotkeyValue = LONG(ReadDwordSetting(key, u"HotkeyValue", kDefaultHotkeyValue));
    block.AutoUnlock = BOOL(ReadDwordSetting(key, u"AutoUnlock", kDefaultAutoUnlock));
    block.EnableAutoLock = BOOL(ReadDwordSetting(key, u"EnableAutoLock", kDefaultEnableAutoLock));
    block.LockTime = ReadDwordSetting(key, u"LockTime", kDefaultLockTime) & 0xFF;
    block.AutoStart = BOOL(ReadDwordSetting(key, u"AutoStart", kDefaultAutoStart));
    block.HotTimer12 = BOOL(ReadDwordSetting(key, u"HotTimer12", kDefaultHotTimer12));
    block.Reset = BOOL(ReadDwordSetting(key, u"Reset", kDefaultReset));
    StoreText(&block.Schedule, ReadStringSetting(key, u"Schedule"));
    StoreText(&block.FilePath, ReadStringSetting(key, u"FilePath"));

    // The program may have been moved since the last start: FilePath always
    // names the folder it runs from. Without memory for the folder the value
    // read stays.
    if (WCHAR* folder = ProgramFolder()) {
        if (!block.FilePath || wcscmp(block.FilePath, folder) != 0) {
            WriteStringSetting(folder, kSettingsKey, u"FilePath");
            StoreText(&block.FilePath, folder);
        } else {
            free(folder);
        }
    }

    block.UnlockPIN = BOOL(ReadDwordSetting(key, u"UnlockPIN", kDefaultUnlockPIN));
    if (block.UnlockPIN) block.PINcode = ReadPinCodeSetting(key);

    RegCloseKey(key);
    return 1;
}

// The settings store: single values of the settings key, read with their
// defaults and written one at a time.
#include <cstdlib>

#include "settings.h"

DWORD ReadDwordSetting(HKEY key, LPCWSTR name, DWORD defaultValue) {
    DWORD value = defaultValue;
    DWORD size = sizeof value;
    LONG rc = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    if (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) return value;
    return defaultValue;
}

WCHAR* ReadStringSetting(HKEY key, LPCWSTR name) {
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return nullptr;
    // One character more than asked for, zeroed, so that a value stored without
    // its terminator (or with an odd byte count) still reads as a terminated text.
    DWORD chars = size / sizeof(WCHAR) + 1;
    auto* text = static_cast<WCHAR*>(calloc(chars, sizeof(WCHAR)));
    if (!text) return nullptr;
    DWORD got = size;
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &got) !=
        ERROR_SUCCESS) {
        free(text);
        return nullptr;
    }
    return text;
}

void WriteDwordSetting(LPCWSTR name, DWORD value) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

LONG WriteStringSetting(const WCHAR* text, LPCWSTR keyPath, LPCWSTR name) {
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_SET_VALUE, &key);
    if (rc != ERROR_SUCCESS) return rc;
    if (text)
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       DWORD((wcslen(text) + 1) * sizeof(WCHAR)));
    else
        RegDeleteValueW(key, name);
    return RegCloseKey(key);
}

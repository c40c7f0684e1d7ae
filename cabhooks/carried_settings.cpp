/*
 * Copies the carried settings from one key under HKEY_CURRENT_USER to another, one value at a
 * time: CarrySettings walks kCarriedValues in order, and CopySettingValue reads each one through
 * ReadFrom in the form the table names and writes it under the target. ReadFrom allocates the
 * bytes and CopySettingValue frees them.
 */
#include "carried_settings.h"

#include <stdlib.h>

namespace {

// The value as it is to be written again: its type, its bytes (malloc'd) and
// their number.
struct ReadValue {
    DWORD type = 0;
    BYTE* data = nullptr;
    DWORD size = 0;
};

// On failure, whatever buffer `value` already holds is still the caller's to free.
bool ReadFrom(HKEY key, LPCWSTR name, ValueForm form, ReadValue& value) {
    switch (form) {
        case ValueForm::Dword: {
            value.data = static_cast<BYTE*>(calloc(1, 4));
            DWORD size = 4;
            // A stored value longer than four bytes fails the query and is not carried; a shorter
            // one keeps calloc's zeros in the rest.
            if (!value.data ||
                RegQueryValueExW(key, name, nullptr, nullptr, value.data, &size) != ERROR_SUCCESS)
                return false;
            value.type = REG_DWORD;
            value.size = 4;
            return true;
        }
        case ValueForm::String: {
            // 260 characters, and one more so that a full buffer still ends.
            value.data = static_cast<BYTE*>(calloc(MAX_PATH + 1, sizeof(WCHAR)));
            DWORD size = MAX_PATH * sizeof(WCHAR);
            if (!value.data ||
                RegQueryValueExW(key, name, nullptr, nullptr, value.data, &size) != ERROR_SUCCESS)
                return false;
            value.type = REG_SZ;
            // The written size follows the text, not the stored size: "Work.set" gives (8 + 1) * 2
            // = 18 bytes, the terminator included.
            value.size = DWORD((wcslen(reinterpret_cast<WCHAR*>(value.data)) + 1) * sizeof(WCHAR));
            return true;
        }
        case ValueForm::AsStored: {
            DWORD size = 0;
            if (RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
                return false;
            // A zero-length value still gets a one-byte buffer, so the null check below only
            // catches a failed allocation.
            value.data = static_cast<BYTE*>(malloc(size ? size : 1));
            if (!value.data || RegQueryValueExW(key, name, nullptr, &value.type, value.data,
                                                &size) != ERROR_SUCCESS)
                return false;
            value.size = size;
            return true;
        }
    }
    return false;
}

}  // namespace

void CopySettingValue(LPCWSTR from, LPCWSTR to, LPCWSTR name, ValueForm form) {
    HKEY source = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, from, 0, 0, &source) != ERROR_SUCCESS) return;
    ReadValue value;
    bool read = ReadFrom(source, name, form, value);
    RegCloseKey(source);
    HKEY target = nullptr;
    DWORD disposition = 0;
    // `to` is created only after a read succeeded, so a value missing from `from` makes no key.
    if (read && RegCreateKeyExW(HKEY_CURRENT_USER, to, 0, nullptr, 0, 0, nullptr, &target,
                                &disposition) == ERROR_SUCCESS) {
        RegSetValueExW(target, name, 0, value.type, value.data, value.size);
        RegCloseKey(target);
    }
    free(value.data);
}

void CarrySettings(LPCWSTR from, LPCWSTR to) {
    for (const CarriedValue& value : kCarriedValues)
        CopySettingValue(from, to, value.name, value.form);
}

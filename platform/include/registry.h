// The registry: keys and values kept durably by the device host.
#pragma once

#include "winerror.h"
#include "wintypes.h"

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7

#define REG_OPTION_NON_VOLATILE 0x00000000u
#define REG_CREATED_NEW_KEY 0x00000001u
#define REG_OPENED_EXISTING_KEY 0x00000002u

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_READ 0x00020019u
#define KEY_WRITE 0x00020006u
#define KEY_ALL_ACCESS 0x000F003Fu

// Longest key and value names the registry accepts, in characters.
#define HW_MAX_KEY_NAME 255
#define HW_MAX_VALUE_NAME 16383
// Largest value the registry stores, in bytes.
#define HW_MAX_VALUE_SIZE (1024 * 1024)

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR className, DWORD options,
                     REGSAM sam, LPSECURITY_ATTRIBUTES sa, PHKEY result, LPDWORD disposition);
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM sam, PHKEY result);
LONG RegCloseKey(HKEY key);
LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD size);
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
LONG RegDeleteValueW(HKEY key, LPCWSTR name);
// Deletes the key with everything below it.
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved,
                   LPWSTR className, LPDWORD classSize, LPFILETIME lastWrite);
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD reserved,
                   LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG RegFlushKey(HKEY key);

// The shell's convenience readers: HRESULT results, S_OK on success.
HRESULT RegistryGetString(HKEY root, LPCWSTR subKey, LPCWSTR valueName, LPWSTR data, UINT chars);
HRESULT RegistryGetDWORD(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD* data);

// Per-user data protection: a small secret sealed with a key that only the device
// host holds and bound to the device user; the blob can be stored anywhere.
struct DATA_BLOB {
    DWORD cbData;
    BYTE* pbData;
};
using CRYPT_INTEGER_BLOB = DATA_BLOB;
#define CRYPTPROTECT_UI_FORBIDDEN 0x1u
// On success the output's pbData is allocated with LocalAlloc; the caller frees it
// with LocalFree.
BOOL CryptProtectData(DATA_BLOB* in, LPCWSTR description, DATA_BLOB* entropy, PVOID reserved,
                      PVOID prompt, DWORD flags, DATA_BLOB* out);
BOOL CryptUnprotectData(DATA_BLOB* in, LPWSTR* description, DATA_BLOB* entropy, PVOID reserved,
                        PVOID prompt, DWORD flags, DATA_BLOB* out);

// Change notifications of registry values, posted to a window: when the value
// changes (and the new value meets the condition), the window gets `msg` with
// wParam = the user data and lParam = the new value for a DWORD (else 0). For a
// DWORD a non-zero mask limits "a change" to the masked bits. A deleted value
// counts as a change to nothing.
using HREGNOTIFY = HANDLE;
enum REG_COMPARISONTYPE : DWORD {
    REG_CT_ANYCHANGE = 0,
    REG_CT_EQUAL = 1,
    REG_CT_NOT_EQUAL = 2,
    REG_CT_GREATER = 3,
    REG_CT_GREATER_OR_EQUAL = 4,
    REG_CT_LESS = 5,
    REG_CT_LESS_OR_EQUAL = 6,
    REG_CT_CONTAINS = 7,
    REG_CT_STARTS_WITH = 8,
    REG_CT_ENDS_WITH = 9,
};
struct NOTIFICATIONCONDITION {
    REG_COMPARISONTYPE ctComparisonType;
    DWORD dwMask;
    union {
        LPCWSTR psz;
        DWORD dw;
    } TargetValue;
};
HRESULT RegistryNotifyWindow(HKEY root, LPCWSTR subKey, LPCWSTR valueName, HWND hwnd, UINT msg,
                             DWORD userData, NOTIFICATIONCONDITION* condition, HREGNOTIFY* notify);
HRESULT RegistryCloseNotification(HREGNOTIFY notify);

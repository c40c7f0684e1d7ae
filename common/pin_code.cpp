// The SIM PIN: its number form, and its protected place in the settings key.
#include <cstring>

#include "settings.h"

// Builds the number digit by digit while `lead` grows to 10^n, so "0042" gives number 42 and lead
// 10000, and the result is 10042.
DWORD PinFormFromDigits(const WCHAR* digits) {
    if (!digits || !digits[0]) return 0;
    DWORD number = 0;
    DWORD lead = 1;
    for (int i = 0; digits[i]; ++i) {
        // Tested before the digit is used, so a tenth character fails even when it is a digit;
        // nine digits give at most 1999999999, which still fits a DWORD.
        if (i == 9 || digits[i] < u'0' || digits[i] > u'9') return 0;
        number = number * 10 + DWORD(digits[i] - u'0');
        lead *= 10;
    }
    return lead + number;
}

int PinDigitsFromForm(DWORD pinForm, WCHAR* digits) {
    // Cleared first so that every failing return leaves an empty text.
    digits[0] = 0;
    // The form is 10^n + (a number below 10^n): find n from the leading 1.
    DWORD lead = 10;
    int n = 1;
    // Leaves `lead` the largest power of ten from 10 to 10^9 not above the form; `n < 9` is tested
    // first, so lead * 10 never goes past 10^9. For 10042 it stops at lead 10000, n 4.
    while (n < 9 && pinForm >= lead * 10) {
        lead *= 10;
        ++n;
    }
    if (pinForm < lead || pinForm >= 2 * lead) return 0;
    DWORD number = pinForm - lead;
    for (int i = n - 1; i >= 0; --i) {
        digits[i] = WCHAR(u'0' + number % 10);
        number /= 10;
    }
    digits[n] = 0;
    return n;
}

DWORD ReadPinCodeSetting(HKEY key) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, u"PINcode", nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return 0;
    // Any other type is taken as the older scaled REG_DWORD form.
    if (type != REG_BINARY) return ReadDwordSetting(key, u"PINcode", 0) / kPinScaleFactor;

    // A sealed blob is small; anything large is not ours.
    BYTE sealed[1024];
    if (size == 0 || size > sizeof sealed) return 0;
    if (RegQueryValueExW(key, u"PINcode", nullptr, nullptr, sealed, &size) != ERROR_SUCCESS)
        return 0;
    DATA_BLOB in{size, sealed};
    DATA_BLOB out{0, nullptr};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &out))
        return 0;
    DWORD pinForm = 0;
    // A result of any size but four bytes reads as 0; the buffer is freed either way.
    if (out.cbData == sizeof pinForm) memcpy(&pinForm, out.pbData, sizeof pinForm);
    LocalFree(out.pbData);
    return pinForm;
}

BOOL WritePinCodeSetting(DWORD pinForm) {
    DATA_BLOB in{sizeof pinForm, reinterpret_cast<BYTE*>(&pinForm)};
    DATA_BLOB out{0, nullptr};
    if (!CryptProtectData(&in, u"PINcode", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out))
        return FALSE;
    HKEY key = nullptr;
    BOOL ok = FALSE;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        ok =
            RegSetValueExW(key, u"PINcode", 0, REG_BINARY, out.pbData, out.cbData) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    LocalFree(out.pbData);
    return ok;
}

// The settings an update carries across: they are held under a key of their
// own between the two install hooks, since removing the earlier version may
// take the settings key with it.
#pragma once

#include "windows.h"

// The holding key (current user); it exists only between the install hooks of
// an update.
inline constexpr const WCHAR* kHoldingKey = u"Software\\Hushwarden";

// How a value is read and written again.
enum class ValueForm {
    Dword,     // four bytes, written as REG_DWORD
    String,    // up to 260 characters, written as REG_SZ
    AsStored,  // the stored type and size, whatever they are
};

struct CarriedValue {
    const WCHAR* name;
    ValueForm form;
};

// In the order they are carried. The PIN is carried as stored: older
// installations kept it as a REG_DWORD, newer ones as protected bytes.
inline constexpr CarriedValue kCarriedValues[] = {
    {u"Schedule", ValueForm::String},   {u"AutoStart", ValueForm::Dword},
    {u"HotTimer12", ValueForm::Dword},  {u"EnableAutoLock", ValueForm::Dword},
    {u"LockTime", ValueForm::Dword},    {u"EnableHotKey", ValueForm::Dword},
    {u"HotkeyValue", ValueForm::Dword}, {u"UnlockPIN", ValueForm::Dword},
    {u"PINcode", ValueForm::AsStored},
};

// Copies the value `name` from the key `from` to the key `to` (both under
// HKEY_CURRENT_USER), creating `to` when needed. Nothing happens when `from`
// or the value cannot be read; failures are silent.
void CopySettingValue(LPCWSTR from, LPCWSTR to, LPCWSTR name, ValueForm form);

// Every carried value from `from` to `to`, in order.
void CarrySettings(LPCWSTR from, LPCWSTR to);

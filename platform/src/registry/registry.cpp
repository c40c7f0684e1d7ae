// The registry API over the device host. An open key is a handle of this process
// that names one of the host's keys; the four roots are always open.
#include "registry.h"

#include <cstring>
#include <optional>

#include "client/host_call.h"
#include "handle_table.h"
#include "kernel.h"
#include "utf.h"

namespace {

namespace proto = hw::proto;

// The open keys, each with the host's id of the key.
using KeyTable = platform::HandleTable<HKEY, std::int64_t>;

KeyTable& Keys() {
    static auto* table = new KeyTable(0x10000, 4);  // outlives static destructors
    return *table;
}

// The four predefined roots use the handle values 0x80000000 to 0x80000003 and are never entered
// in the table.
constexpr ULONG_PTR kFirstRoot = 0x80000000u;
constexpr ULONG_PTR kLastRoot = 0x80000003u;

// The host's id of an open key, or nothing for a handle that is not open.
std::optional<std::int64_t> WireKey(HKEY key) {
    // Root handles map to host ids counting down from kRootKeyBase; for example, 0x80000002 maps
    // to kRootKeyBase - 2. Any other handle is looked up in the table.
    auto value = reinterpret_cast<ULONG_PTR>(key);
    if (value >= kFirstRoot && value <= kLastRoot)
        return proto::kRootKeyBase - std::int64_t(value - kFirstRoot);
    return Keys().Find(key);
}

HKEY NewKeyHandle(std::int64_t wire) {
    // The inverse of WireKey: a negative host id is turned back into its fixed root handle, and
    // any other id gets a table entry.
    if (wire < 0) return reinterpret_cast<HKEY>(kFirstRoot + ULONG_PTR(proto::kRootKeyBase - wire));
    return Keys().Add(wire);
}

// Host replies travel as a status; an unreachable host reads as a failed call.
LONG Unreachable() {
    // Reports the last error left by the failed call, or ERROR_SERVICE_NOT_ACTIVE when none was
    // set.
    return LONG(GetLastError() ? GetLastError() : ERROR_SERVICE_NOT_ACTIVE);
}

// The size-query protocol shared by RegQueryValueExW and RegEnumValueW.
LONG CopyData(const std::vector<std::uint8_t>& data, LPBYTE out, LPDWORD size) {
    // Without a size pointer no data can be returned. A buffer without a size is an error; no
    // buffer and no size is a no-op success.
    if (!size) return out ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    DWORD available = *size;
    *size = DWORD(data.size());
    if (!out) return ERROR_SUCCESS;
    if (available < data.size()) return ERROR_MORE_DATA;
    if (!data.empty()) std::memcpy(out, data.data(), data.size());
    return ERROR_SUCCESS;
}

// Copies a name into a character buffer whose size counts the terminator.
LONG CopyName(const std::u16string& name, LPWSTR out, LPDWORD chars) {
    if (!out || !chars) return ERROR_INVALID_PARAMETER;
    // A name "abc" needs 4 characters. If the buffer is short, *chars becomes 4 and the call
    // fails. On success *chars becomes 3, which leaves out the terminator.
    if (*chars < name.size() + 1) {
        *chars = DWORD(name.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::memcpy(out, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    *chars = DWORD(name.size());
    return ERROR_SUCCESS;
}

}  // namespace

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                     PHKEY result, LPDWORD disposition) {
    // Checked before the parent is resolved or the host is called.
    if (!result) return ERROR_INVALID_PARAMETER;
    auto parent = WireKey(key);
    if (!parent) return ERROR_INVALID_HANDLE;
    auto r =
        platform::CallHost(proto::RegCreateKey{*parent, std::u16string(platform::View(subKey))});
    if (!r) return Unreachable();
    if (r->status != ERROR_SUCCESS) return LONG(r->status);
    *result = NewKeyHandle(r->key);
    if (disposition) *disposition = r->created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    auto parent = WireKey(key);
    if (!parent) return ERROR_INVALID_HANDLE;
    auto r = platform::CallHost(proto::RegOpenKey{*parent, std::u16string(platform::View(subKey))});
    if (!r) return Unreachable();
    if (r->status != ERROR_SUCCESS) return LONG(r->status);
    *result = NewKeyHandle(r->key);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    auto value = reinterpret_cast<ULONG_PTR>(key);
    // Closing a root always succeeds and changes nothing. A handle that is not in the table,
    // including one already closed, gives ERROR_INVALID_HANDLE.
    if (value >= kFirstRoot && value <= kLastRoot) return ERROR_SUCCESS;
    return Keys().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    auto wire = WireKey(key);
    if (!wire) return ERROR_INVALID_HANDLE;
    // A buffer without a size is rejected before any host call. A size without a buffer is a size
    // query.
    if (data && !size) return ERROR_INVALID_PARAMETER;
    auto r = platform::CallHost(proto::RegQueryValue{*wire, std::u16string(platform::View(name))});
    if (!r) return Unreachable();
    if (r->status != ERROR_SUCCESS) return LONG(r->status);
    if (type) *type = r->type;
    return CopyData(r->data, data, size);
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    auto wire = WireKey(key);
    if (!wire) return ERROR_INVALID_HANDLE;
    // Null data is accepted only with size 0, which stores an empty value. Sizes above
    // HW_MAX_VALUE_SIZE are refused locally.
    if (!data && size) return ERROR_INVALID_PARAMETER;
    if (size > HW_MAX_VALUE_SIZE) return ERROR_INVALID_PARAMETER;
    proto::RegSetValue request{*wire, std::u16string(platform::View(name)), type,
                               std::vector<std::uint8_t>(data, data + size)};
    auto r = platform::CallHost(request);
    if (!r) return Unreachable();
    return LONG(r->status);
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name) {
    auto wire = WireKey(key);
    if (!wire) return ERROR_INVALID_HANDLE;
    auto r = platform::CallHost(proto::RegDeleteValue{*wire, std::u16string(platform::View(name))});
    if (!r) return Unreachable();
    return LONG(r->status);
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    auto wire = WireKey(key);
    if (!wire) return ERROR_INVALID_HANDLE;
    auto r = platform::CallHost(proto::RegDeleteKey{*wire, std::u16string(platform::View(subKey))});
    if (!r) return Unreachable();
    return LONG(r->status);
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPWSTR className,
                   LPDWORD classSize, LPFILETIME lastWrite) {
    auto wire = WireKey(key);
    if (!wire) return ERROR_INVALID_HANDLE;
    auto r = platform::CallHost(proto::RegEnumKey{*wire, index});
    if (!r) return Unreachable();
    if (r->status != ERROR_SUCCESS) return LONG(r->status);
    // Keys have no class here; the last-write time is not kept.
    if (className && classSize && *classSize > 0) className[0] = 0;
    if (classSize) *classSize = 0;
    if (lastWrite) *lastWrite = FILETIME{0, 0};
    return CopyName(r->name, name, nameSize);
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize) {
    auto wire = WireKey(key);
    if (!wire) return ERROR_INVALID_HANDLE;
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    auto r = platform::CallHost(proto::RegEnumValue{*wire, index});
    if (!r) return Unreachable();
    if (r->status != ERROR_SUCCESS) return LONG(r->status);
    // The name is copied first; if its buffer is short, the call returns without touching the type
    // or the data.
    if (LONG rc = CopyName(r->name, name, nameSize); rc != ERROR_SUCCESS) return rc;
    if (type) *type = r->type;
    return CopyData(r->data, data, dataSize);
}

LONG RegFlushKey(HKEY key) {
    if (!WireKey(key)) return ERROR_INVALID_HANDLE;
    // The flush request names no key, so the handle is only checked locally.
    auto r = platform::CallHost(proto::RegFlush{});
    if (!r) return Unreachable();
    return LONG(r->status);
}

HRESULT RegistryGetString(HKEY root, LPCWSTR subKey, LPCWSTR valueName, LPWSTR data, UINT chars) {
    if (!data || chars == 0) return E_INVALIDARG;
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE, &key);
    if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
    DWORD type = 0;
    // Converts the buffer's capacity from characters to bytes.
    DWORD size = chars * sizeof(WCHAR);
    rc = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(data), &size);
    RegCloseKey(key);
    if (rc == ERROR_MORE_DATA) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
    // Only string types are accepted. Other types fail even though their bytes were already copied
    // into the caller's buffer.
    if (type != REG_SZ && type != REG_EXPAND_SZ) return E_INVALIDARG;
    // The stored text may lack its terminator; the result always has one.
    size_t n = size / sizeof(WCHAR);
    if (n > 0 && data[n - 1] == 0) --n;
    if (n >= chars) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    data[n] = 0;
    return S_OK;
}

HRESULT RegistryGetDWORD(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD* data) {
    if (!data) return E_INVALIDARG;
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE, &key);
    if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    rc = RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
    // A value longer than 4 bytes already failed in the query with ERROR_MORE_DATA; a shorter one
    // is rejected here. *data is written only on success.
    if (type != REG_DWORD || size != sizeof value) return E_INVALIDARG;
    *data = value;
    return S_OK;
}

// Per-user data protection. The sealing key never leaves the device host; a
// program hands the host the secret and gets back an opaque blob, or the reverse.
#include <cstring>

#include "client/host_call.h"
#include "kernel.h"
#include "registry.h"

namespace {

// A null blob, null data or zero length all give an empty vector, so a missing entropy blob is
// sent the same as an empty one.
std::vector<std::uint8_t> BlobBytes(const DATA_BLOB* blob) {
    if (!blob || !blob->pbData || blob->cbData == 0) return {};
    return std::vector<std::uint8_t>(blob->pbData, blob->pbData + blob->cbData);
}

BOOL Hand(const std::vector<std::uint8_t>& bytes, DATA_BLOB* out) {
    out->cbData = DWORD(bytes.size());
    // At least one byte is allocated, so an empty result still gets a non-null buffer with cbData
    // 0.
    out->pbData = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, bytes.empty() ? 1 : bytes.size()));
    if (!out->pbData) {
        out->cbData = 0;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (!bytes.empty()) std::memcpy(out->pbData, bytes.data(), bytes.size());
    return TRUE;
}

}  // namespace

BOOL CryptProtectData(DATA_BLOB* in, LPCWSTR, DATA_BLOB* entropy, PVOID, PVOID, DWORD,
                      DATA_BLOB* out) {
    // Empty input is accepted for sealing, even with a null data pointer. Only a nonzero length
    // with null data is rejected.
    if (!in || !out || (in->cbData && !in->pbData)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto r = platform::CallHost(hw::proto::Protect{BlobBytes(in), BlobBytes(entropy)});
    // A failed host call returns FALSE without a code being set here.
    if (!r) return FALSE;
    if (r->status != 0) {
        SetLastError(r->status);
        return FALSE;
    }
    return Hand(r->blob, out);
}

BOOL CryptUnprotectData(DATA_BLOB* in, LPWSTR* description, DATA_BLOB* entropy, PVOID, PVOID, DWORD,
                        DATA_BLOB* out) {
    // Cleared before any check, and never set afterwards, so no description is ever returned.
    if (description) *description = nullptr;
    // Unsealing needs a non-empty input blob, unlike sealing.
    if (!in || !out || !in->pbData || in->cbData == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto r = platform::CallHost(hw::proto::Unprotect{BlobBytes(in), BlobBytes(entropy)});
    if (!r) return FALSE;
    if (r->status != 0) {
        SetLastError(r->status);
        return FALSE;
    }
    return Hand(r->data, out);
}

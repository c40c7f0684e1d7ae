// The object store's database volumes: the one volume the device has, and
// flushing it (the host makes everything written durable in its storage).
#include "client/host_call.h"
#include "windows.h"

namespace {

constexpr CEGUID kObjectStore{1, 0, 0, 0};
constexpr char16_t kVolumeName[] = u"\\pim.vol";

bool IsInvalid(const CEGUID& g) {
    return g.Data1 == 0xFFFFFFFFu && g.Data2 == 0xFFFFFFFFu && g.Data3 == 0xFFFFFFFFu &&
           g.Data4 == 0xFFFFFFFFu;
}

bool IsObjectStore(const CEGUID& g) {
    return g.Data1 == kObjectStore.Data1 && g.Data2 == kObjectStore.Data2 &&
           g.Data3 == kObjectStore.Data3 && g.Data4 == kObjectStore.Data4;
}

}  // namespace

BOOL CeEnumDBVolumes(PCEGUID guid, LPWSTR buffer, DWORD chars) {
    if (!guid || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsInvalid(*guid)) {
        SetLastError(ERROR_NO_MORE_ITEMS);  // the object store is the only volume
        return FALSE;
    }
    DWORD length = DWORD(sizeof kVolumeName / sizeof(WCHAR));
    if (chars < length) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    for (DWORD i = 0; i < length; ++i) buffer[i] = kVolumeName[i];
    *guid = kObjectStore;
    return TRUE;
}

BOOL CeFlushDBVol(PCEGUID guid) {
    if (!guid || !IsObjectStore(*guid)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto reply = platform::CallHost(hw::proto::RegFlush{});
    return reply && reply->status == 0 ? TRUE : FALSE;
}

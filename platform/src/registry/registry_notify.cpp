// Registry change notifications: the host watches the value and posts the
// message to the window when it changes, whichever program changed it.
#include "client/host_call.h"
#include "registry.h"
#include "user/local_windows.h"
#include "utf.h"

namespace {

// The wire form of a predefined root. Watches are registered below a root, as
// the shell's callers do; the watched key need not exist yet.
std::optional<std::int64_t> RootKey(HKEY key) {
    auto value = reinterpret_cast<ULONG_PTR>(key);
    if (value >= 0x80000000u && value <= 0x80000003u)
        return hw::proto::kRootKeyBase - std::int64_t(value - 0x80000000u);
    return std::nullopt;
}

}  // namespace

HRESULT RegistryNotifyWindow(HKEY root, LPCWSTR subKey, LPCWSTR valueName, HWND hwnd, UINT msg,
                             DWORD userData, NOTIFICATIONCONDITION* condition, HREGNOTIFY* notify) {
    if (!notify || !hwnd) return E_INVALIDARG;
    *notify = nullptr;
    std::u16string sub(platform::View(subKey));
    auto key = RootKey(root);
    if (!key) return E_INVALIDARG;
    hw::proto::RegNotifyAdd request{*key,
                                    sub,
                                    std::u16string(platform::View(valueName)),
                                    platform::user::WireHandle(hwnd),
                                    msg,
                                    userData,
                                    0,
                                    0,
                                    0,
                                    u""};
    if (condition) {
        request.comparison = condition->ctComparisonType;
        request.mask = condition->dwMask;
        // The target is a DWORD or a string, whichever the value will be; the
        // string comparisons read the text, the others the number.
        if (condition->ctComparisonType >= REG_CT_CONTAINS)
            request.targetText = platform::View(condition->TargetValue.psz);
        else
            request.targetDword = condition->TargetValue.dw;
    }
    auto r = platform::CallHost(request);
    if (!r) return HRESULT_FROM_WIN32(ERROR_SERVICE_NOT_ACTIVE);
    if (r->status != 0) return HRESULT_FROM_WIN32(r->status);
    *notify = reinterpret_cast<HREGNOTIFY>(r->handle);
    return S_OK;
}

HRESULT RegistryCloseNotification(HREGNOTIFY notify) {
    if (!notify) return E_INVALIDARG;
    auto r = platform::CallHost(hw::proto::RegNotifyClose{reinterpret_cast<std::uint64_t>(notify)});
    if (!r) return HRESULT_FROM_WIN32(ERROR_SERVICE_NOT_ACTIVE);
    return r->status == 0 ? S_OK : HRESULT_FROM_WIN32(r->status);
}

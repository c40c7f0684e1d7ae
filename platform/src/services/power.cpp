// Power: sleep, wake-up, reboot and unattended mode, as requests to the device
// host, which owns the device's power state.
#include "power.h"

#include "client/host_call.h"
#include "kernel.h"
#include "kernel/builtin_modules.h"

DWORD SetSystemPowerState(LPCWSTR, DWORD state, DWORD) {
    auto reply = platform::CallHost(hw::proto::SetPowerState{state});
    // A missing host reply becomes ERROR_SERVICE_NOT_ACTIVE; otherwise the host's status is
    // returned as it is, so 0 means the request was accepted.
    return reply ? reply->status : DWORD(ERROR_SERVICE_NOT_ACTIVE);
}

BOOL KernelIoControl(DWORD code, LPVOID, DWORD, LPVOID, DWORD, LPDWORD returned) {
    // Cleared first so every return, including the unsupported-code path, reports zero output
    // bytes.
    if (returned) *returned = 0;
    if (code != IOCTL_HAL_REBOOT) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    // A reboot is the same host power-state request that SetSystemPowerState sends, with the reset
    // state.
    auto reply = platform::CallHost(hw::proto::SetPowerState{POWER_STATE_RESET});
    if (!reply) return FALSE;
    if (reply->status != 0) {
        SetLastError(reply->status);
        return FALSE;
    }
    return TRUE;
}

BOOL PowerPolicyNotify(DWORD message, DWORD data) {
    auto reply = platform::CallHost(hw::proto::PowerPolicy{message, data});
    if (!reply) return FALSE;
    // A nonzero host status becomes the thread's last error, so callers can read why the host
    // refused.
    if (reply->status != 0) {
        SetLastError(reply->status);
        return FALSE;
    }
    return TRUE;
}

namespace {

// The lambda runs once during static initialization, so these exports are added before any code
// runs main.
const bool g_exported = [] {
    using platform::ExportOf;
    platform::AddBuiltinExports(u"coredll.dll",
                                {
                                    {u"SetSystemPowerState", 0, ExportOf(&SetSystemPowerState)},
                                    {u"KernelIoControl", 0, ExportOf(&KernelIoControl)},
                                    {u"PowerPolicyNotify", 0, ExportOf(&PowerPolicyNotify)},
                                });
    return true;
}();

}  // namespace

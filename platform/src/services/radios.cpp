// The wireless-device manager ("ossvcs.dll") and the SIM manager, as requests
// to the device host, which owns the radios and the SIM.
//
// GetWirelessDevices hands out a list the caller owns until FreeDeviceList:
// each record is one allocation holding its two names, so freeing walks the
// list and frees nothing else. ChangeRadioState is accepted at once; the radio
// reaches its new state a moment later, as the list then shows.
#include <cstring>
#include <new>
#include <string>

#include "client/host_call.h"
#include "handle_table.h"
#include "kernel/builtin_modules.h"
#include "windows.h"

namespace {

namespace proto = hw::proto;

// A record with room for its names behind it.
RDD* NewRecord(const proto::RadioInfo& info) {
    size_t nameChars = info.name.size() + 1, displayChars = info.displayName.size() + 1;
    size_t bytes = sizeof(RDD) + (nameChars + displayChars) * sizeof(WCHAR);
    auto* record = static_cast<RDD*>(::operator new(bytes, std::nothrow));
    if (!record) return nullptr;
    auto* names = reinterpret_cast<WCHAR*>(record + 1);
    std::memcpy(names, info.name.c_str(), nameChars * sizeof(WCHAR));
    std::memcpy(names + nameChars, info.displayName.c_str(), displayChars * sizeof(WCHAR));
    *record =
        RDD{names, names + nameChars, info.state, info.desired, RADIODEVTYPE(info.type), nullptr};
    return record;
}

HRESULT FromStatus(std::uint32_t status) {
    return status == 0 ? S_OK : HRESULT_FROM_WIN32(status);
}

// The SIM manager's handles: there is one SIM, so a session holds nothing; its
// handle is a token that SimDeinitialize takes back, and one taken back (or
// never given) is refused without being read.
struct SimSession {};

platform::HandleTable<HSIM, SimSession>& Sessions() {
    static auto* sessions =
        new platform::HandleTable<HSIM, SimSession>(0x5100, 4);  // outlives static destructors
    return *sessions;
}

bool IsSession(HSIM sim) {
    return Sessions().Contains(sim);
}

std::optional<proto::SimStatus::Reply> AskSim() {
    auto reply = platform::CallHost(proto::SimStatus{});
    if (!reply || reply->status != 0) return std::nullopt;
    return reply;
}

}  // namespace

HRESULT GetWirelessDevices(RDD** devices, DWORD) {
    if (!devices) return E_POINTER;
    *devices = nullptr;
    auto reply = platform::CallHost(proto::RadioList{});
    if (!reply) return E_FAIL;
    if (reply->status != 0) return FromStatus(reply->status);
    RDD** tail = devices;
    for (const proto::RadioInfo& info : reply->radios) {
        RDD* record = NewRecord(info);
        if (!record) {
            FreeDeviceList(*devices);
            *devices = nullptr;
            return E_OUTOFMEMORY;
        }
        *tail = record;
        tail = &record->pNext;
    }
    return S_OK;
}

HRESULT ChangeRadioState(RDD* device, DWORD state, SAVEACTION) {
    if (!device) return E_POINTER;
    if (state > 1) return E_INVALIDARG;
    auto reply = platform::CallHost(proto::RadioSet{device->DeviceType, state});
    if (!reply) return E_FAIL;
    if (reply->status == 0) device->dwDesired = state;
    return FromStatus(reply->status);
}

HRESULT FreeDeviceList(RDD* devices) {
    while (devices) {
        RDD* next = devices->pNext;
        ::operator delete(devices);
        devices = next;
    }
    return S_OK;
}

HRESULT SimInitialize(DWORD, SIMCALLBACK, DWORD, HSIM* sim) {
    if (!sim) return E_POINTER;
    *sim = nullptr;
    auto status = AskSim();
    if (!status) return SIM_E_SIMFAILURE;
    if (!status->present) return SIM_E_NOSIM;
    *sim = Sessions().Add(SimSession{});
    return S_OK;
}

HRESULT SimDeinitialize(HSIM sim) {
    return Sessions().Remove(sim) ? S_OK : E_INVALIDARG;
}

HRESULT SimGetDevCaps(HSIM sim, DWORD capsType, SIMCAPS* caps) {
    if (!IsSession(sim) || !caps || caps->cbSize < sizeof(SIMCAPS)) return E_INVALIDARG;
    if (capsType != SIM_CAPSTYPE_LOCKFACILITIES) return E_NOTIMPL;
    DWORD size = caps->cbSize;
    std::memset(caps, 0, sizeof(SIMCAPS));
    caps->cbSize = size;
    caps->dwParams = SIM_CAPSTYPE_LOCKFACILITIES;
    caps->dwLockFacilities = SIM_LOCKFACILITY_PH_SIM | SIM_LOCKFACILITY_PH_FSIM |
                             SIM_LOCKFACILITY_SIM | SIM_LOCKFACILITY_SIM_PIN2;
    return S_OK;
}

HRESULT SimGetLockingStatus(HSIM sim, DWORD facility, LPWSTR, BOOL* enabled) {
    if (!IsSession(sim) || !enabled) return E_INVALIDARG;
    auto status = AskSim();
    if (!status) return SIM_E_SIMFAILURE;
    // Only the SIM's own PIN lock can be on here; the phone locks and PIN2 are off.
    switch (facility) {
        case SIM_LOCKFACILITY_SIM:
            *enabled = status->pinEnabled ? TRUE : FALSE;
            return S_OK;
        case SIM_LOCKFACILITY_PH_SIM:
        case SIM_LOCKFACILITY_PH_FSIM:
        case SIM_LOCKFACILITY_SIM_PIN2:
            *enabled = FALSE;
            return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT SimGetPhoneLockedState(HSIM sim, DWORD* state) {
    if (!IsSession(sim) || !state) return E_INVALIDARG;
    auto status = AskSim();
    if (!status) return SIM_E_SIMFAILURE;
    *state = status->blocked       ? SIM_LOCKEDSTATE_SIM_PUK
             : status->pinRequired ? SIM_LOCKEDSTATE_SIM_PIN
                                   : SIM_LOCKEDSTATE_READY;
    return S_OK;
}

HRESULT SimGetPinTriesLeft(HSIM sim, DWORD* tries) {
    if (!IsSession(sim) || !tries) return E_INVALIDARG;
    auto status = AskSim();
    if (!status) return SIM_E_SIMFAILURE;
    *tries = status->triesLeft;
    return S_OK;
}

HRESULT SimUnlockPhone(HSIM sim, LPCWSTR password, LPCWSTR newPassword) {
    if (!IsSession(sim) || !password || newPassword) return E_INVALIDARG;
    auto reply = platform::CallHost(proto::SimUnlock{password});
    if (!reply) return SIM_E_SIMFAILURE;
    if (reply->status == 0) return S_OK;
    if (reply->status == ERROR_INVALID_PASSWORD)
        return reply->triesLeft ? SIM_E_INCORRECTPASSWORD : SIM_E_SIMPUKREQUIRED;
    return E_FAIL;  // the SIM asks for nothing
}

namespace {

const bool g_exported = [] {
    using platform::ExportOf;
    platform::AddBuiltinExports(
        u"ossvcs.dll", {
                           {nullptr, WIRELESS_ORDINAL_GET_DEVICES, ExportOf(&GetWirelessDevices)},
                           {nullptr, WIRELESS_ORDINAL_CHANGE_STATE, ExportOf(&ChangeRadioState)},
                           {nullptr, WIRELESS_ORDINAL_FREE_LIST, ExportOf(&FreeDeviceList)},
                       });
    return true;
}();

}  // namespace

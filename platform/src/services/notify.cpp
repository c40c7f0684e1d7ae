// Timed notifications: the platform's calls, as requests to the device host,
// which keeps the notifications and starts their programs.
#include "notify.h"

#include <cstring>
#include <vector>

#include "client/host_call.h"
#include "kernel.h"
#include "kernel/builtin_modules.h"
#include "kernel/device_time.h"
#include "utf.h"

namespace {

// Handles cross to the host as 64-bit values and come back through ToHandle, so the host's handle
// numbers round-trip unchanged.
std::uint64_t HandleValue(HANDLE handle) {
    return std::uint64_t(reinterpret_cast<std::uintptr_t>(handle));
}

HANDLE ToHandle(std::uint64_t value) {
    return reinterpret_cast<HANDLE>(std::uintptr_t(value));
}

// A local SYSTEMTIME as device time in milliseconds.
bool LocalToDeviceMs(const SYSTEMTIME& time, std::int64_t& ms) {
    // Converts through nanoseconds and truncates to whole milliseconds; a time the platform
    // rejects yields false.
    std::int64_t ns = 0;
    if (!platform::SystemTimeToUnixNs(time, true, ns)) return false;
    ms = ns / 1000000;
    return true;
}

SYSTEMTIME DeviceMsToLocal(std::int64_t ms) {
    SYSTEMTIME time{};
    // The conversion's result is not checked; the SYSTEMTIME starts zeroed.
    platform::UnixNsToSystemTime(ms * 1000000, true, time);
    return time;
}

void CopyUser(const CE_USER_NOTIFICATION& user, hw::proto::NotificationRecord& r) {
    // This flag is what later decides whether CeGetUserNotification lays out and fills the user
    // part.
    r.hasUserNotification = true;
    r.actionFlags = user.ActionFlags;
    r.title = platform::View(user.pwszDialogTitle);
    r.text = platform::View(user.pwszDialogText);
    r.sound = platform::View(user.pwszSound);
    r.maxSound = user.nMaxSound;
}

// Ends a call with the host's status: true on success, otherwise false with
// the status as the last error (the host call itself sets it when it fails).
template <class Reply>
bool Succeeded(const std::optional<Reply>& reply) {
    if (!reply) return false;
    if (reply->status != 0) {
        SetLastError(reply->status);
        return false;
    }
    return true;
}

HANDLE SetNotification(HANDLE replace, const hw::proto::NotificationRecord& record) {
    // The replaced handle is passed as is; a null handle goes over as 0.
    auto reply = platform::CallHost(hw::proto::NotifySet{HandleValue(replace), record});
    return Succeeded(reply) ? ToHandle(reply->handle) : nullptr;
}

// The host's record of a trigger and its user notification; false for a
// trigger of the wrong size or a time the platform cannot convert.
bool RecordOf(const CE_NOTIFICATION_TRIGGER* trigger, const CE_USER_NOTIFICATION* notification,
              hw::proto::NotificationRecord& r) {
    // The size check rejects a trigger of another layout before any other field is read.
    if (!trigger || trigger->dwSize != sizeof(CE_NOTIFICATION_TRIGGER)) return false;
    r.type = trigger->dwType;
    r.event = trigger->dwEvent;
    r.application = platform::View(trigger->lpszApplication);
    r.arguments = platform::View(trigger->lpszArguments);
    // Event triggers carry no times; every other type needs a convertible start, and a period also
    // needs a convertible end.
    if (r.type != CNT_EVENT) {
        bool valid = LocalToDeviceMs(trigger->stStartTime, r.startMs);
        if (valid && r.type == CNT_PERIOD) valid = LocalToDeviceMs(trigger->stEndTime, r.endMs);
        if (!valid) return false;
    }
    if (notification) CopyUser(*notification, r);
    return true;
}

// The layout CeGetUserNotification writes: the header, the trigger, the user
// notification when there is one, then the strings. Every piece keeps the
// alignment of what it holds.
struct InfoLayout {
    // The trigger follows the header directly, and the user notification follows the trigger; only
    // the start of the string area and the total depend on the record.
    static constexpr size_t kTrigger = sizeof(CE_NOTIFICATION_INFO_HEADER);
    static constexpr size_t kUser = kTrigger + sizeof(CE_NOTIFICATION_TRIGGER);
    size_t strings = 0;
    size_t total = 0;
};
// These asserts keep the fixed offsets aligned for their structures, so the pointers stored in the
// header are aligned whenever the buffer itself is.
static_assert(InfoLayout::kTrigger % alignof(CE_NOTIFICATION_TRIGGER) == 0);
static_assert(InfoLayout::kUser % alignof(CE_USER_NOTIFICATION) == 0);

size_t Chars(const std::u16string& s) {
    // The terminator is counted too, so an empty string takes one unit.
    return s.size() + 1;
}

// Copies `s` with its terminator to `at` and returns the copy; moves `at` on.
WCHAR* Put(BYTE*& at, const std::u16string& s) {
    auto* out = reinterpret_cast<WCHAR*>(at);
    std::memcpy(out, s.c_str(), Chars(s) * sizeof(WCHAR));
    at += Chars(s) * sizeof(WCHAR);
    return out;
}

}  // namespace

HANDLE CeSetUserNotificationEx(HANDLE replace, CE_NOTIFICATION_TRIGGER* trigger,
                               CE_USER_NOTIFICATION* notification) {
    hw::proto::NotificationRecord r{};
    if (!RecordOf(trigger, notification, r)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return SetNotification(replace, r);
}

BOOL ApplyUserNotificationChanges(USER_NOTIFICATION_CHANGE* changes, DWORD count) {
    // With a zero count no array is needed, and the function returns TRUE without calling the
    // host.
    if (count > 0 && !changes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    hw::proto::NotifyBatch request;
    std::vector<DWORD> sent;  // the change each request entry stands for
    for (DWORD i = 0; i < count; ++i) {
        USER_NOTIFICATION_CHANGE& c = changes[i];
        // Every entry's outputs are reset first, so an entry that fails locally, or whose batch
        // fails, still has a defined state.
        c.hNotification = nullptr;
        c.dwError = ERROR_SUCCESS;
        hw::proto::NotificationChange change{};
        // An entry with hClear skips the trigger check below, and its record stays empty.
        change.clear = HandleValue(c.hClear);
        change.replace = HandleValue(c.hReplace);
        // A trigger the platform cannot read fails here, as its own call would,
        // and goes no further.
        if (!c.hClear && !RecordOf(c.pTrigger, c.pUserNotification, change.record)) {
            c.dwError = ERROR_INVALID_PARAMETER;
            continue;
        }
        request.changes.push_back(std::move(change));
        // If changes 0 and 2 are valid and 1 is rejected, sent holds {0, 2}, and the host's k-th
        // answer goes to changes[sent[k]].
        sent.push_back(i);
    }
    // When every entry was rejected locally, nothing goes to the host and the call still succeeds;
    // the failures are in each dwError.
    if (request.changes.empty()) return TRUE;
    auto reply = platform::CallHost(request);
    if (!Succeeded(reply)) return FALSE;
    // An answer whose counts differ from the request cannot be matched to the entries, so none of
    // it is applied.
    if (reply->statuses.size() != sent.size() || reply->handles.size() != sent.size()) {
        SetLastError(ERROR_SERVICE_NOT_ACTIVE);
        return FALSE;
    }
    for (size_t k = 0; k < sent.size(); ++k) {
        USER_NOTIFICATION_CHANGE& c = changes[sent[k]];
        c.dwError = reply->statuses[k];
        c.hNotification = ToHandle(reply->handles[k]);
    }
    return TRUE;
}

HANDLE CeSetUserNotification(HANDLE replace, const WCHAR* application, SYSTEMTIME* time,
                             CE_USER_NOTIFICATION* notification) {
    hw::proto::NotificationRecord r{};
    // The classic call always makes a time trigger with a user notification, and both the time and
    // the notification are required.
    r.type = CNT_CLASSICTIME;
    r.application = platform::View(application);
    if (!time || !notification || !LocalToDeviceMs(*time, r.startMs)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    CopyUser(*notification, r);
    return SetNotification(replace, r);
}

BOOL CeClearUserNotification(HANDLE notification) {
    return Succeeded(platform::CallHost(hw::proto::NotifyClear{HandleValue(notification)}));
}

BOOL CeGetUserNotificationHandles(HANDLE* buffer, DWORD count, DWORD* needed) {
    // A null buffer is allowed only with count 0, which serves to ask for the number of handles.
    if (!needed || (!buffer && count > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto reply = platform::CallHost(hw::proto::NotifyList{});
    if (!reply) return FALSE;
    *needed = DWORD(reply->records.size());
    // needed is already set, so a buffer that is too small still tells the caller how many handles
    // to allow for.
    if (count < reply->records.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    for (size_t i = 0; i < reply->records.size(); ++i)
        buffer[i] = ToHandle(reply->records[i].handle);
    return TRUE;
}

BOOL CeGetUserNotification(HANDLE notification, DWORD bufferSize, DWORD* needed, BYTE* buffer) {
    if (!needed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto reply = platform::CallHost(hw::proto::NotifyGet{HandleValue(notification)});
    if (!Succeeded(reply)) return FALSE;
    const hw::proto::NotificationRecord& r = reply->record;

    InfoLayout layout;
    // The strings begin after the user notification when there is one, otherwise right after the
    // trigger.
    layout.strings = r.hasUserNotification ? InfoLayout::kUser + sizeof(CE_USER_NOTIFICATION)
                                           : InfoLayout::kUser;
    size_t chars = Chars(r.application) + Chars(r.arguments);
    if (r.hasUserNotification) chars += Chars(r.title) + Chars(r.text) + Chars(r.sound);
    // For example, application "a.exe" (6 units) with empty arguments (1 unit) and no user
    // notification gives a total of kUser + 14 bytes.
    layout.total = layout.strings + chars * sizeof(WCHAR);
    *needed = DWORD(layout.total);
    // A null or small buffer still reports the needed size, so a caller can ask first and then
    // call again.
    if (!buffer || bufferSize < layout.total) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }

    // Built here and copied in: the caller's buffer need not be aligned.
    CE_NOTIFICATION_INFO_HEADER header{};
    CE_NOTIFICATION_TRIGGER trigger{};
    CE_USER_NOTIFICATION user{};
    // at walks the string area; each Put copies one string there and returns its address for the
    // pointer fields.
    BYTE* at = buffer + layout.strings;
    header.hNotification = ToHandle(r.handle);
    header.dwStatus = 0;
    // The stored pointers all point into the caller's buffer, so the result holds together on its
    // own: the header points at the trigger and user parts, and those point at the strings.
    header.pcent = reinterpret_cast<CE_NOTIFICATION_TRIGGER*>(buffer + InfoLayout::kTrigger);
    trigger.dwSize = sizeof(CE_NOTIFICATION_TRIGGER);
    trigger.dwType = r.type;
    trigger.dwEvent = r.event;
    trigger.lpszApplication = Put(at, r.application);
    trigger.lpszArguments = Put(at, r.arguments);
    // Times are converted only for non-event triggers, as RecordOf stored them; event triggers
    // keep zeroed times.
    if (r.type != CNT_EVENT) {
        trigger.stStartTime = DeviceMsToLocal(r.startMs);
        trigger.stEndTime = DeviceMsToLocal(r.endMs);
    }
    if (r.hasUserNotification) {
        header.pceun = reinterpret_cast<CE_USER_NOTIFICATION*>(buffer + InfoLayout::kUser);
        user.ActionFlags = r.actionFlags;
        user.pwszDialogTitle = Put(at, r.title);
        user.pwszDialogText = Put(at, r.text);
        user.pwszSound = Put(at, r.sound);
        user.nMaxSound = r.maxSound;
        std::memcpy(buffer + InfoLayout::kUser, &user, sizeof user);
    }
    // The header and the trigger are copied in last, after the strings they point to have been
    // written.
    std::memcpy(buffer, &header, sizeof header);
    std::memcpy(buffer + InfoLayout::kTrigger, &trigger, sizeof trigger);
    return TRUE;
}

BOOL CeRunAppAtTime(const WCHAR* application, SYSTEMTIME* time) {
    hw::proto::RunAppAtTime request{};
    request.application = platform::View(application);
    // A null time is sent with clear set and no time; the application name is required either way.
    request.clear = time == nullptr;
    if (request.application.empty() || (time && !LocalToDeviceMs(*time, request.timeMs))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Succeeded(platform::CallHost(request));
}

BOOL CeRunAppAtEvent(const WCHAR* application, LONG event) {
    // A negative event would become a large DWORD on the way to the host, so it is rejected here.
    if (!application || event < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Succeeded(platform::CallHost(
        hw::proto::RunAppAtEvent{std::u16string(platform::View(application)), DWORD(event)}));
}

namespace {

// Programs may also look these up in coredll.dll at run time.
const bool g_exported = [] {
    using platform::ExportOf;
    // The lambda runs during static initialisation of this file; g_exported exists only to make it
    // run.
    platform::AddBuiltinExports(
        u"coredll.dll",
        {
            {u"CeSetUserNotificationEx", 0, ExportOf(&CeSetUserNotificationEx)},
            {u"CeSetUserNotification", 0, ExportOf(&CeSetUserNotification)},
            {u"CeClearUserNotification", 0, ExportOf(&CeClearUserNotification)},
            {u"CeGetUserNotificationHandles", 0, ExportOf(&CeGetUserNotificationHandles)},
            {u"CeGetUserNotification", 0, ExportOf(&CeGetUserNotification)},
            {u"CeRunAppAtTime", 0, ExportOf(&CeRunAppAtTime)},
            {u"CeRunAppAtEvent", 0, ExportOf(&CeRunAppAtEvent)},
        });
    return true;
}();

}  // namespace

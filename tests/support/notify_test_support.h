// Helpers shared by the whole-device tests of notifications and power.
#pragma once

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "event_log.h"
#include "kernel/device_time.h"
#include "windows.h"

namespace hw::test {

// The device's local time `ms` device milliseconds from now; `deviceMs` gets it
// as device time.
inline SYSTEMTIME DeviceLocalIn(std::int64_t ms, std::int64_t* deviceMs = nullptr) {
    std::int64_t ns = platform::ReadDeviceClock().deviceNs + ms * 1000000;
    ns -= ns % 1000000;  // a SYSTEMTIME holds whole milliseconds
    if (deviceMs) *deviceMs = ns / 1000000;
    SYSTEMTIME t{};
    platform::UnixNsToSystemTime(ns, true, t);
    return t;
}

// Sets a CNT_PERIOD notification that starts `application` with `arguments`.
inline HANDLE SetPeriod(const std::u16string& application, const std::u16string& arguments,
                        const SYSTEMTIME& at) {
    std::u16string app = application, args = arguments;
    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = sizeof trigger;
    trigger.dwType = CNT_PERIOD;
    trigger.lpszApplication = app.data();
    trigger.lpszArguments = args.data();
    trigger.stStartTime = at;
    trigger.stEndTime = at;
    return CeSetUserNotificationEx(nullptr, &trigger, nullptr);
}

inline std::vector<HANDLE> NotificationHandles() {
    DWORD needed = 0;
    CeGetUserNotificationHandles(nullptr, 0, &needed);
    std::vector<HANDLE> handles(needed);
    if (!CeGetUserNotificationHandles(handles.data(), needed, &needed)) return {};
    return handles;
}

// The position of the first entry at or after `from` of `kind` whose text holds
// `text`, or -1.
inline int FindLog(const std::vector<host::EventLog::Entry>& log, const std::string& kind,
                   const std::string& text, int from = 0) {
    for (int i = from; i < int(log.size()); ++i)
        if (log[size_t(i)].kind == kind && log[size_t(i)].text.find(text) != std::string::npos)
            return i;
    return -1;
}

// The state letter of a Linux process (R, S, T for stopped ...), or 0 when gone.
inline char ProcessState(DWORD pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

// Waits up to a second for a process to be stopped (or to run again): a signal
// takes effect when the process next gets the CPU.
inline bool WaitStopped(DWORD pid, bool stopped) {
    for (int i = 0; i < 200; ++i) {
        if ((ProcessState(pid) == 'T') == stopped) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace hw::test

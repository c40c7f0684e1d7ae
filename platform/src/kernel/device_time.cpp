// GetLocalTime, GetSystemTime, SetLocalTime, GetTickCount and Sleep on the
// device clock.
#include "device_time.h"

#include <ctime>
#include <mutex>

#include "client/host_call.h"
#include "client/idle_report.h"
#include "device_env.h"

namespace platform {
namespace {

// The page is mapped once per device; a test that attaches to another device
// gets that device's page.
const hw::ClockPage* ClockPageOfDevice() {
    static std::mutex lock;
    static std::uint64_t mappedFor = 0;
    static const hw::ClockPage* page = nullptr;
    const DeviceEnv* device = Device();
    if (!device) return nullptr;
    std::lock_guard guard(lock);
    // Until the host has published the page, every read tries again.
    if (device->generation != mappedFor || !page) {
        page = hw::MapClockPage(device->layout.ClockPage(), false);
        mappedFor = page ? device->generation : 0;
    }
    return page;
}

const std::int64_t g_processStartMono = hw::MonotonicNs();

bool ValidDate(const SYSTEMTIME& t) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.wYear < 1970 || t.wYear > 9999 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
        t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 || t.wMilliseconds > 999)
        return false;
    bool leap = (t.wYear % 4 == 0 && t.wYear % 100 != 0) || t.wYear % 400 == 0;
    int days = kDays[t.wMonth - 1] + (t.wMonth == 2 && leap ? 1 : 0);
    return t.wDay <= days;
}

}  // namespace

hw::ClockReading ReadDeviceClock() {
    if (const hw::ClockPage* page = ClockPageOfDevice()) return hw::ReadClock(*page);
    std::int64_t mono = hw::MonotonicNs();
    return {hw::RealtimeNs(), mono - g_processStartMono, 1.0};
}

bool DeviceClockWarps() {
    const hw::ClockPage* page = ClockPageOfDevice();
    return page && page->warping.load(std::memory_order_relaxed) != 0;
}

bool SystemTimeToUnixNs(const SYSTEMTIME& time, bool local, std::int64_t& ns) {
    if (!ValidDate(time)) return false;
    tm t{};
    t.tm_year = time.wYear - 1900;
    t.tm_mon = time.wMonth - 1;
    t.tm_mday = time.wDay;
    t.tm_hour = time.wHour;
    t.tm_min = time.wMinute;
    t.tm_sec = time.wSecond;
    // A local time inside the hour skipped in spring is taken as standard time
    // (mktime's choice with an unknown flag); one inside the repeated autumn hour
    // is taken as its first occurrence.
    t.tm_isdst = -1;
    time_t seconds = local ? std::mktime(&t) : timegm(&t);
    ns = std::int64_t(seconds) * 1000000000 + std::int64_t(time.wMilliseconds) * 1000000;
    return true;
}

void UnixNsToSystemTime(std::int64_t ns, bool local, SYSTEMTIME& time) {
    time_t seconds = time_t(ns / 1000000000);
    tm t{};
    if (local)
        localtime_r(&seconds, &t);
    else
        gmtime_r(&seconds, &t);
    time.wYear = WORD(t.tm_year + 1900);
    time.wMonth = WORD(t.tm_mon + 1);
    time.wDayOfWeek = WORD(t.tm_wday);
    time.wDay = WORD(t.tm_mday);
    time.wHour = WORD(t.tm_hour);
    time.wMinute = WORD(t.tm_min);
    time.wSecond = WORD(t.tm_sec);
    time.wMilliseconds = WORD((ns / 1000000) % 1000);
}

}  // namespace platform

void GetLocalTime(LPSYSTEMTIME time) {
    if (time) platform::UnixNsToSystemTime(platform::ReadDeviceClock().deviceNs, true, *time);
}

void GetSystemTime(LPSYSTEMTIME time) {
    if (time) platform::UnixNsToSystemTime(platform::ReadDeviceClock().deviceNs, false, *time);
}

namespace {
BOOL SetDeviceTime(const SYSTEMTIME* time, bool local) {
    std::int64_t ns = 0;
    if (!time || !platform::SystemTimeToUnixNs(*time, local, ns)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto reply = platform::CallHost(hw::proto::SetTime{ns / 1000000});
    if (!reply) return FALSE;
    if (reply->status != 0) {
        SetLastError(reply->status);
        return FALSE;
    }
    return TRUE;
}
}  // namespace

BOOL SetLocalTime(const SYSTEMTIME* time) {
    return SetDeviceTime(time, true);
}
BOOL SetSystemTime(const SYSTEMTIME* time) {
    return SetDeviceTime(time, false);
}

DWORD GetTickCount() {
    return DWORD(std::uint64_t(platform::DeviceTicksNs() / 1000000));
}

// Sleeps in device time: the wait is recomputed from the clock after every
// wake-up, so a change of rate while sleeping is honoured. While the clock
// warps the thread waits on its host connection instead, having told the host
// its deadline, so that the host can jump the clock to it and wake it there.
void Sleep(DWORD milliseconds) {
    // A sleeping thread of a device program holds a connection, so that the
    // host, should it start a warp meanwhile, knows of the thread and waits
    // for its report instead of jumping past its deadline.
    if (milliseconds && platform::Device()) {
        DWORD error = GetLastError();
        platform::ConnectHost();
        SetLastError(error);
    }
    const std::int64_t target = platform::DeviceTicksNs() + std::int64_t(milliseconds) * 1000000;
    for (;;) {
        hw::ClockReading now = platform::ReadDeviceClock();
        std::int64_t left = target - now.tickNs;
        if (left <= 0) return;
        double realNs = double(left) / now.rate;
        // Long sleeps wake once a second to notice a change of rate.
        if (realNs > 1e9) realNs = 1e9;
        if (platform::ReportIdle(target)) {
            platform::WaitForHostEvent(std::int64_t(realNs));
            continue;
        }
        timespec ts{time_t(realNs / 1e9), long(std::int64_t(realNs) % 1000000000)};
        nanosleep(&ts, nullptr);
    }
}

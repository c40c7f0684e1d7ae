// Waiting in device time on something signalled within this process.
#pragma once

#include <condition_variable>
#include <mutex>

#include "kernel.h"

namespace platform {

// Waits on `cv` until `done()` or until `milliseconds` of device time have
// passed (INFINITE waits for ever). Returns whether `done()` became true.
//
// `waitsFor`, when not 0, is the host connection of the thread whose end makes
// `done()` true: while the clock warps the wait is then reported to the host as
// idle, so that the clock can jump while this thread waits for one that
// sleeps. Without it the waiting thread counts as busy.
template <class Pred>
bool WaitDeviceTime(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                    DWORD milliseconds, Pred done, std::uint64_t waitsFor = 0);

}  // namespace platform

#include "client/idle_report.h"
#include "device_time.h"

namespace platform {

template <class Pred>
bool WaitDeviceTime(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                    DWORD milliseconds, Pred done, std::uint64_t waitsFor) {
    const bool forever = milliseconds == INFINITE;
    if (forever && !waitsFor) {
        cv.wait(lock, done);
        return true;
    }
    const std::int64_t target =
        forever ? -1 : DeviceTicksNs() + std::int64_t(milliseconds) * 1000000;
    while (!done()) {
        hw::ClockReading now = ReadDeviceClock();
        std::int64_t left = forever ? std::int64_t(1) << 62 : target - now.tickNs;
        if (left <= 0) return false;
        // Bounded slices notice a change of the clock's rate, and a warp that
        // began meanwhile (soon, for a wait that could count as idle). While
        // the clock warps they are short: a jump to the deadline is seen at
        // once, and the report is renewed with every event taken in.
        std::int64_t slice = std::min<std::int64_t>(std::int64_t(double(left) / now.rate),
                                                    waitsFor ? 100000000 : 1000000000);
        if (ReportWaitingFor(waitsFor, target)) slice = std::min<std::int64_t>(slice, 2000000);
        cv.wait_for(lock, std::chrono::nanoseconds(slice));
    }
    return true;
}

}  // namespace platform

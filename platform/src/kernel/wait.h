// Waiting in device time on something signalled within this process.
#pragma once

#include <condition_variable>
#include <mutex>

#include "kernel.h"

namespace platform {

// Waits on `cv` until `done()` or until `milliseconds` of device time have
// passed (INFINITE waits for ever). Returns whether `done()` became true.
template <class Pred>
bool WaitDeviceTime(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                    DWORD milliseconds, Pred done);

}  // namespace platform

#include "device_time.h"

namespace platform {

template <class Pred>
bool WaitDeviceTime(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                    DWORD milliseconds, Pred done) {
    if (milliseconds == INFINITE) {
        cv.wait(lock, done);
        return true;
    }
    const std::int64_t target = DeviceTicksNs() + std::int64_t(milliseconds) * 1000000;
    while (!done()) {
        hw::ClockReading now = ReadDeviceClock();
        std::int64_t left = target - now.tickNs;
        if (left <= 0) return false;
        // Bounded slices notice a change of the clock's rate.
        auto real = std::chrono::nanoseconds(
            std::min<std::int64_t>(std::int64_t(double(left) / now.rate), 1000000000));
        cv.wait_for(lock, real);
    }
    return true;
}

}  // namespace platform

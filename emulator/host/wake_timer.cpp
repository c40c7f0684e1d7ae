/*
 * Wraps a non-blocking timerfd on the monotonic clock. ArmAt sets an absolute expiry in
 * nanoseconds, Disarm zeroes it, and Drain reads away pending expirations.
 */
#include "wake_timer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>

namespace hw::host {

WakeTimer::WakeTimer() {
    fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
}

WakeTimer::~WakeTimer() {
    if (fd_ >= 0) ::close(fd_);
}

void WakeTimer::ArmAt(std::int64_t monoNs) {
    // An all-zero value would disarm: the earliest instant is 1 ns.
    monoNs = std::max<std::int64_t>(monoNs, 1);
    itimerspec value{};
    // Example: 2,500,000,000 ns splits into 2 s and 500,000,000 ns.
    value.it_value.tv_sec = time_t(monoNs / 1000000000);
    value.it_value.tv_nsec = long(monoNs % 1000000000);
    ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &value, nullptr);
}

void WakeTimer::Disarm() {
    itimerspec value{};
    ::timerfd_settime(fd_, 0, &value, nullptr);
}

void WakeTimer::Drain() {
    std::uint64_t expirations = 0;
    // The descriptor is non-blocking, so the loop ends once no expiration is left to read.
    while (::read(fd_, &expirations, sizeof expirations) == ssize_t(sizeof expirations)) {
    }
}

}  // namespace hw::host

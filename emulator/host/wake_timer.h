// The one timer behind every timed notification: a timerfd on the monotonic
// clock, armed for an absolute instant to the nanosecond. The host's epoll loop
// watches its descriptor, so an idle device with nothing due sleeps for good.
#pragma once

#include <cstdint>

namespace hw::host {

// The timer's tag in the host's epoll set (connection ids start far above it).
inline constexpr std::uint64_t kWakeTimerTag = 3;

class WakeTimer {
public:
    WakeTimer();
    ~WakeTimer();
    WakeTimer(const WakeTimer&) = delete;
    WakeTimer& operator=(const WakeTimer&) = delete;

    // -1 when the timer could not be made.
    int Fd() const { return fd_; }
    // Fires at monotonic time `monoNs`, at once when that has passed.
    void ArmAt(std::int64_t monoNs);
    void Disarm();
    // Consumes an expiry so that the descriptor stops being readable.
    void Drain();

private:
    int fd_ = -1;
};

}  // namespace hw::host

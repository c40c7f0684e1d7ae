#include "advance_device.h"

#include <unistd.h>

#include <chrono>

#include "client/host_call.h"

namespace emuctl {

std::int64_t DeviceNowMs() {
    auto status = platform::CallHost(hw::proto::HostStatus{});
    return status ? status->deviceTimeMs : 0;
}

bool AdvanceDevice(std::int64_t untilMs, double rate) {
    std::int64_t now = DeviceNowMs();
    if (!now) return false;
    if (now >= untilMs) return true;
    auto r = platform::CallHost(hw::proto::SetRate{rate});
    if (!r || r->status != 0) return false;
    // The real time the distance takes at the rate, three times over and ten
    // seconds more for a loaded machine: past that the device is stuck.
    auto limit = std::chrono::steady_clock::now() +
                 std::chrono::milliseconds(std::int64_t(double(untilMs - now) / rate * 3) + 10000);
    while (std::chrono::steady_clock::now() < limit) {
        now = DeviceNowMs();
        if (!now) return false;
        if (now >= untilMs) return true;
        // Close to the target the poll is fine-grained, so that the clock
        // overshoots by little.
        double leftRealMs = double(untilMs - now) / rate;
        ::usleep(leftRealMs > 50 ? 20000 : 1000);
    }
    return false;
}

}  // namespace emuctl

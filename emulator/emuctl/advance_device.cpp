#include "advance_device.h"

#include <unistd.h>

#include <chrono>

#include "client/host_call.h"
#include "local_time.h"

namespace emuctl {
namespace {

// How long a program of the scratch device may work without a pause before the
// warp gives up on it, in real milliseconds: far more than any task takes.
constexpr std::uint32_t kBusyLimitMs = 30000;

bool Warp(std::int64_t untilMs, std::string& error) {
    auto rate = platform::CallHost(hw::proto::SetRate{1});
    auto r = rate && rate->status == 0
                 ? platform::CallHost(hw::proto::TimeWarp{untilMs, false, kBusyLimitMs})
                 : std::nullopt;
    if (!r) {
        error = "the scratch device does not answer";
        return false;
    }
    if (r->status != 0 || r->stoppedAtMs < untilMs) {
        error = "the scratch device's warp stopped at " + hw::FormatLocalTime(r->stoppedAtMs) +
                ": " + r->reason;
        return false;
    }
    return true;
}

bool RunAtRate(std::int64_t untilMs, double rate, std::string& error) {
    std::int64_t now = DeviceNowMs();
    auto r = platform::CallHost(hw::proto::SetRate{rate});
    if (!now || !r || r->status != 0) {
        error = "the scratch device does not answer";
        return false;
    }
    // The real time the distance takes at the rate, three times over and ten
    // seconds more for a loaded machine: past that the device is stuck.
    auto limit = std::chrono::steady_clock::now() +
                 std::chrono::milliseconds(std::int64_t(double(untilMs - now) / rate * 3) + 10000);
    while (std::chrono::steady_clock::now() < limit) {
        now = DeviceNowMs();
        if (!now) {
            error = "the scratch device does not answer";
            return false;
        }
        if (now >= untilMs) return true;
        // Close to the target the poll is fine-grained, so that the clock
        // overshoots by little.
        double leftRealMs = double(untilMs - now) / rate;
        ::usleep(leftRealMs > 50 ? 20000 : 1000);
    }
    error = "the scratch device did not reach " + hw::FormatLocalTime(untilMs);
    return false;
}

}  // namespace

std::int64_t DeviceNowMs() {
    auto status = platform::CallHost(hw::proto::HostStatus{});
    return status ? status->deviceTimeMs : 0;
}

bool AdvanceDevice(std::int64_t untilMs, double rate, std::string& error) {
    std::int64_t now = DeviceNowMs();
    if (!now) {
        error = "the scratch device does not answer";
        return false;
    }
    if (now >= untilMs) return true;
    return rate == kWarpRate ? Warp(untilMs, error) : RunAtRate(untilMs, rate, error);
}

}  // namespace emuctl

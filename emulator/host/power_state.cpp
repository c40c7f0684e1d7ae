/*
 * Tracks whether the device is on, a list kept while it sleeps and handed back once on waking, and
 * a count of unattended holds that never drops below zero.
 */
#include "power_state.h"

#include <utility>

namespace hw::host {

void PowerState::Sleep(std::vector<std::uint32_t> paused) {
    on_ = false;
    paused_ = std::move(paused);
}

std::vector<std::uint32_t> PowerState::Wake() {
    on_ = true;
    return std::exchange(paused_, {});
}

std::uint32_t PowerState::Unattended(bool hold) {
    if (hold)
        ++holds_;
    else if (holds_ > 0)
        --holds_;
    return holds_;
}

void PowerState::Reset() {
    on_ = true;
    paused_.clear();
    holds_ = 0;
}

}  // namespace hw::host

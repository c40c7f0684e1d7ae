// The device's power state: on, or asleep with its programs paused, and the
// count of unattended-mode holds that programs have taken.
#pragma once

#include <cstdint>
#include <vector>

namespace hw::host {

class PowerState {
public:
    bool On() const { return on_; }
    // Asleep, with these programs paused (the host has stopped them).
    void Sleep(std::vector<std::uint32_t> paused);
    // On again; returns the programs paused by the last Sleep, to continue.
    std::vector<std::uint32_t> Wake();

    std::uint32_t UnattendedHolds() const { return holds_; }
    // Takes a hold, or gives one back (never below none); returns the count.
    std::uint32_t Unattended(bool hold);

    // A new boot: on, nothing paused, no holds (the programs that held them are gone).
    void Reset();

private:
    bool on_ = true;
    std::vector<std::uint32_t> paused_;
    std::uint32_t holds_ = 0;
};

}  // namespace hw::host

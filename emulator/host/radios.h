// The device's radios and its SIM card.
//
// Which radios exist comes from the device's config (the phone radio always).
// A switch is accepted at once and takes effect a moment later, after the
// radio delay of device time, as a real phone's radio powers up or down. The
// radios' states survive restarts of the host, as a phone keeps flight mode
// across a reboot.
//
// The SIM asks for its PIN each time the phone radio comes on, when its PIN
// lock is on; a wrong PIN counts the tries down and a SIM with none left is
// blocked. The tries left survive restarts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device_config.h"
#include "messages.h"

namespace hw::host {

class Database;

enum RadioType : std::uint32_t { kWifiRadio = 1, kPhoneRadio = 2, kBluetoothRadio = 3 };

class Radios {
public:
    Radios(const DeviceConfig& config, Database& db);

    std::vector<proto::RadioInfo> List() const;
    // The radio's state, or nothing when the device has no such radio.
    std::optional<bool> StateOf(std::uint32_t type) const;
    // Accepts a switch that takes effect at `dueMono` (host monotonic ns);
    // false for a radio the device does not have.
    bool Request(std::uint32_t type, bool on, std::int64_t dueMono);
    // Carries out the switches that are due; returns the radios that changed.
    std::vector<proto::RadioInfo> ApplyDue(std::int64_t nowMono);
    std::optional<std::int64_t> NextDue() const;
    // Brings the switches under way `monoNs` closer: the clock warped ahead.
    void Shift(std::int64_t monoNs);
    // The clock's rate changed by `factor` (old rate / new rate): the switches
    // under way take the rest of their device time at the new rate.
    void Rescale(std::int64_t nowMono, double factor);

private:
    struct Radio {
        proto::RadioInfo info;
        std::int64_t dueMono = 0;  // when `info.desired` takes effect; 0 when nothing is pending
    };
    Radio* Find(std::uint32_t type);
    const Radio* Find(std::uint32_t type) const;

    Database& db_;
    std::vector<Radio> radios_;
};

class Sim {
public:
    Sim(const DeviceConfig& config, Database& db);

    proto::SimStatus::Reply Status() const;
    bool PinRequired() const { return pinRequired_; }
    // The phone radio came on or went off.
    void OnPhoneRadio(bool on);
    // Checks a PIN given while one is asked for; see proto::SimUnlock.
    std::uint32_t Unlock(const std::u16string& pin, std::uint32_t& triesLeft);

private:
    Database& db_;
    std::string pin_;
    std::uint32_t maxTries_;
    std::uint32_t triesLeft_;
    bool pinRequired_ = false;
};

}  // namespace hw::host

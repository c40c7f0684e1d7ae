/*
 * Holds each radio's current state, its desired state and a due time for a pending switch, and the
 * SIM's PIN lock. Request sets the desired state and the due time. ApplyDue copies the desired
 * state into the current one once it is due and stores it in the database. Rescale and Shift move
 * pending times when device time changes speed or jumps. Sim stores its tries left and asks for
 * the PIN only while OnPhoneRadio reports the phone radio on.
 */
#include "radios.h"

#include <algorithm>

#include "database.h"
#include "status_codes.h"

namespace hw::host {
namespace {

std::string StateKey(std::uint32_t type) {
    // The phone radio, type 2, is stored under radio.2.
    return "radio." + std::to_string(type);
}

}  // namespace

Radios::Radios(const DeviceConfig& config, Database& db) : db_(db) {
    auto add = [&](std::uint32_t type, const char16_t* name, const char16_t* display) {
        // A radio is on until it has been switched off.
        bool on = db_.GetState(StateKey(type)).value_or("1") != "0";
        std::uint32_t state = on ? 1 : 0;
        // State and desired start equal and the due time is 0, so nothing is pending after a
        // restart.
        radios_.push_back(Radio{proto::RadioInfo{type, name, display, state, state}, 0});
    };
    // Radios are added in this order, which is the order List reports.
    add(kPhoneRadio, u"Cellular", u"Phone");
    if (config.bluetooth) add(kBluetoothRadio, u"Bluetooth", u"Bluetooth");
    if (config.wifi) add(kWifiRadio, u"WiFi", u"Wi-Fi");
}

Radios::Radio* Radios::Find(std::uint32_t type) {
    for (Radio& r : radios_)
        if (r.info.type == type) return &r;
    return nullptr;
}

const Radios::Radio* Radios::Find(std::uint32_t type) const {
    for (const Radio& r : radios_)
        if (r.info.type == type) return &r;
    return nullptr;
}

std::vector<proto::RadioInfo> Radios::List() const {
    std::vector<proto::RadioInfo> list;
    for (const Radio& r : radios_) list.push_back(r.info);
    return list;
}

std::optional<bool> Radios::StateOf(std::uint32_t type) const {
    const Radio* r = Find(type);
    if (!r) return std::nullopt;
    return r->info.state != 0;
}

bool Radios::Request(std::uint32_t type, bool on, std::int64_t dueMono) {
    Radio* r = Find(type);
    if (!r) return false;
    r->info.desired = on ? 1 : 0;
    // Asking for the state it is in cancels a pending switch.
    r->dueMono = r->info.desired == r->info.state ? 0 : dueMono;
    return true;
}

std::vector<proto::RadioInfo> Radios::ApplyDue(std::int64_t nowMono) {
    std::vector<proto::RadioInfo> changed;
    for (Radio& r : radios_) {
        if (!r.dueMono || r.dueMono > nowMono) continue;
        r.dueMono = 0;
        r.info.state = r.info.desired;
        db_.SetState(StateKey(r.info.type), r.info.state ? "1" : "0");
        changed.push_back(r.info);
    }
    return changed;
}

std::optional<std::int64_t> Radios::NextDue() const {
    std::optional<std::int64_t> next;
    for (const Radio& r : radios_)
        if (r.dueMono && (!next || r.dueMono < *next)) next = r.dueMono;
    return next;
}

void Radios::Rescale(std::int64_t nowMono, double factor) {
    for (Radio& r : radios_)
        if (r.dueMono > nowMono)
            r.dueMono = nowMono + std::int64_t(double(r.dueMono - nowMono) * factor);
}

void Radios::Shift(std::int64_t monoNs) {
    for (Radio& r : radios_)
        if (r.dueMono) r.dueMono = std::max<std::int64_t>(1, r.dueMono - monoNs);
}

Sim::Sim(const DeviceConfig& config, Database& db)
    : db_(db), pin_(config.simPin), maxTries_(std::uint32_t(config.simPinTries)) {
    triesLeft_ = maxTries_;
    // The stored count overrides the configured maximum, so a blocked SIM stays blocked across
    // restarts.
    if (auto stored = db_.GetState("sim.tries")) triesLeft_ = std::uint32_t(std::stoul(*stored));
}

proto::SimStatus::Reply Sim::Status() const {
    return proto::SimStatus::Reply{kOk,       true, !pin_.empty(), pinRequired_, triesLeft_ == 0,
                                   triesLeft_};
}

void Sim::OnPhoneRadio(bool on) {
    pinRequired_ = on && !pin_.empty() && triesLeft_ > 0;
}

std::uint32_t Sim::Unlock(const std::u16string& pin, std::uint32_t& triesLeft) {
    triesLeft = triesLeft_;
    if (!pinRequired_) return kInvalidFunction;
    bool right = pin.size() == pin_.size();
    // Each stored PIN byte is widened to one UTF-16 unit; a length mismatch fails without
    // comparing any units.
    for (size_t i = 0; right && i < pin.size(); ++i) right = pin[i] == char16_t(pin_[i]);
    if (right) {
        pinRequired_ = false;
        triesLeft_ = maxTries_;
    } else if (--triesLeft_ == 0) {
        pinRequired_ = false;  // blocked: nothing more is asked
    }
    db_.SetState("sim.tries", std::to_string(triesLeft_));
    triesLeft = triesLeft_;
    return right ? kOk : kInvalidPassword;
}

}  // namespace hw::host

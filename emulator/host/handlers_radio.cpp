// The radios and the SIM: switching a radio (it takes effect after the radio
// delay), the state the shell and the status bar see, and the SIM's PIN, which
// the phone asks for each time the phone radio comes on.
#include "host.h"
#include "phone_line.h"
#include "status_codes.h"

namespace hw::host {
namespace {

std::string RadioName(const proto::RadioInfo& r) {
    return std::string(r.displayName.begin(), r.displayName.end());
}

}  // namespace

void Host::StartDeviceServices() {
    SeedSoundSettings();
    sim_->OnPhoneRadio(radios_->StateOf(kPhoneRadio).value_or(false));
    std::string states;
    for (const proto::RadioInfo& r : radios_->List())
        states += (states.empty() ? "" : ", ") + RadioName(r) + (r.state ? " on" : " off");
    Log("radio.state", states);
    PublishSimState();
    // No call survives a start of the device: the phone is idle.
    WriteDeviceValue(RegRoot::LocalMachine, kPhoneStateKey, kPhoneStatusValue, DwordValue(0));
}

void Host::PublishSimState() {
    // The shell shows its PIN dialog while this value is 1.
    WriteDeviceValue(RegRoot::LocalMachine, kPhoneStateKey, u"SIM PIN Required",
                     DwordValue(sim_->PinRequired() ? 1 : 0));
}

void Host::ApplyRadioSwitches() {
    for (const proto::RadioInfo& r : radios_->ApplyDue(MonotonicNs())) {
        Log("radio.state", RadioName(r) + (r.state ? " on" : " off"));
        if (r.type == kPhoneRadio) {
            sim_->OnPhoneRadio(r.state != 0);
            if (sim_->PinRequired()) Log("sim.pin", "the SIM asks for its PIN");
            PublishSimState();
        }
        PostToHome(proto::kWmRadioChanged);
    }
}

std::optional<proto::RadioList::Reply> Host::Handle(Connection&, std::uint32_t,
                                                    const proto::RadioList&) {
    return proto::RadioList::Reply{kOk, radios_->List()};
}

std::optional<proto::RadioSet::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                   const proto::RadioSet& r) {
    if (r.state > 1) return proto::RadioSet::Reply{kInvalidParameter};
    std::uint32_t delay = std::uint32_t(config_.radioDelayMs);
    if (!radios_->Request(r.type, r.state != 0, clock_->MonoDeadline(delay)))
        return proto::RadioSet::Reply{kNotFound};
    for (const proto::RadioInfo& radio : radios_->List())
        if (radio.type == r.type)
            Log("radio.switch", RadioName(radio) + (r.state ? " on" : " off") + " in " +
                                    std::to_string(delay) + " ms, by " + Describe(c));
    return proto::RadioSet::Reply{kOk};
}

std::optional<proto::SimStatus::Reply> Host::Handle(Connection&, std::uint32_t,
                                                    const proto::SimStatus&) {
    return sim_->Status();
}

std::optional<proto::SimUnlock::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                    const proto::SimUnlock& r) {
    std::uint32_t triesLeft = 0;
    std::uint32_t status = sim_->Unlock(r.pin, triesLeft);
    if (status == kOk)
        Log("sim.pin", "right PIN, the SIM is unlocked, by " + Describe(c));
    else if (status == kInvalidPassword)
        Log("sim.pin", triesLeft ? "wrong PIN, " + std::to_string(triesLeft) + " tries left"
                                 : std::string("wrong PIN, the SIM is blocked"));
    PublishSimState();
    return proto::SimUnlock::Reply{status, triesLeft};
}

}  // namespace hw::host

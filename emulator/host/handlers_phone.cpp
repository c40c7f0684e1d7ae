// The phone line, calls and SMS.
//
// An incoming call publishes the phone's state values under
// HKEY_LOCAL_MACHINE\System\State\Phone through the registry, so that programs
// watching them (RegistryNotifyWindow) hear of the call as they would on the
// phone; the values go when the call ends. The End key pressed while the call
// rings rejects it. A caller who withholds the number rings with the number
// published as an empty text (and no name). Forwarding and the SMS outbox are
// device state in the database and survive a restart. The event log keeps the
// call log:
//
//   call.incoming   "+49 171 5551234" "Anna" on line 0 "Cellular Line"
//   call.incoming   withheld on line 0 "Cellular Line"
//   call.rejected   "+49 171 5551234" with the End key after 120 ms
//   call.ended      "+49 171 5551234" by the caller after 3000 ms
//   call.forwarded  "+49 171 5551234" to "0171 99999"
//   line.forward    unconditional to "0171 99999" on line 1 "Cellular Line", by pid 42 ...
//   sms.sent        id 3 to "+49 171 5551234" (type 1): "Sorry, busy", by pid 42 ...
#include "host.h"
#include "phone_line.h"
#include "status_codes.h"
#include "utf16.h"

namespace hw::host {
namespace {

constexpr std::uint32_t kNoCall = kNotFound;  // no call to end

std::string Quoted(std::u16string_view text) {
    return "\"" + Utf16ToUtf8(text) + "\"";
}

}  // namespace

void Host::OnEndKey() {
    std::optional<RingingCall> call = phone_->End();
    if (!call) return;
    Log("call.rejected", ShowNumber(call->number) + " with the End key after " +
                             std::to_string(clock_->NowMs() - call->sinceMs) + " ms");
    ClearCallState();
}

void Host::ClearCallState() {
    speaker_->StopRing();
    WriteDeviceValue(RegRoot::LocalMachine, kPhoneStateKey, kCallerNumberValue, std::nullopt);
    WriteDeviceValue(RegRoot::LocalMachine, kPhoneStateKey, kCallerNameValue, std::nullopt);
    WriteDeviceValue(RegRoot::LocalMachine, kPhoneStateKey, kPhoneStatusValue, DwordValue(0));
}

std::optional<proto::LineList::Reply> Host::Handle(Connection&, std::uint32_t,
                                                   const proto::LineList&) {
    proto::LineList::Reply reply;
    for (const std::u16string& name : phone_->Lines()) reply.lines.push_back({name});
    return reply;
}

std::optional<proto::LineForwardSet::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                         const proto::LineForwardSet& r) {
    return proto::LineForwardSet::Reply{phone_->SetForwarding(r.device, r.number, Describe(c))};
}

std::optional<proto::CallState::Reply> Host::Handle(Connection&, std::uint32_t,
                                                    const proto::CallState&) {
    proto::CallState::Reply reply{proto::kCallNone, {}, {}, phone_->ForwardNumber()};
    if (const std::optional<RingingCall>& call = phone_->Ringing()) {
        reply.state = proto::kCallRinging;
        reply.number = call->number;
        reply.name = call->name;
    }
    return reply;
}

std::optional<proto::CallIncoming::Reply> Host::Handle(Connection&, std::uint32_t,
                                                       const proto::CallIncoming& r) {
    // A withheld number comes without a contact name: there is nothing to look it up by.
    if (!ValidNumber(r.number) || !ValidNumber(r.name) || (r.number.empty() && !r.name.empty()))
        return proto::CallIncoming::Reply{kInvalidParameter, false};
    if (phone_->Lines().empty()) return proto::CallIncoming::Reply{kNotSupported, false};
    if (phone_->Ringing()) return proto::CallIncoming::Reply{kBusy, false};
    std::u16string forwardTo = phone_->ForwardNumber();
    if (!forwardTo.empty()) {
        Log("call.forwarded", ShowNumber(r.number) + " to " + Quoted(forwardTo));
        return proto::CallIncoming::Reply{kOk, true};
    }
    phone_->Ring(RingingCall{r.number, r.name, clock_->NowMs()});
    Log("call.incoming", ShowNumber(r.number) + (r.name.empty() ? "" : " " + Quoted(r.name)) +
                             " on line 0 " + Quoted(phone_->Lines()[0]));
    // The name and the status first: a program woken by the number finds the
    // rest of the call's state already in place.
    if (r.name.empty())
        WriteDeviceValue(RegRoot::LocalMachine, kPhoneStateKey, kCallerNameValue, std::nullopt);
    else
        WriteDeviceValue(RegRoot::LocalMachine, kPhoneStateKey, kCallerNameValue,
                         TextValue(r.name));
    WriteDeviceValue(RegRoot::LocalMachine, kPhoneStateKey, kPhoneStatusValue,
                     DwordValue(kPhoneStatusIncomingCall | kPhoneStatusCallActive));
    WriteDeviceValue(RegRoot::LocalMachine, kPhoneStateKey, kLastCallerNumberValue,
                     TextValue(r.number));
    WriteDeviceValue(RegRoot::LocalMachine, kPhoneStateKey, kCallerNumberValue,
                     TextValue(r.number));
    RingPhone();
    return proto::CallIncoming::Reply{kOk, false};
}

std::optional<proto::CallEnd::Reply> Host::Handle(Connection&, std::uint32_t,
                                                  const proto::CallEnd&) {
    std::optional<RingingCall> call = phone_->End();
    if (!call) return proto::CallEnd::Reply{kNoCall};
    Log("call.ended", ShowNumber(call->number) + " by the caller after " +
                          std::to_string(clock_->NowMs() - call->sinceMs) + " ms");
    ClearCallState();
    return proto::CallEnd::Reply{kOk};
}

std::optional<proto::SmsSend::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                  const proto::SmsSend& r) {
    std::uint32_t id = 0;
    std::uint32_t status =
        phone_->SendSms(r.addressType, r.address, r.text, clock_->NowMs(), Describe(c), id);
    return proto::SmsSend::Reply{status, id};
}

std::optional<proto::SmsOutbox::Reply> Host::Handle(Connection&, std::uint32_t,
                                                    const proto::SmsOutbox&) {
    return proto::SmsOutbox::Reply{phone_->Outbox()};
}

}  // namespace hw::host

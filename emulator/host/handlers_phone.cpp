// The phone line, calls and SMS.
//
// An incoming call publishes the phone's state values under
// HKEY_LOCAL_MACHINE\System\State\Phone through the registry, so that programs
// watching them (RegistryNotifyWindow) hear of the call as they would on the
// phone; the values go when the call ends. The End key pressed while the call
// rings rejects it; the Talk key (or emuctl call answer) answers it, and the
// End key then ends it. The ring tone repeats while the call rings. The system
// windows hear of every change (kWmCallChanged) and show the call. A caller who withholds the
// number rings with the number published as an empty text (and no name). Forwarding and the SMS
// outbox are device state in the database and survive a restart. The event log keeps the call log:
//
//   call.incoming   "+49 171 5551234" "Anna" on line 0 "Cellular Line"
//   call.incoming   withheld on line 0 "Cellular Line"
//   call.rejected   "+49 171 5551234" with the End key after 120 ms
//   call.answered   "+49 171 5551234" with the Talk key after 2400 ms
//   call.ended      "+49 171 5551234" by the caller after 3000 ms
//   call.ended      "+49 171 5551234" with the End key after 61000 ms of talk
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
// How often (real time) the host looks whether the ring tone must start again.
constexpr std::int64_t kRingCheckNs = 100'000'000;

std::string Quoted(std::u16string_view text) {
    return "\"" + Utf16ToUtf8(text) + "\"";
}

// How a call that ended is logged: its number, `how`, and how long it rang or,
// once answered, how long it lasted.
std::string EndedText(const PhoneCall& call, std::string_view how, std::int64_t nowMs) {
    std::string text = ShowNumber(call.number) + " " + std::string(how) + " after ";
    if (call.Active()) return text + std::to_string(nowMs - *call.answeredMs) + " ms of talk";
    return text + std::to_string(nowMs - call.sinceMs) + " ms";
}

}  // namespace

bool Host::OnEndKey() {
    std::optional<PhoneCall> call = phone_->End();
    if (!call) return false;
    std::int64_t now = clock_->NowMs();
    if (call->Active())
        Log("call.ended", EndedText(*call, "with the End key", now));
    else
        Log("call.rejected", EndedText(*call, "with the End key", now));
    ClearCallState();
    return true;
}

void Host::AnswerCall(std::string_view how) {
    std::int64_t now = clock_->NowMs();
    if (!phone_->Answer(now)) return;
    speaker_->StopRing();
    const PhoneCall& call = *phone_->Call();
    Log("call.answered", ShowNumber(call.number) + " " + std::string(how) + " after " +
                             std::to_string(now - call.sinceMs) + " ms");
    WriteDeviceValue(RegRoot::LocalMachine, kPhoneStateKey, kPhoneStatusValue,
                     DwordValue(kPhoneStatusCallActive));
    TellCallChanged();
}

void Host::KeepRinging() {
    if (!phone_->Ringing()) {
        nextRingCheck_.reset();
        return;
    }
    std::int64_t mono = MonotonicNs();
    if (nextRingCheck_ && mono < *nextRingCheck_) return;
    nextRingCheck_ = mono + kRingCheckNs;
    // The tone ended (or another sound cut it off and ended too), or the
    // vibration is done: ring again.
    if (speaker_->RingOver(clock_->NowMs())) RingPhone();
}

void Host::TellCallChanged() {
    PostToHome(proto::kWmCallChanged);
}

void Host::ClearCallState() {
    speaker_->StopRing();
    WriteDeviceValue(RegRoot::LocalMachine, kPhoneStateKey, kCallerNumberValue, std::nullopt);
    WriteDeviceValue(RegRoot::LocalMachine, kPhoneStateKey, kCallerNameValue, std::nullopt);
    WriteDeviceValue(RegRoot::LocalMachine, kPhoneStateKey, kPhoneStatusValue, DwordValue(0));
    TellCallChanged();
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
    proto::CallState::Reply reply{proto::kCallNone, {}, {}, phone_->ForwardNumber(), 0};
    if (const std::optional<PhoneCall>& call = phone_->Call()) {
        reply.state = call->Active() ? proto::kCallActive : proto::kCallRinging;
        reply.number = call->number;
        reply.name = call->name;
        reply.durationMs = clock_->NowMs() - call->answeredMs.value_or(call->sinceMs);
    }
    return reply;
}

std::optional<proto::CallIncoming::Reply> Host::Handle(Connection&, std::uint32_t,
                                                       const proto::CallIncoming& r) {
    // A withheld number comes without a contact name: there is nothing to look it up by.
    if (!ValidNumber(r.number) || !ValidNumber(r.name) || (r.number.empty() && !r.name.empty()))
        return proto::CallIncoming::Reply{kInvalidParameter, false};
    if (phone_->Lines().empty()) return proto::CallIncoming::Reply{kNotSupported, false};
    if (phone_->Call()) return proto::CallIncoming::Reply{kBusy, false};
    std::u16string forwardTo = phone_->ForwardNumber();
    if (!forwardTo.empty()) {
        Log("call.forwarded", ShowNumber(r.number) + " to " + Quoted(forwardTo));
        return proto::CallIncoming::Reply{kOk, true};
    }
    phone_->Ring(PhoneCall{r.number, r.name, clock_->NowMs(), std::nullopt});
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
    TellCallChanged();
    return proto::CallIncoming::Reply{kOk, false};
}

std::optional<proto::CallEnd::Reply> Host::Handle(Connection&, std::uint32_t,
                                                  const proto::CallEnd&) {
    std::optional<PhoneCall> call = phone_->End();
    if (!call) return proto::CallEnd::Reply{kNoCall};
    Log("call.ended", EndedText(*call, "by the caller", clock_->NowMs()));
    ClearCallState();
    return proto::CallEnd::Reply{kOk};
}

std::optional<proto::CallAnswer::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                     const proto::CallAnswer&) {
    if (!phone_->Ringing()) return proto::CallAnswer::Reply{kNoCall};
    AnswerCall("by " + Describe(c));
    return proto::CallAnswer::Reply{kOk};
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

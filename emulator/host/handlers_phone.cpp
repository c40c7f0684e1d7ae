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
#include <charconv>

#include "host.h"
#include "phone_line.h"
#include "status_codes.h"
#include "utf16.h"

namespace hw::host {
namespace {

constexpr const char* kForwardKey = "phone.forward_to";
constexpr const char* kOutboxPrefix = "sms.outbox.";
constexpr const char* kOutboxNextKey = "sms.next_id";
constexpr std::uint32_t kBusy = 170;     // ERROR_BUSY
constexpr std::uint32_t kNoCall = 1168;  // ERROR_NOT_FOUND: no call to end
// The longest number the network takes, in characters.
constexpr size_t kMaxNumber = 255;
// A text message is at most this many UTF-16 characters (a long message is
// split into parts by the network, never refused).
constexpr size_t kMaxSmsText = 4000;

std::string Quoted(std::u16string_view text) {
    return "\"" + Utf16ToUtf8(text) + "\"";
}

// An outbox entry is kept as one state row: "time\ttype\taddress\ttext".
std::string EncodeMessage(const proto::SmsMessage& m) {
    return std::to_string(m.deviceTimeMs) + "\t" + std::to_string(m.addressType) + "\t" +
           Utf16ToUtf8(m.address) + "\t" + Utf16ToUtf8(m.text);
}

std::optional<proto::SmsMessage> DecodeMessage(std::uint32_t id, std::string_view row) {
    proto::SmsMessage m{id, 0, 0, {}, {}};
    size_t a = row.find('\t'), b = row.find('\t', a + 1), c = row.find('\t', b + 1);
    if (a == std::string_view::npos || b == std::string_view::npos || c == std::string_view::npos)
        return std::nullopt;
    std::from_chars(row.data(), row.data() + a, m.deviceTimeMs);
    std::from_chars(row.data() + a + 1, row.data() + b, m.addressType);
    m.address = Utf8ToUtf16(row.substr(b + 1, c - b - 1));
    m.text = Utf8ToUtf16(row.substr(c + 1));
    return m;
}

bool ValidNumber(std::u16string_view number) {
    if (number.size() > kMaxNumber) return false;
    for (char16_t ch : number)
        if (ch < u' ') return false;
    return true;
}

}  // namespace

std::u16string Host::ForwardNumber() {
    return Utf8ToUtf16(db_->GetState(kForwardKey).value_or(""));
}

void Host::OnEndKey() {
    std::optional<RingingCall> call = phone_.End();
    if (!call) return;
    Log("call.rejected", ShowNumber(call->number) + " with the End key after " +
                             std::to_string(clock_->NowMs() - call->sinceMs) + " ms");
    ClearCallState();
}

void Host::ClearCallState() {
    StopRing();
    WriteDeviceValue(RegRoot::LocalMachine, kPhoneStateKey, kCallerNumberValue, std::nullopt);
    WriteDeviceValue(RegRoot::LocalMachine, kPhoneStateKey, kCallerNameValue, std::nullopt);
    WriteDeviceValue(RegRoot::LocalMachine, kPhoneStateKey, kPhoneStatusValue, DwordValue(0));
}

std::optional<proto::LineList::Reply> Host::Handle(Connection&, std::uint32_t,
                                                   const proto::LineList&) {
    proto::LineList::Reply reply;
    for (const std::u16string& name : phone_.Lines()) reply.lines.push_back({name});
    return reply;
}

std::optional<proto::LineForwardSet::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                         const proto::LineForwardSet& r) {
    if (r.device >= phone_.Lines().size() || !ValidNumber(r.number))
        return proto::LineForwardSet::Reply{kInvalidParameter};
    if (!db_->SetState(kForwardKey, Utf16ToUtf8(r.number)))
        return proto::LineForwardSet::Reply{kRegistryIoFailed};
    std::string line =
        " on line " + std::to_string(r.device) + " " + Quoted(phone_.Lines()[r.device]);
    Log("line.forward", (r.number.empty() ? "cancelled" : "unconditional to " + Quoted(r.number)) +
                            line + ", by " + Describe(c));
    return proto::LineForwardSet::Reply{kOk};
}

std::optional<proto::CallState::Reply> Host::Handle(Connection&, std::uint32_t,
                                                    const proto::CallState&) {
    proto::CallState::Reply reply{proto::kCallNone, {}, {}, ForwardNumber()};
    if (const std::optional<RingingCall>& call = phone_.Ringing()) {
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
    if (phone_.Lines().empty()) return proto::CallIncoming::Reply{kNotSupported, false};
    if (phone_.Ringing()) return proto::CallIncoming::Reply{kBusy, false};
    std::u16string forwardTo = ForwardNumber();
    if (!forwardTo.empty()) {
        Log("call.forwarded", ShowNumber(r.number) + " to " + Quoted(forwardTo));
        return proto::CallIncoming::Reply{kOk, true};
    }
    phone_.Ring(RingingCall{r.number, r.name, clock_->NowMs()});
    Log("call.incoming", ShowNumber(r.number) + (r.name.empty() ? "" : " " + Quoted(r.name)) +
                             " on line 0 " + Quoted(phone_.Lines()[0]));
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
    std::optional<RingingCall> call = phone_.End();
    if (!call) return proto::CallEnd::Reply{kNoCall};
    Log("call.ended", ShowNumber(call->number) + " by the caller after " +
                          std::to_string(clock_->NowMs() - call->sinceMs) + " ms");
    ClearCallState();
    return proto::CallEnd::Reply{kOk};
}

std::optional<proto::SmsSend::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                  const proto::SmsSend& r) {
    if (r.address.empty() || !ValidNumber(r.address) || r.text.size() > kMaxSmsText)
        return proto::SmsSend::Reply{kInvalidParameter, 0};
    std::uint32_t id = 1;
    if (std::optional<std::string> next = db_->GetState(kOutboxNextKey))
        std::from_chars(next->data(), next->data() + next->size(), id);
    proto::SmsMessage message{id, clock_->NowMs(), r.addressType, r.address, r.text};
    Transaction transaction(*db_);
    if (!db_->SetState(kOutboxPrefix + std::to_string(id), EncodeMessage(message)) ||
        !db_->SetState(kOutboxNextKey, std::to_string(id + 1)))
        return proto::SmsSend::Reply{kRegistryIoFailed, 0};
    Log("sms.sent", "id " + std::to_string(id) + " to " + Quoted(r.address) + " (type " +
                        std::to_string(r.addressType) + "): " + Quoted(r.text) + ", by " +
                        Describe(c));
    if (transaction.Ok() && transaction.Commit() != SQLITE_OK)
        return proto::SmsSend::Reply{kRegistryIoFailed, 0};
    return proto::SmsSend::Reply{kOk, id};
}

std::optional<proto::SmsOutbox::Reply> Host::Handle(Connection&, std::uint32_t,
                                                    const proto::SmsOutbox&) {
    proto::SmsOutbox::Reply reply;
    Statement rows = db_->Prepare(
        "SELECT CAST(substr(name, 12) AS INTEGER) AS id, value FROM state "
        "WHERE name LIKE 'sms.outbox.%' ORDER BY id");
    while (rows.Step() == SQLITE_ROW) {
        std::span<const std::uint8_t> value = rows.ColumnBlob(1);
        std::string row(value.begin(), value.end());
        if (auto m = DecodeMessage(std::uint32_t(rows.ColumnInt(0)), row))
            reply.messages.push_back(*m);
    }
    return reply;
}

}  // namespace hw::host

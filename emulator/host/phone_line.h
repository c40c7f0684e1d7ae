// The phone line: its line devices, the call (ringing, or answered and
// active) and the values the phone publishes about it under HKEY_LOCAL_MACHINE\System\State\Phone,
// the forwarding of calls and the text messages sent.
//
// The host answers for the network too: a call "comes in" when emuctl or the
// console says so, and unconditional forwarding is the subscriber's setting at
// the network, one for the phone whichever line device set it. Forwarding and
// the SMS outbox are device state in the database and survive a restart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "event_log.h"
#include "messages_phone.h"

namespace hw::host {

class Database;

// Bits of the phone's "Status" value. Programs test the call-active bit to
// learn whether the phone is busy with a call, a ringing one included; the
// incoming-call bit is set only while the call rings, not once it is answered.
inline constexpr std::uint32_t kPhoneStatusIncomingCall = 0x00010000;
inline constexpr std::uint32_t kPhoneStatusCallActive = 0x20000000;

inline constexpr std::u16string_view kPhoneStateKey = u"System\\State\\Phone";
inline constexpr std::u16string_view kCallerNumberValue = u"Incoming Caller Number";
inline constexpr std::u16string_view kCallerNameValue = u"Incoming Caller Name";
inline constexpr std::u16string_view kLastCallerNumberValue = u"Last Incoming Caller Number";
inline constexpr std::u16string_view kPhoneStatusValue = u"Status";

// The End key: pressed while a call rings, it rejects the call, and it ends an
// answered one. The Talk key answers a ringing call.
inline constexpr std::uint32_t kVkEnd = 0x73;
inline constexpr std::uint32_t kVkTalk = 0x72;

// A caller who withholds the number comes with an empty number, and has no
// contact name. The phone still publishes the call, the number as an empty
// text, so that watchers of "Incoming Caller Number" hear of it.
struct PhoneCall {
    std::u16string number;                   // empty when the caller withholds it
    std::u16string name;                     // the caller's contact name; empty when unknown
    std::int64_t sinceMs = 0;                // device time it began to ring
    std::optional<std::int64_t> answeredMs;  // device time it was answered

    bool Active() const { return answeredMs.has_value(); }
};

// The line devices of a "phone-lines" config text ("Cellular Line,Cellular Line").
std::vector<std::u16string> ParseLineNames(std::string_view list);

// A caller's number as the event log shows it: quoted, or withheld.
std::string ShowNumber(std::u16string_view number);

// Whether the network takes `number` (or a caller's name): not too long, no
// control characters.
bool ValidNumber(std::u16string_view number);

class PhoneLine {
public:
    // The line devices `lines`; forwarding and the outbox are kept in `db`.
    PhoneLine(std::vector<std::u16string> lines, Database& db, LogSink log);

    const std::vector<std::u16string>& Lines() const { return lines_; }
    // The call, ringing or active; nullopt when there is none.
    const std::optional<PhoneCall>& Call() const { return call_; }
    bool Ringing() const { return call_ && !call_->Active(); }
    void Ring(PhoneCall call) { call_ = std::move(call); }
    // Answers the ringing call at device time `nowMs`; false when none rings.
    bool Answer(std::int64_t nowMs);
    // Ends the call, ringing or active; nullopt when there was none.
    std::optional<PhoneCall> End();

    // The number calls are forwarded to; empty when they are not.
    std::u16string ForwardNumber() const;
    // Forwards every call to `number` (an empty one cancels), as line device
    // `device` asks; `by` names who asked, for the event log. 0,
    // ERROR_INVALID_PARAMETER for no such line or a number the network does not
    // take, or ERROR_REGISTRY_IO_FAILED when the database refuses.
    std::uint32_t SetForwarding(std::uint32_t device, std::u16string_view number,
                                std::string_view by);

    // Hands a text message to the network at device time `nowMs`: it goes to the
    // outbox with the next id, in one commit with its "sms.sent" entry. 0 and
    // the id, ERROR_INVALID_PARAMETER for a bad address or an overlong text, or
    // ERROR_REGISTRY_IO_FAILED when the database refuses.
    std::uint32_t SendSms(std::uint32_t addressType, std::u16string_view address,
                          std::u16string_view text, std::int64_t nowMs, std::string_view by,
                          std::uint32_t& id);
    // The messages sent so far, oldest first.
    std::vector<proto::SmsMessage> Outbox() const;

private:
    std::vector<std::u16string> lines_;
    Database& db_;
    LogSink log_;
    std::optional<PhoneCall> call_;
};

}  // namespace hw::host

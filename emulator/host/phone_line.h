// The phone line: its line devices, the call that is ringing and the values the
// phone publishes about it under HKEY_LOCAL_MACHINE\System\State\Phone.
//
// The host answers for the network too: a call "comes in" when emuctl or the
// console says so, and unconditional forwarding is the subscriber's setting at
// the network, one for the phone whichever line device set it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hw::host {

// Bits of the phone's "Status" value. Programs test the call-active bit to
// learn whether the phone is busy with a call, a ringing one included.
inline constexpr std::uint32_t kPhoneStatusIncomingCall = 0x00010000;
inline constexpr std::uint32_t kPhoneStatusCallActive = 0x20000000;

inline constexpr std::u16string_view kPhoneStateKey = u"System\\State\\Phone";
inline constexpr std::u16string_view kCallerNumberValue = u"Incoming Caller Number";
inline constexpr std::u16string_view kCallerNameValue = u"Incoming Caller Name";
inline constexpr std::u16string_view kLastCallerNumberValue = u"Last Incoming Caller Number";
inline constexpr std::u16string_view kPhoneStatusValue = u"Status";

// The End key: pressed while a call rings, it rejects the call.
inline constexpr std::uint32_t kVkEnd = 0x73;

// A caller who withholds the number comes with an empty number, and has no
// contact name. The phone still publishes the call, the number as an empty
// text, so that watchers of "Incoming Caller Number" hear of it.
struct RingingCall {
    std::u16string number;     // empty when the caller withholds it
    std::u16string name;       // the caller's contact name; empty when unknown
    std::int64_t sinceMs = 0;  // device time
};

// The line devices of a "phone-lines" config text ("Cellular Line,Cellular Line").
std::vector<std::u16string> ParseLineNames(std::string_view list);

// A caller's number as the event log shows it: quoted, or withheld.
std::string ShowNumber(std::u16string_view number);

class PhoneLine {
public:
    explicit PhoneLine(std::vector<std::u16string> lines = {}) : lines_(std::move(lines)) {}

    const std::vector<std::u16string>& Lines() const { return lines_; }
    const std::optional<RingingCall>& Ringing() const { return ringing_; }
    void Ring(RingingCall call) { ringing_ = std::move(call); }
    // Ends the ringing call; nullopt when none was ringing.
    std::optional<RingingCall> End();

private:
    std::vector<std::u16string> lines_;
    std::optional<RingingCall> ringing_;
};

}  // namespace hw::host

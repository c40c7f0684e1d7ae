// emuctl call and sms: the phone line as the network sees it.
#include <cstdio>

#include "client/host_call.h"
#include "emuctl.h"
#include "utf16.h"
#include "windows.h"

namespace emuctl {
namespace {

// Converts a UTF-16 text from the device into UTF-8 for printing on the host console.
std::string Show(const std::u16string& text) {
    return hw::Utf16ToUtf8(text);
}

// Prints the call state and the forwarding setting as two lines and returns 0 even when there is
// no call; it fails only when the device sends no reply.
int ShowCall() {
    auto reply = platform::CallHost(hw::proto::CallState{});
    if (!reply) return Fail("call: the device did not answer");
    // An empty number prints as withheld, and a name, when present, follows in quotes, e.g.
    // 5550100 "Ann".
    std::string caller = (reply->number.empty() ? "withheld" : Show(reply->number)) +
                         (reply->name.empty() ? "" : " \"" + Show(reply->name) + "\"");
    // The duration is in whole seconds, truncated: a durationMs of 61999 prints as 61 s. Any state
    // other than ringing or active prints as no call.
    if (reply->state == hw::proto::kCallRinging)
        std::printf("ringing: %s\n", caller.c_str());
    else if (reply->state == hw::proto::kCallActive)
        std::printf("active: %s, %lld s\n", caller.c_str(),
                    static_cast<long long>(reply->durationMs / 1000));
    else
        std::printf("no call\n");
    // An empty forwardTo means forwarding is off; otherwise every call goes to that number.
    if (reply->forwardTo.empty())
        std::printf("forwarding: off\n");
    else
        std::printf("forwarding: every call to %s\n", Show(reply->forwardTo).c_str());
    return 0;
}

}  // namespace

int Call(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl call [incoming NUMBER [--name NAME] | incoming --withheld | answer | end]\n"
        "  (nothing)  the call that rings or is active, if any, and the forwarding\n"
        "  incoming   a call comes in from NUMBER; --name is the caller's contact name.\n"
        "             --withheld: the caller withholds the number (the phone publishes\n"
        "             it as an empty text, with no name).\n"
        "             While forwarding is on the call is forwarded and never rings.\n"
        "  answer     the ringing call is answered, as with the Talk key\n"
        "  end        the caller hangs up\n";
    if (WantsHelp(args, usage)) return 0;
    // All argument checks run before ConnectDevice, so a mistyped command fails without contacting
    // the device.
    if (!args.empty() && args[0] != "incoming" && args[0] != "end" && args[0] != "answer")
        return Fail("call: expected incoming, answer or end (see emuctl call --help)");
    // Here args has at least two entries, so args[1] is the first extra word.
    if (!args.empty() && (args[0] == "end" || args[0] == "answer") && args.size() != 1)
        return Fail("call " + args[0] + ": unexpected argument '" + args[1] + "'");
    std::u16string number, name;
    if (!args.empty() && args[0] == "incoming") {
        if (args.size() < 2)
            return Fail("call incoming: expected the caller's NUMBER or --withheld");
        // --withheld must be the second word; it leaves number empty, which is how a withheld
        // caller is sent to the device.
        bool withheld = args[1] == "--withheld";
        if (!withheld && args[1].empty())
            return Fail(
                "call incoming: the NUMBER is empty (use --withheld for a withheld number)");
        if (!withheld) number = hw::Utf8ToUtf16(args[1]);
        // Only --name VALUE may follow. A trailing --name with no value falls through to the
        // unexpected argument error, and --name after --withheld is refused first.
        for (size_t i = 2; i < args.size(); ++i) {
            if (args[i] == "--name" && withheld)
                return Fail("call incoming: a withheld caller has no --name");
            if (args[i] == "--name" && i + 1 < args.size())
                name = hw::Utf8ToUtf16(args[++i]);
            else
                return Fail("call incoming: unexpected argument '" + args[i] + "'");
        }
    }
    if (!ConnectDevice(c)) return 1;
    // With no arguments only the current state is shown.
    if (args.empty()) return ShowCall();
    if (args[0] == "end") {
        auto reply = platform::CallHost(hw::proto::CallEnd{});
        if (!reply) return Fail("call end: the device did not answer");
        if (reply->status != 0) return Fail("call end: there is no call");
        return 0;
    }
    if (args[0] == "answer") {
        auto reply = platform::CallHost(hw::proto::CallAnswer{});
        if (!reply) return Fail("call answer: the device did not answer");
        if (reply->status != 0) return Fail("call answer: no call is ringing");
        return 0;
    }
    // Reaching here means args[0] is incoming, with number and name filled in or left empty.
    auto reply = platform::CallHost(hw::proto::CallIncoming{number, name});
    if (!reply) return Fail("call incoming: the device did not answer");
    // One refusal status is singled out to tell the user to end the ringing call first; any other
    // non-zero status is printed as a number.
    if (reply->status == 170)
        return Fail("call incoming: a call is already ringing (end it first)");
    if (reply->status != 0)
        return Fail("call incoming: the device refused the call (error " +
                    std::to_string(reply->status) + ")");
    // forwarded means the device passed the call on at once instead of letting it ring.
    std::printf(reply->forwarded ? "forwarded\n" : "ringing\n");
    return 0;
}

int Sms(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl sms\n"
        "  The text messages the device has sent, oldest first: id, time, address, text.\n";
    if (WantsHelp(args, usage)) return 0;
    if (!args.empty()) return Fail("sms: unexpected argument '" + args[0] + "'");
    if (!ConnectDevice(c)) return 1;
    auto reply = platform::CallHost(hw::proto::SmsOutbox{});
    if (!reply) return Fail("sms: the device did not answer");
    // Messages print in the order the device returns them.
    for (const hw::proto::SmsMessage& m : reply->messages) {
        SYSTEMTIME t{};
        FILETIME utc{}, local{};
        // Device milliseconds since 1970 as a FILETIME (100 ns since 1601).
        ULONGLONG ticks = ULONGLONG(m.deviceTimeMs) * 10000 + 116444736000000000ULL;
        // The 64-bit tick count is split into the two 32-bit halves a FILETIME holds.
        utc.dwLowDateTime = DWORD(ticks);
        utc.dwHighDateTime = DWORD(ticks >> 32);
        // The time is converted to local time before it is broken into fields, so the printed
        // clock follows the local time zone. Address and text print as UTF-8, the text in quotes.
        FileTimeToLocalFileTime(&utc, &local);
        FileTimeToSystemTime(&local, &t);
        std::printf("%u  %04u-%02u-%02u %02u:%02u:%02u  %s  \"%s\"\n", m.id, t.wYear, t.wMonth,
                    t.wDay, t.wHour, t.wMinute, t.wSecond, Show(m.address).c_str(),
                    Show(m.text).c_str());
    }
    return 0;
}

}  // namespace emuctl

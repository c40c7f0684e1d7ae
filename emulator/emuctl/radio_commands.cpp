// emuctl radio and sim: the device's radios and its SIM card.
#include <cstdio>

#include "client/host_call.h"
#include "emuctl.h"

namespace emuctl {
namespace {

namespace proto = hw::proto;

// The radio types as the platform numbers them, by the names emuctl takes.
struct RadioName {
    const char* name;
    std::uint32_t type;
};
// Used in both directions: a name typed by the user gives the type, and a type from the host gives
// the name.
const RadioName kRadios[] = {{"phone", 2}, {"bluetooth", 3}, {"wifi", 1}};

// A type that is not in the table prints as "?".
const char* NameOf(std::uint32_t type) {
    for (const RadioName& r : kRadios)
        if (r.type == type) return r.name;
    return "?";
}

}  // namespace

int Radio(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl radio [phone|bluetooth|wifi on|off]\n"
        "  Without arguments lists the device's radios and their states (a switch\n"
        "  that is under way shows where it goes). With a radio and on or off, asks\n"
        "  for the switch, which takes effect after the device's radio delay.\n";
    if (WantsHelp(args, usage)) return 0;
    // Either the listing with no arguments, or exactly a radio and a state.
    if (args.size() != 0 && args.size() != 2)
        return Fail(
            "radio: expected no arguments, or a radio and on|off (see emuctl radio --help)");
    // Type 0 marks "no radio named", which works because no table entry uses 0.
    std::uint32_t type = 0, state = 0;
    if (args.size() == 2) {
        for (const RadioName& r : kRadios)
            if (args[0] == r.name) type = r.type;
        if (!type) return Fail("radio: unknown radio '" + args[0] + "' (phone, bluetooth or wifi)");
        if (args[1] != "on" && args[1] != "off")
            return Fail("radio: expected on or off, not '" + args[1] + "'");
        state = args[1] == "on" ? 1 : 0;
    }
    // All the arguments are checked before connecting, so bad input fails without touching the
    // device.
    if (!ConnectDevice(c)) return 1;
    if (type) {
        auto reply = platform::CallHost(proto::RadioSet{type, state});
        if (!reply) return Fail("radio: the host did not answer");
        // Any nonzero status is reported as the device lacking that radio.
        if (reply->status != 0) return Fail("radio: this device has no " + args[0] + " radio");
        return 0;
    }
    auto reply = platform::CallHost(proto::RadioList{});
    if (!reply || reply->status != 0) return Fail("radio: the host did not answer");
    for (const proto::RadioInfo& r : reply->radios) {
        std::printf("%-10s %s", NameOf(r.type), r.state ? "on" : "off");
        // desired differs from state while a switch waits out the radio delay.
        if (r.desired != r.state) std::printf(" (switching %s)", r.desired ? "on" : "off");
        std::printf("\n");
    }
    return 0;
}

int Sim(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl sim [unlock PIN]\n"
        "  Shows the SIM card: whether its PIN lock is on, whether it asks for the\n"
        "  PIN now (the phone radio came on), the tries left. unlock PIN gives the\n"
        "  PIN as the phone's PIN dialog does; a wrong one counts a try.\n";
    if (WantsHelp(args, usage)) return 0;
    // Either nothing, or exactly "unlock" followed by one PIN.
    if (!args.empty() && !(args.size() == 2 && args[0] == "unlock"))
        return Fail("sim: expected no arguments or unlock PIN (see emuctl sim --help)");
    // A SIM's PIN is 4 to 8 digits, as the phone's PIN dialog takes it; anything
    // else is refused here and uses up no try.
    if (!args.empty() && (args[1].size() < 4 || args[1].size() > 8 ||
                          args[1].find_first_not_of("0123456789") != std::string::npos))
        return Fail("sim unlock: a PIN is 4 to 8 digits, got '" + args[1] + "' (no try used)");
    if (!ConnectDevice(c)) return 1;
    if (!args.empty()) {
        // The check above admits only ASCII digits, so widening each byte to one UTF-16 unit keeps
        // the PIN unchanged.
        std::u16string pin(args[1].begin(), args[1].end());
        auto reply = platform::CallHost(proto::SimUnlock{pin});
        if (!reply) return Fail("sim: the host did not answer");
        // Status 0 is success and 1 means no PIN is asked for. Any other status is a wrong PIN,
        // and a tries-left count of zero is reported as blocked.
        if (reply->status == 0) return 0;
        if (reply->status == 1) return Fail("sim: the SIM does not ask for its PIN now");
        return Fail(reply->triesLeft
                        ? "sim: wrong PIN, " + std::to_string(reply->triesLeft) + " tries left"
                        : std::string("sim: wrong PIN, the SIM is blocked"));
    }
    auto reply = platform::CallHost(proto::SimStatus{});
    if (!reply || reply->status != 0) return Fail("sim: the host did not answer");
    std::printf("pin lock   %s\n", reply->pinEnabled ? "on" : "off");
    // Blocked is checked before the PIN request, so a blocked SIM shows as blocked whatever
    // pinRequired says.
    std::printf("state      %s\n", reply->blocked       ? "blocked"
                                   : reply->pinRequired ? "asks for the PIN"
                                                        : "ready");
    std::printf("tries left %u\n", reply->triesLeft);
    return 0;
}

}  // namespace emuctl

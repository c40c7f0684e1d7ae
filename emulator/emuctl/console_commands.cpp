// emuctl console: the web console's address, and a new access token.
#include <cstdio>
#include <fstream>

#include "client/host_call.h"
#include "console_address.h"
#include "device_config.h"
#include "device_env.h"
#include "emuctl.h"

namespace emuctl {

int Console(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl console [--new-token]\n"
        "  Prints the address of the device's web console, with its access token: the\n"
        "  one the running device serves, or the one it serves at its next start. It\n"
        "  stays the same across restarts while console.address is in the device\n"
        "  directory (a port another program has taken meanwhile is replaced, and the\n"
        "  device says so in run/host.log).\n"
        "  --new-token makes a new token, so that the old address no longer opens the\n"
        "  console. A running device keeps its old address until it restarts\n"
        "  (emuctl stop, then emuctl start): the command says so.\n";
    if (WantsHelp(args, usage)) return 0;
    if (!args.empty() && !(args.size() == 1 && args[0] == "--new-token"))
        return Fail("console: expected no arguments or --new-token (see emuctl console --help)");
    // A device exists when its config file does; this is checked before the address file is read.
    const hw::DeviceLayout layout{c.device};
    if (!std::filesystem::exists(layout.Config()))
        return Fail("no device in " + c.device.string() + " (create one with: emuctl init)");
    const auto file = hw::ConsoleAddressFile(layout.dir);
    std::string error;
    // stored is empty when the address file is missing or unreadable. Its error is not shown,
    // since the print path falls back to its own message.
    auto stored = hw::LoadConsoleAddress(file, error);
    // The address the running console serves, when the device runs.
    std::string running;
    std::string ignored;
    // The device counts as running when it attaches and the host answers HostStatus; the attach
    // error is not needed.
    bool runs = platform::AttachDevice(c.device, u"emuctl", ignored) &&
                platform::CallHost(hw::proto::HostStatus{}).has_value();
    if (runs) std::getline(std::ifstream(layout.Run() / "console.url"), running);

    if (args.empty()) {
        if (!running.empty()) {
            std::printf("%s\n", running.c_str());
        } else if (stored && stored->port) {
            std::printf("%s\n", hw::ConsoleUrl(*stored).c_str());
        } else {
            return Fail(
                "console: the device has no console address yet; it gets one when it "
                "starts (emuctl start)");
        }
        return 0;
    }
    // The stored port is kept, 0 when there is none, so only the token changes; an empty token
    // means NewToken failed.
    hw::ConsoleAddress fresh{stored ? stored->port : 0, hw::NewToken()};
    if (fresh.token.empty()) return Fail("console: cannot make a new token");
    if (!hw::SaveConsoleAddress(file, fresh, error)) return Fail("console: " + error);
    if (!fresh.port)
        std::printf("new token stored; the console's address is made at the device's next start\n");
    else
        std::printf("%s\n", hw::ConsoleUrl(fresh).c_str());
    if (runs)
        std::printf(
            "the running device still serves its old address; restart it for the new "
            "one: emuctl stop, then emuctl start\n");
    return 0;
}

}  // namespace emuctl

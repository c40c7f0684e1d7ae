// emuctl boot, shutdown and power.
#include <cstdio>

#include "client/host_call.h"
#include "device_config.h"
#include "device_env.h"
#include "emuctl.h"
#include "windows.h"

namespace emuctl {
namespace {

// True when the device's host answers; false (saying nothing) when it is stopped.
bool Running(const Context& c) {
    // The attach error text is dropped: a device that cannot be attached counts as not running.
    std::string error;
    return platform::AttachDevice(c.device, u"emuctl", error) &&
           platform::CallHost(hw::proto::HostStatus{}).has_value();
}

}  // namespace

int Boot(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl boot\n"
        "  Starts a stopped device, or reboots a running one: its programs end and the\n"
        "  programs in \\Windows\\StartUp run again. Pending notifications stay.\n";
    if (WantsHelp(args, usage)) return 0;
    if (!args.empty()) return Fail("boot: unexpected argument '" + args[0] + "'");
    // A device folder without a config file has never been initialised.
    if (!std::filesystem::exists(hw::DeviceLayout{c.device}.Config()))
        return Fail("no device in " + c.device.string() + " (create one with: emuctl init)");
    // A stopped device is started instead of rebooted.
    if (!Running(c)) return Start(c, {});
    // Read before the reboot, while the current home screen still runs, and handed to
    // WaitForSystemWindows for the wait after the restart.
    std::uint32_t home = HomeScreenPid(c);
    // IOCTL_HAL_REBOOT takes no buffers; on failure GetLastError supplies the code shown to the
    // user.
    if (!KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr))
        return Fail("boot: the device did not reboot (error " + std::to_string(GetLastError()) +
                    ")");
    if (!WaitForSystemWindows(c, home)) return 1;
    std::printf("device %s rebooted\n", c.device.c_str());
    return 0;
}

int Shutdown(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl shutdown\n"
        "  Shuts the device down cleanly: its programs end, then the host (like stop).\n";
    if (WantsHelp(args, usage)) return 0;
    if (!args.empty()) return Fail("shutdown: unexpected argument '" + args[0] + "'");
    // After its own checks, shutdown does the same as stop; args is empty here.
    return Stop(c, args);
}

int Power(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl power off | on\n"
        "  off  puts the device to sleep: its programs pause and the screen goes dark;\n"
        "       a due notification wakes it\n"
        "  on   wakes it: programs go on and the wake-up registrations run\n";
    if (WantsHelp(args, usage)) return 0;
    // Exactly one word, off or on, is accepted.
    if (args.size() != 1 || (args[0] != "off" && args[0] != "on"))
        return Fail("power: expected off or on (see emuctl power --help)");
    if (!ConnectDevice(c)) return 1;
    DWORD state = args[0] == "off" ? POWER_STATE_OFF : POWER_STATE_ON;
    // SetSystemPowerState returns an error code rather than a BOOL, so anything other than
    // ERROR_SUCCESS counts as a refusal.
    DWORD rc = SetSystemPowerState(nullptr, state, 0);
    if (rc != ERROR_SUCCESS)
        return Fail("power: the device refused (error " + std::to_string(rc) + ")");
    return 0;
}

}  // namespace emuctl

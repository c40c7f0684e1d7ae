// emuctl's commands. Each takes its own arguments (after the command word) and
// returns the process exit code; errors print one line to stderr.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace emuctl {

struct Context {
    std::filesystem::path device;
    std::filesystem::path toolDir;  // where emuctl and devicehost live
};

using Args = std::vector<std::string>;

int Init(const Context& c, const Args& args);
int Start(const Context& c, const Args& args);
int Stop(const Context& c, const Args& args);
int Status(const Context& c, const Args& args);
int Console(const Context& c, const Args& args);
int Time(const Context& c, const Args& args);
int Reg(const Context& c, const Args& args);
int Ps(const Context& c, const Args& args);
int Run(const Context& c, const Args& args);
int Log(const Context& c, const Args& args);
int Boot(const Context& c, const Args& args);
int Shutdown(const Context& c, const Args& args);
int Power(const Context& c, const Args& args);
int Notify(const Context& c, const Args& args);
int Notifications(const Context& c, const Args& args);
int Windows(const Context& c, const Args& args);
int Post(const Context& c, const Args& args);
int Key(const Context& c, const Args& args);
int Type(const Context& c, const Args& args);
int Tap(const Context& c, const Args& args);
int Screenshot(const Context& c, const Args& args);
int Call(const Context& c, const Args& args);
int Sms(const Context& c, const Args& args);
int Calendar(const Context& c, const Args& args);
int Radio(const Context& c, const Args& args);
int Sim(const Context& c, const Args& args);
int Install(const Context& c, const Args& args);
int Uninstall(const Context& c, const Args& args);
int Snapshot(const Context& c, const Args& args);
int Preview(const Context& c, const Args& args);
// init --from-snapshot: makes the device from a snapshot, by name (one of this
// device's) or by the path of its folder.
int InitFromSnapshot(const Context& c, const std::string& snapshot);

// start and stop as steps of other commands: `quiet` leaves out the line that
// says it is done (errors are still printed).
int StartDevice(const Context& c, bool trace, bool quiet);
int StopDevice(const Context& c, bool quiet);

// Prints "emuctl: MESSAGE" to stderr and returns 1.
int Fail(const std::string& message);
// True when args ask for help; then `usage` has been printed.
bool WantsHelp(const Args& args, const char* usage);
// Attaches emuctl to the device and checks that its host answers; on failure
// prints why and returns false.
bool ConnectDevice(const Context& c);
// A started or rebooted device is ready once its system windows are up: the
// home screen, and the SIM PIN dialog when the SIM asks for its PIN. Programs
// started sooner would be covered by them. Waits up to 10 s for a home screen
// other than the one of process `previousHomePid` (0 at a start); a device
// without system windows is ready at once. On failure prints why.
bool WaitForSystemWindows(const Context& c, std::uint32_t previousHomePid);
// The process of the home screen now up, 0 when there is none.
std::uint32_t HomeScreenPid(const Context& c);

}  // namespace emuctl

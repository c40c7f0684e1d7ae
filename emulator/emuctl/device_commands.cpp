// emuctl init, start, stop, status and time.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "client/host_call.h"
#include "device_config.h"
#include "device_env.h"
#include "emuctl.h"
#include "kernel.h"
#include "local_time.h"
#include "socket_io.h"
#include "status_codes.h"
#include "time_input.h"
#include "windows.h"

namespace emuctl {
namespace {

// Succeeds when something accepts on the device's socket; the connection is only a probe and is
// closed at once.
bool HostAnswers(const hw::DeviceLayout& layout) {
    int fd = hw::ConnectUnix(layout.Socket());
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The system windows' state as a person would meet it: the home screen's
// process (0 while there is none), and whether the device is ready, that is,
// the home screen is up and, when the SIM asks for its PIN, the PIN dialog too.
struct SystemWindows {
    std::uint32_t homePid = 0;
    bool ready = false;
};

// The home screen is a visible top-level window of class DesktopExplorerWindow, the last one
// listed when there are several. With no such window, or no answer, the result is pid 0 and not
// ready.
SystemWindows LookAtSystemWindows() {
    SystemWindows seen;
    auto r = platform::CallHost(hw::proto::ListWindows{});
    if (!r) return seen;
    for (const auto& w : r->windows)
        if (w.parent == 0 && w.visible && w.className == u"DesktopExplorerWindow")
            seen.homePid = w.pid;
    if (!seen.homePid) return seen;
    // size starts as the DWORD's width, the buffer RegQueryValueExW may fill. A missing key or
    // value leaves asks at 0: no PIN asked.
    DWORD asks = 0, size = sizeof asks;
    HKEY phone = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", 0, KEY_READ, &phone) ==
        ERROR_SUCCESS) {
        if (RegQueryValueExW(phone, u"SIM PIN Required", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(&asks), &size) != ERROR_SUCCESS)
            asks = 0;
        RegCloseKey(phone);
    }
    // When the SIM asks for its PIN, the device is ready only once the home screen's process shows
    // a visible top-level Dialog window.
    seen.ready = !asks;
    for (const auto& w : r->windows)
        if (w.parent == 0 && w.visible && w.pid == seen.homePid && w.className == u"Dialog")
            seen.ready = true;
    return seen;
}

}  // namespace

// Writes the message to stderr with the emuctl prefix and returns 1, so a command can end with
// return Fail(...).
int Fail(const std::string& message) {
    std::fprintf(stderr, "emuctl: %s\n", message.c_str());
    return 1;
}

// Looks at every argument, not only the first, so --help anywhere prints the usage to stdout and
// the caller returns 0 without acting.
bool WantsHelp(const Args& args, const char* usage) {
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return true;
        }
    }
    return false;
}

// Returns true at once when the config cannot be loaded or the device runs without system windows.
// Otherwise it polls every 10 ms, at most 1000 times, until the windows are ready under a home
// screen pid other than previousHomePid. Passing an old pid waits for a new home screen; passing 0
// accepts any.
bool WaitForSystemWindows(const Context& c, std::uint32_t previousHomePid) {
    std::string error;
    if (!platform::AttachDevice(c.device, u"emuctl", error)) {
        Fail(error);
        return false;
    }
    auto config = hw::DeviceConfig::Load(hw::DeviceLayout{c.device}.Config(), error);
    if (!config || !config->systemUi) return true;
    // Up to ten seconds, as for the host itself.
    for (int i = 0; i < 1000; ++i) {
        SystemWindows seen = LookAtSystemWindows();
        if (seen.ready && seen.homePid != previousHomePid) return true;
        ::usleep(10000);
    }
    Fail("the device's home screen did not come up within 10 seconds (see " +
         (hw::DeviceLayout{c.device}.Run() / "host.log").string() + ")");
    return false;
}

// 0 when the device cannot be attached or shows no home screen.
std::uint32_t HomeScreenPid(const Context& c) {
    std::string error;
    if (!platform::AttachDevice(c.device, u"emuctl", error)) return 0;
    return LookAtSystemWindows().homePid;
}

// Tells two failures apart: no attach means no device at the path, and no HostStatus answer means
// its host is not running. The message is printed here, so callers only return 1.
bool ConnectDevice(const Context& c) {
    std::string error;
    if (!platform::AttachDevice(c.device, u"emuctl", error)) {
        Fail("no device in " + c.device.string() + " (create one with: emuctl init)");
        return false;
    }
    if (!platform::CallHost(hw::proto::HostStatus{})) {
        Fail("the device in " + c.device.string() +
             " is not running (start it with: emuctl start)");
        return false;
    }
    return true;
}

// --from-snapshot must come first and alone. Otherwise each option is a --NAME VALUE pair passed
// to DeviceConfig::Set without its dashes; a bare word, or a last option with no value, fails
// before Set sees it.
int Init(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl init [--screen WxH] [--language LANGID] [--version MAJOR.MINOR.BUILD]\n"
        "                   [--bluetooth yes|no] [--wifi yes|no] [--sim-pin DIGITS]\n"
        "                   [--storage-card yes|no] [--timezone ZONE] [--system-ui yes|no]\n"
        "       emuctl init --from-snapshot NAME|PATH\n"
        "  Creates a device: its folders, an empty registry and its hardware profile.\n"
        "  Defaults: 240x320, language 0x0409, version 5.2.1235, Bluetooth and Wi-Fi present,\n"
        "  SIM PIN 1234 (empty for none), no storage card, time zone Europe/Berlin, and the\n"
        "  system windows (home screen, phone window) started at every boot.\n"
        "  --from-snapshot makes the device a copy of a snapshot: one of this device's\n"
        "  (see emuctl snapshot) by NAME, or another device's by the PATH of its folder.\n";
    if (WantsHelp(args, usage)) return 0;
    if (!args.empty() && args[0] == "--from-snapshot") {
        if (args.size() != 2)
            return Fail("init: --from-snapshot takes one NAME or PATH and no other option");
        return InitFromSnapshot(c, args[1]);
    }
    hw::DeviceConfig config;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) != 0 || i + 1 >= args.size())
            return Fail("init: expected --OPTION VALUE, got '" + args[i] +
                        "' (see emuctl init --help)");
        std::string error;
        if (!config.Set(args[i].substr(2), args[i + 1], error)) return Fail("init: " + error);
        // Skips the value just consumed.
        ++i;
    }
    std::string error;
    if (!hw::InitDevice(c.device, config, error)) return Fail("init: " + error);
    std::printf("created device %s\n", std::filesystem::absolute(c.device).c_str());
    return 0;
}

int Start(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl start [--trace]\n"
        "  Starts the device host in the background; its output goes to run/host.log.\n"
        "  --trace  the host writes a line for every request and its answer there too\n";
    if (WantsHelp(args, usage)) return 0;
    // --trace is accepted only as the first argument; any other argument, or one after it, is
    // refused.
    bool trace = !args.empty() && args[0] == "--trace";
    if (args.size() > (trace ? 1u : 0u))
        return Fail("start: unexpected argument '" + args[trace ? 1 : 0] + "'");
    return StartDevice(c, trace, false);
}

// A device that already answers counts as started, and no second host is launched. quiet drops
// only the success messages, not the errors.
int StartDevice(const Context& c, bool trace, bool quiet) {
    hw::DeviceLayout layout{c.device};
    if (!std::filesystem::exists(layout.Config()))
        return Fail("no device in " + c.device.string() + " (create one with: emuctl init)");
    if (HostAnswers(layout)) {
        if (!quiet) std::printf("device %s is already running\n", c.device.c_str());
        return 0;
    }
    std::string error;
    // Done before the fork, as are the host path and the directory string, so the child only opens
    // files and calls exec.
    if (!hw::MakeDevicePrivate(layout, error)) return Fail("start: " + error);
    std::filesystem::path hostLog = layout.Run() / "host.log";
    std::string host = (c.toolDir / "devicehost").string();
    std::string dir = c.device.string();
    pid_t child = ::fork();
    if (child < 0) return Fail("start: cannot fork");
    // setsid puts the host in a session of its own, apart from emuctl's terminal. Its stdout and
    // stderr append to host.log, created with mode 0600, and stdin reads /dev/null. Without
    // --trace, the first null pointer ends execl's list.
    if (child == 0) {
        ::setsid();
        int out = ::open(hostLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        int in = ::open("/dev/null", O_RDONLY);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        if (in >= 0) ::dup2(in, 0);
        ::execl(host.c_str(), host.c_str(), "--device", dir.c_str(),
                trace ? "--trace" : static_cast<char*>(nullptr), static_cast<char*>(nullptr));
        // Reached only when exec fails. stderr is already host.log, so the reason lands there, and
        // _exit ends the child without running exit handlers.
        std::perror("exec devicehost");
        ::_exit(127);
    }
    // Ready once the socket answers; a host that ends first has said why in its log.
    for (int i = 0; i < 1000; ++i) {
        // Polls every 10 ms for up to 10 s. Once the socket answers, it also waits for the system
        // windows, with 0 as the previous pid so any home screen counts.
        if (HostAnswers(layout)) {
            if (!WaitForSystemWindows(c, 0)) return 1;
            if (!quiet) std::printf("device %s started (host pid %d)\n", c.device.c_str(), child);
            return 0;
        }
        int status = 0;
        // With WNOHANG, waitpid returns the child's pid only once it has exited; the log's last
        // non-empty line then serves as the reason.
        if (::waitpid(child, &status, WNOHANG) == child) {
            std::ifstream log(hostLog);
            std::string line, last;
            while (std::getline(log, line))
                if (!line.empty()) last = line;
            return Fail("start: the device host did not start: " + last);
        }
        ::usleep(10000);
    }
    return Fail("start: the device host did not answer within 10 seconds (see " + hostLog.string() +
                ")");
}

int Stop(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl stop\n"
        "  Shuts the device down: its programs end, then the host.\n";
    if (WantsHelp(args, usage)) return 0;
    return StopDevice(c, false);
}

// HostStatus is asked before Shutdown to learn the host's pid, the only handle left once the
// connection is dropped. The host is gone when kill with signal 0 fails, polled every 10 ms for up
// to 10 s.
int StopDevice(const Context& c, bool quiet) {
    if (!ConnectDevice(c)) return 1;
    auto status = platform::CallHost(hw::proto::HostStatus{});
    if (!status || !platform::CallHost(hw::proto::Shutdown{}))
        return Fail("stop: the host did not answer");
    platform::DisconnectHost();
    for (int i = 0; i < 1000; ++i) {
        // A host this emuctl started itself (a preview's) is its child: it is
        // gone once reaped.
        ::waitpid(pid_t(status->hostPid), nullptr, WNOHANG);
        if (::kill(pid_t(status->hostPid), 0) != 0) {
            if (!quiet) std::printf("device %s stopped\n", c.device.c_str());
            return 0;
        }
        ::usleep(10000);
    }
    return Fail("stop: the host (pid " + std::to_string(status->hostPid) +
                ") is still running after 10 seconds");
}

// The exit code tells the cases apart: 1 when there is no device, 3 when its host does not answer,
// 0 when it runs.
int Status(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl status\n"
        "  Says whether the device runs; exit code 0 when it does, 3 when it is stopped.\n";
    if (WantsHelp(args, usage)) return 0;
    std::string error;
    if (!platform::AttachDevice(c.device, u"emuctl", error))
        return Fail("no device in " + c.device.string() + " (create one with: emuctl init)");
    auto s = platform::CallHost(hw::proto::HostStatus{});
    if (!s) {
        std::printf("device %s: stopped\n", c.device.c_str());
        return 3;
    }
    std::printf(
        "device %s: running\n  host pid %u, up %llds\n  device time %s (rate %g)\n"
        "  %u programs, %u connections\n",
        c.device.c_str(), s->hostPid, static_cast<long long>(s->upSeconds),
        hw::FormatLocalTime(s->deviceTimeMs).c_str(), s->rate, s->processes, s->connections);
    // The power lines appear only when the host answers PowerStatus. A nextDueMs of 0 means
    // nothing is due and drops the next-due part.
    if (auto p = platform::CallHost(hw::proto::PowerStatus{})) {
        std::printf(
            "  power %s, %u unattended-mode holds\n  %u pending notifications%s\n",
            p->on ? "on" : "off (asleep, screen dark)", p->unattendedHolds, p->pendingNotifications,
            p->nextDueMs ? (", next due " + hw::FormatLocalTime(p->nextDueMs)).c_str() : "");
    }
    // The console line comes from run/console.url and is left out when the file cannot be read.
    std::ifstream url(hw::DeviceLayout{c.device}.Run() / "console.url");
    std::string address;
    if (std::getline(url, address)) std::printf("  console %s\n", address.c_str());
    return 0;
}

namespace {

// `time warp`: runs the device's clock ahead, jumping whenever every program is
// idle, and returns when the warp ends.
int Warp(const Args& args) {
    // An untilMs or forMs of 0 stands for not given; busyLimit is in seconds.
    std::int64_t untilMs = 0, forMs = 0;
    bool stop = false;
    double busyLimit = 10;
    std::string error;
    // args[0] is the verb. An option whose value is missing falls through to the
    // unexpected-argument error.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--stop") {
            stop = true;
        } else if (a == "--until" && hasValue) {
            auto ms = hw::ParseDeviceTime(args[++i], error);
            if (!ms) return Fail("time warp --until: " + error);
            untilMs = *ms;
        } else if (a == "--for" && hasValue) {
            auto ms = hw::ParseTimeSpan(args[++i], error);
            if (!ms) return Fail("time warp --for: " + error);
            forMs = *ms;
        } else if (a == "--busy-limit" && hasValue) {
            char* end = nullptr;
            busyLimit = std::strtod(args[++i].c_str(), &end);
            // The whole text must be a number, since *end is non-zero when anything trails. NaN
            // fails the range test because every comparison with it is false.
            if (*end || !(busyLimit > 0 && busyLimit <= 3600))
                return Fail("time warp --busy-limit: expected seconds above 0 and at most 3600");
        } else {
            return Fail("time warp: unexpected '" + a + "' (see emuctl time --help)");
        }
    }
    // The bools add as integers, so exactly one of --stop, --until or --for must be given; two of
    // them, or none, are refused.
    if (stop + (untilMs != 0) + (forMs != 0) != 1)
        return Fail("time warp: expected one of --until TIME, --for SPAN or --stop");
    // A span counts from the device's clock now: 12h at device time T gives T plus 43200000 ms.
    if (forMs) {
        auto s = platform::CallHost(hw::proto::HostStatus{});
        if (!s) return Fail("time warp: the host did not answer");
        untilMs = s->deviceTimeMs + forMs;
    }
    // The busy limit travels in whole milliseconds, rounded: 2.5 s becomes 2500.
    auto r = platform::CallHost(
        hw::proto::TimeWarp{untilMs, stop, std::uint32_t(std::lround(busyLimit * 1000))});
    if (!r) return Fail("time warp: the host did not answer");
    // For --stop only the host's acceptance matters; no stop time is printed.
    if (stop) {
        if (r->status != 0) return Fail("time warp --stop: " + r->reason);
        return 0;
    }
    // kTimeout means a program stayed busy past the limit. The reason names it, and the time the
    // clock had reached is shown.
    if (r->status == hw::kTimeout)
        return Fail("time warp: gave up at " + hw::FormatLocalTime(r->stoppedAtMs) + ": " +
                    r->reason);
    if (r->status != 0) return Fail("time warp: " + r->reason);
    std::printf("warp stopped at %s: %s (%u jumps)\n", hw::FormatLocalTime(r->stoppedAtMs).c_str(),
                r->reason.c_str(), r->jumps);
    return 0;
}

}  // namespace

// Each verb takes an exact argument count, except warp, which reads its own options; a wrong count
// falls through to the last message. The device is checked before the verb, so with it stopped
// every verb reports that first.
int Time(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl time get | set 'YYYY-MM-DD HH:MM[:SS]' | rate R\n"
        "       emuctl time warp --until 'YYYY-MM-DD HH:MM' | --for SPAN | --stop\n"
        "  get   prints the device's local time and the clock rate\n"
        "  set   sets the device's local time\n"
        "  rate  sets how fast device time runs (1 = real time, 60 = a minute a second)\n"
        "  warp  runs the clock ahead to the time (or by SPAN: 90m, 12h, 7d), jumping\n"
        "        straight to the next moment anything is due whenever every program is\n"
        "        idle; returns when the warp ends: at the time, at a key or tap, or by\n"
        "        --stop. Gives up when a program stays busy for --busy-limit seconds\n"
        "        (10 unless given) and names it.\n";
    if (WantsHelp(args, usage)) return 0;
    if (args.empty()) return Fail("time: expected get, set or rate (see emuctl time --help)");
    if (!ConnectDevice(c)) return 1;
    const std::string& verb = args[0];
    if (verb == "get" && args.size() == 1) {
        auto s = platform::CallHost(hw::proto::HostStatus{});
        if (!s) return Fail("time: the host did not answer");
        std::printf("%s (rate %g)\n", hw::FormatLocalTime(s->deviceTimeMs).c_str(), s->rate);
        return 0;
    }
    // The console reads both with the same rules and says the same when they are wrong.
    std::string error;
    if (verb == "set" && args.size() == 2) {
        auto ms = hw::ParseDeviceTime(args[1], error);
        if (!ms) return Fail("time set: " + error);
        auto r = platform::CallHost(hw::proto::SetTime{*ms});
        if (!r) return Fail("time set: the host did not answer");
        // The refusal carries no reason, so the text the user gave is quoted instead.
        if (r->status != 0) return Fail("time set: the device refused '" + args[1] + "'");
        return 0;
    }
    if (verb == "warp") return Warp(args);
    if (verb == "rate" && args.size() == 2) {
        auto rate = hw::ParseClockRate(args[1], error);
        if (!rate) return Fail("time rate: " + error);
        auto r = platform::CallHost(hw::proto::SetRate{*rate});
        if (!r) return Fail("time rate: the host did not answer");
        if (r->status != 0) return Fail("time rate: the device refused '" + args[1] + "'");
        return 0;
    }
    return Fail("time: expected get, set TIME, rate R or warp (see emuctl time --help)");
}

}  // namespace emuctl

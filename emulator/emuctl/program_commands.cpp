// emuctl ps, run and log.
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <ctime>

#include "client/host_call.h"
#include "database.h"
#include "device_config.h"
#include "device_env.h"
#include "emuctl.h"
#include "event_log.h"
#include "kernel.h"
#include "local_time.h"
#include "utf.h"

namespace emuctl {
namespace {

// Written by the SIGINT handler that Log installs and read by Log's loop. The volatile
// sig_atomic_t type lets the handler store to it and the loop see the store.
volatile sig_atomic_t g_interrupted = 0;

}  // namespace

// Asks the host for the process list and prints one line per process, using the device's local
// time for its start.
int Ps(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl ps\n"
        "  Lists the device's running programs: pid, start time, program, command line.\n";
    if (WantsHelp(args, usage)) return 0;
    if (!args.empty()) return Fail("ps: unexpected argument '" + args[0] + "'");
    if (!ConnectDevice(c)) return 1;
    auto r = platform::CallHost(hw::proto::ListProcesses{});
    if (!r) return Fail("ps: the host did not answer");
    std::printf("%-8s %-23s %s\n", "PID", "STARTED", "PROGRAM");
    for (const auto& p : r->processes) {
        // Entries whose program is emuctl are left out of the listing.
        if (p.program == "emuctl") continue;
        std::printf("%-8u %-23s %s%s%s\n", p.pid, hw::FormatLocalTime(p.startedMs).c_str(),
                    p.program.c_str(), p.commandLine.empty() ? "" : " ", p.commandLine.c_str());
    }
    return 0;
}

int Run(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl run [--wait] PATH [ARGS...]\n"
        "  Starts the device program PATH (a device path such as '\\Windows\\x.exe') with\n"
        "  ARGS as its command line. --wait waits for it and exits with its exit code.\n";
    if (WantsHelp(args, usage)) return 0;
    size_t i = 0;
    bool wait = false;
    // --wait is recognised only as the first argument; anywhere later it becomes part of the
    // program's command line.
    if (i < args.size() && args[i] == "--wait") {
        wait = true;
        ++i;
    }
    if (i >= args.size()) return Fail("run: expected a program path (see emuctl run --help)");
    std::u16string path = platform::ToUtf16(args[i]);
    std::u16string commandLine;
    // The remaining arguments are joined with one space each, so for example "a" "b c" becomes "a
    // b c".
    for (size_t k = i + 1; k < args.size(); ++k)
        commandLine += (commandLine.empty() ? u"" : u" ") + platform::ToUtf16(args[k]);
    if (!ConnectDevice(c)) return 1;
    PROCESS_INFORMATION info{};
    // The command line goes in as a writable buffer. An empty one still points at the string's
    // terminating zero.
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, nullptr, &info)) {
        DWORD error = GetLastError();
        const char* why = error == ERROR_FILE_NOT_FOUND   ? "no such program on the device"
                          : error == ERROR_BAD_EXE_FORMAT ? "not a device program"
                          : error == ERROR_INVALID_NAME   ? "not a valid device path"
                                                          : "it could not be started";
        return Fail("run: " + args[i] + ": " + why + " (error " + std::to_string(error) + ")");
    }
    std::printf("started pid %u\n", info.dwProcessId);
    int result = 0;
    if (wait) {
        DWORD code = 0;
        WaitForSingleObject(info.hProcess, INFINITE);
        GetExitCodeProcess(info.hProcess, &code);
        std::printf("pid %u ended with exit code %u\n", info.dwProcessId, code);
        // An exit status keeps only 8 bits, so the exit code is masked; for example, 0x102 becomes
        // 2.
        result = int(code & 0xFF);
    }
    // Both handles are closed whether or not the program was waited for.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return result;
}

// Attaches without ConnectDevice and opens the database read-only, which is why it also works
// while the device is stopped.
int Log(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl log [--follow] [--since 'YYYY-MM-DD HH:MM[:SS]']\n"
        "  Prints the device's event log (device local time, kind, text).\n"
        "  --follow keeps printing new entries until Ctrl-C. Works while the device is stopped.\n";
    if (WantsHelp(args, usage)) return 0;
    std::string error;
    if (!platform::AttachDevice(c.device, u"emuctl", error))
        return Fail("no device in " + c.device.string() + " (create one with: emuctl init)");
    bool follow = false;
    // The lowest value means no --since filter, since every time compares as not earlier.
    std::int64_t since = INT64_MIN;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--follow") {
            follow = true;
        } else if (args[i] == "--since" && i + 1 < args.size()) {
            tm t{};
            int n = std::sscanf(args[i + 1].c_str(), "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon,
                                &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec);
            // Seconds are optional: "HH:MM" gives 5 fields and tm_sec stays 0. Four or fewer
            // fields are refused.
            if (n < 5)
                return Fail("log: --since expects 'YYYY-MM-DD HH:MM[:SS]', got '" + args[i + 1] +
                            "'");
            // tm counts years from 1900 and months from 0, so the typed values are shifted before
            // mktime. A tm_isdst of -1 lets mktime decide on daylight time.
            t.tm_year -= 1900;
            t.tm_mon -= 1;
            t.tm_isdst = -1;
            since = std::int64_t(std::mktime(&t)) * 1000;  // device local time
            ++i;
        } else {
            return Fail("log: unexpected argument '" + args[i] + "' (see emuctl log --help)");
        }
    }
    hw::DeviceLayout layout{c.device};
    auto db = hw::host::Database::OpenReadOnly(layout.Database(), error);
    if (!db) return Fail("log: the device has no event log yet (it has never run): " + error);
    hw::host::EventLog log(*db);
    signal(SIGINT, [](int) { g_interrupted = 1; });
    std::int64_t last = 0;
    while (!g_interrupted) {
        // Each pass asks for up to 1000 entries past the id read last. last moves on even for
        // entries the since filter skips, so they are not read again.
        std::vector<hw::host::EventLog::Entry> entries = log.Since(last, 1000);
        for (const auto& e : entries) {
            last = e.id;
            if (e.deviceTimeMs < since) continue;
            std::printf("%s  %-16s %s\n", hw::FormatLocalTime(e.deviceTimeMs).c_str(),
                        e.kind.c_str(), e.text.c_str());
        }
        std::fflush(stdout);
        // A full batch means more entries may be waiting, so the loop reads again at once, even
        // without --follow.
        if (entries.size() == 1000) continue;
        if (!follow) break;
        ::usleep(200000);
    }
    return 0;
}

}  // namespace emuctl

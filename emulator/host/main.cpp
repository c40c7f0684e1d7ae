// devicehost --device DIR [--foreground] [--trace]
//
// Serves one emulated device until it is told to stop (emuctl stop, SIGTERM, or
// Ctrl-C in the foreground). In the foreground it prints the device's event log
// as it happens; with --trace it writes a line for every request to stderr.

#include <cstdio>
#include <cstring>
#include <string>

#include "console_server.h"
#include "host.h"
#include "private_files.h"

namespace {

void Usage(FILE* out) {
    std::fprintf(out,
                 "usage: devicehost [--device DIR] [--foreground] [--trace] [--console-port N]\n"
                 "  Runs the emulated device in DIR (default .device).\n"
                 "  --foreground      print the device's event log as it happens; Ctrl-C stops\n"
                 "  --trace           write a line for every request and its answer to stderr:\n"
                 "                    the program, the request and its arguments, the status\n"
                 "  --console-port N  serve the web console on 127.0.0.1:N (default: the port\n"
                 "                    of the last start, or a free one; 'off' for none). Its\n"
                 "                    address, with its access token, stays the same while\n"
                 "                    console.address is in the device directory; it is\n"
                 "                    printed and kept in run/console.url\n");
}

}  // namespace

int main(int argc, char** argv) {
    hw::host::HostOptions options;
    options.deviceDir = ".device";
    int consolePort = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--device" && i + 1 < argc) {
            options.deviceDir = argv[++i];
        } else if (arg == "--console-port" && i + 1 < argc) {
            std::string port = argv[++i];
            char* end = nullptr;
            long n = port == "off" ? -1 : std::strtol(port.c_str(), &end, 10);
            if (port != "off" && (*end || n < 0 || n > 65535)) {
                std::fprintf(stderr, "devicehost: --console-port expects a port number or 'off'\n");
                return 2;
            }
            consolePort = int(n);
        } else if (arg == "--foreground") {
            options.foreground = true;
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "devicehost: unknown argument '%s' (see --help)\n", arg.c_str());
            return 2;
        }
    }
    if (options.foreground) {
        std::printf("Device %s: its event log follows. Press Ctrl-C to shut it down.\n",
                    std::filesystem::absolute(options.deviceDir).c_str());
        std::fflush(stdout);
    }
    hw::host::Host host(options);
    std::string error;
    if (!host.Start(error)) {
        std::fprintf(stderr, "devicehost: %s\n", error.c_str());
        return 1;
    }
    // The console talks to the host through its socket, from threads of its own.
    hw::DeviceLayout layout{options.deviceDir};
    hw::console::ConsoleServer console(layout);
    std::filesystem::path url = layout.Run() / "console.url";
    if (consolePort >= 0) {
        // The same address as last time, so that an open page finds the device
        // again: the stored token, and the stored port unless one is asked for.
        const auto stored = hw::ConsoleAddressFile(layout.dir);
        std::string why;
        auto wanted = hw::LoadConsoleAddress(stored, why).value_or(hw::ConsoleAddress{});
        if (!why.empty()) std::fprintf(stderr, "devicehost: %s\n", why.c_str());
        const int storedPort = wanted.port;
        if (consolePort > 0) wanted.port = consolePort;
        if (console.Start(wanted, consolePort == 0, error)) {
            if (storedPort && consolePort == 0 && console.Port() != storedPort)
                std::fprintf(stderr,
                             "devicehost: the console's port %d is taken by another program; "
                             "the console moved to %s\n",
                             storedPort, console.Address().c_str());
            // The address holds the access token: readable by the owner only,
            // from the moment each file exists.
            if (!hw::SaveConsoleAddress(stored, {console.Port(), console.Token()}, error) ||
                !hw::WritePrivateFile(url, console.Address() + "\n", error))
                std::fprintf(stderr, "devicehost: %s\n", error.c_str());
            if (options.foreground) {
                std::printf("Console: %s\n", console.Address().c_str());
                std::fflush(stdout);
            }
        } else {
            std::fprintf(stderr, "devicehost: no web console: %s\n", error.c_str());
        }
    }
    int code = host.Run();
    console.Stop();
    std::error_code ignored;
    std::filesystem::remove(url, ignored);
    return code;
}

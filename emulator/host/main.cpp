// devicehost --device DIR [--foreground]
//
// Serves one emulated device until it is told to stop (emuctl stop, SIGTERM, or
// Ctrl-C in the foreground). In the foreground it prints the device's event log
// as it happens.
#include <cstdio>
#include <cstring>
#include <string>

#include "host.h"

namespace {

void Usage(FILE* out) {
    std::fprintf(out,
                 "usage: devicehost [--device DIR] [--foreground]\n"
                 "  Runs the emulated device in DIR (default .device).\n"
                 "  --foreground  print the device's event log as it happens; Ctrl-C stops\n");
}

}  // namespace

int main(int argc, char** argv) {
    hw::host::HostOptions options;
    options.deviceDir = ".device";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--device" && i + 1 < argc) {
            options.deviceDir = argv[++i];
        } else if (arg == "--foreground") {
            options.foreground = true;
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
    return host.Run();
}

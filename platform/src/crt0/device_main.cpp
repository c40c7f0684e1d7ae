// The start of every device program: it runs as `program "command line"` under
// the device host, which also tells it its device and its own device path in the
// environment. The program's entry point is WinMain, as on the phone.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "device_env.h"
#include "kernel.h"
#include "kernel/module_table.h"
#include "utf.h"

#define SW_SHOW 5

int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);

int main(int argc, char** argv) {
    // A program the host started ends with the host, as a phone's programs end
    // with its system: nothing is left running against a device that is gone.
    if (const char* host = std::getenv("HW_HOST_PID")) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != std::atoi(host)) return 1;  // the host ended before the line above
    }
    if (!platform::Device()) {
        std::fprintf(stderr,
                     "%s: this is a device program; run it on a device (emuctl run PATH) or set "
                     "HW_DEVICE to a device directory\n",
                     argc > 0 ? argv[0] : "program");
        return 1;
    }
    std::u16string commandLine = argc > 1 ? platform::ToUtf16(argv[1]) : std::u16string();
    return WinMain(reinterpret_cast<HINSTANCE>(platform::ProgramModule()), nullptr,
                   commandLine.data(), SW_SHOW);
}

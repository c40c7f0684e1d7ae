// The start of every device program: it runs as `program "command line"` under
// the device host, which also tells it its device and its own device path in the
// environment. The program's entry point is WinMain, as on the phone.
#include <cstdio>
#include <string>

#include "device_env.h"
#include "kernel.h"
#include "kernel/module_table.h"
#include "utf.h"

#define SW_SHOW 5

int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);

int main(int argc, char** argv) {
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

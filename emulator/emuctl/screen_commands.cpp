// emuctl screenshot: the composed screen as a PNG file.
#include <cerrno>
#include <cstring>
#include <fstream>

#include "client/host_call.h"
#include "emuctl.h"

namespace emuctl {

int Screenshot(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl screenshot FILE.png\n"
        "  Writes the screen as the user sees it (the status bar over the foreground\n"
        "  program) to FILE.png; a dark screen when the device is asleep.\n";
    if (WantsHelp(args, usage)) return 0;
    if (args.size() != 1)
        return Fail("screenshot: expected one FILE.png (see emuctl screenshot --help)");
    if (!ConnectDevice(c)) return 1;
    auto reply = platform::CallHost(hw::proto::ScreenCapture{0});
    // Only a reply that is present, has status 0 and carries PNG bytes is written; an empty image
    // counts as a failure.
    if (!reply || reply->status != 0 || reply->png.empty())
        return Fail("screenshot: the host could not compose the screen");
    // Written beside the target and renamed, so that a reader never sees half a file.
    std::string temporary = args[0] + ".part";
    {
        // trunc overwrites a .part file left by an earlier run that stopped midway.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(reply->png.data()),
                  std::streamsize(reply->png.size()));
        // The stream's failbit is sticky, so a failed write above also makes this test fail.
        if (!out.flush()) {
            std::remove(temporary.c_str());
            return Fail("screenshot: cannot write " + args[0] + ": " + std::strerror(errno));
        }
    }
    // On POSIX, rename replaces an existing FILE.png in one step.
    if (std::rename(temporary.c_str(), args[0].c_str()) != 0) {
        // The message is taken before remove, which may set errno again.
        std::string why = std::strerror(errno);
        std::remove(temporary.c_str());
        return Fail("screenshot: cannot write " + args[0] + ": " + why);
    }
    return 0;
}

}  // namespace emuctl

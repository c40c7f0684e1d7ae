/*
 * Kills the host with SIGKILL when the given moment equals HW_HOST_KILL_AT, which is read once, on
 * the first call.
 */
#include "kill_point.h"

#include <signal.h>
#include <stdlib.h>

#include <string>

namespace hw::host {

void KillPointForTests(std::string_view moment) {
    static const std::string wanted = [] {
        const char* at = ::getenv("HW_HOST_KILL_AT");
        return std::string(at ? at : "");
    }();
    if (!wanted.empty() && wanted == moment) ::raise(SIGKILL);
}

}  // namespace hw::host

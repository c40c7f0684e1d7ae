// Moments at which a test can have the host kill itself with SIGKILL, to show
// what a kill -9 of the host at exactly that moment does (the moment a timed
// notification has fired but its program has not started, say). The host's
// environment names the moment: HW_HOST_KILL_AT=fired. Without it this does
// nothing.
#pragma once

#include <string_view>

namespace hw::host {

void KillPointForTests(std::string_view moment);

}  // namespace hw::host

// The console's page (console.html), built into the host.
#pragma once

namespace hw::console {
extern const char* const kConsolePage;
}

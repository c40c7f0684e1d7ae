// Who may talk to the console. The token keeps out whoever does not have the
// address; these checks keep out web pages the user visits that do. A page of
// another site may make the browser send requests to 127.0.0.1 — by a name of
// its own that resolves there (then the Host header names that site), or as a
// cross-origin form or fetch (then the Origin header names it).
#pragma once

#include <optional>
#include <string>

namespace hw::console {

// Why a request with this Host header is refused, or nothing when the header
// is 127.0.0.1, [::1] or localhost with the console's port.
std::optional<std::string> RefuseHost(const std::string& host, int port);

// Why a request with this method and Origin header is refused, or nothing. Only
// requests that change the device are checked: a POST, PUT, PATCH or DELETE
// whose Origin is there and is not the console's own (the scheme and the Host
// the request came to, already checked above).
std::optional<std::string> RefuseOrigin(const std::string& method, const std::string& origin,
                                        bool hasOrigin, const std::string& host);

}  // namespace hw::console

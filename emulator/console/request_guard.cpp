#include "request_guard.h"

#include <algorithm>
#include <cctype>

namespace hw::console {
namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return char(std::tolower(ch)); });
    return text;
}

}  // namespace

std::optional<std::string> RefuseHost(const std::string& host, int port) {
    const std::string suffix = ":" + std::to_string(port);
    std::string name = Lower(host);
    bool ours = name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    if (ours) {
        name.resize(name.size() - suffix.size());
        ours = name == "127.0.0.1" || name == "[::1]" || name == "localhost";
    }
    if (ours) return std::nullopt;
    return "This console answers only at 127.0.0.1" + suffix + ", localhost" + suffix +
           " or [::1]" + suffix + ", not at \"" + host +
           "\". Open the address in run/console.url (emuctl status shows it).";
}

std::optional<std::string> RefuseOrigin(const std::string& method, const std::string& origin,
                                        bool hasOrigin, const std::string& host) {
    if (method != "POST" && method != "PUT" && method != "PATCH" && method != "DELETE")
        return std::nullopt;
    if (!hasOrigin || Lower(origin) == "http://" + Lower(host)) return std::nullopt;
    return "This console takes changes only from its own page (http://" + host + "), not from \"" +
           origin + "\".";
}

}  // namespace hw::console

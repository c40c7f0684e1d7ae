/*
 * Keeps the console's port and token in a small key = value file in the device directory and
 * builds its URL.
 */
#include "console_address.h"

#include <sys/random.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "private_files.h"

namespace hw {

std::filesystem::path ConsoleAddressFile(const std::filesystem::path& deviceDir) {
    return deviceDir / "console.address";
}

std::string NewToken() {
    unsigned char bytes[16];
    // A short or failed read gives an empty token, which ValidToken refuses.
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) return {};
    std::string token;
    char hex[3];
    for (unsigned char b : bytes) {
        // Two hex digits per byte plus the terminating zero fill hex; 16 bytes give the 32 digits
        // ValidToken wants.
        std::snprintf(hex, sizeof hex, "%02x", b);
        token += hex;
    }
    return token;
}

bool ValidToken(const std::string& token) {
    return token.size() == 32 && token.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string ConsoleUrl(const ConsoleAddress& address) {
    return "http://127.0.0.1:" + std::to_string(address.port) + "/" + address.token + "/";
}

std::optional<ConsoleAddress> LoadConsoleAddress(const std::filesystem::path& file,
                                                 std::string& error) {
    std::ifstream in(file);
    // A missing file gives nothing and leaves error untouched.
    if (!in) return std::nullopt;
    // "port = N" and "token = T" lines, as the device's config reads.
    ConsoleAddress address;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, equals, value, rest;
        // Only lines of exactly three words with a lone = count, so port=9000 without blanks is
        // skipped.
        if (!(words >> key >> equals >> value) || equals != "=" || (words >> rest)) continue;
        if (key == "port") {
            char* end = nullptr;
            long port = std::strtol(value.c_str(), &end, 10);
            // An out-of-range port such as 99999 leaves port at 0, so any free port is taken.
            if (*end == 0 && port > 0 && port <= 65535) address.port = int(port);
        } else if (key == "token") {
            address.token = value;
        }
    }
    // The port alone is not enough: without a valid token, including one in capitals, the whole
    // file is refused.
    if (!ValidToken(address.token)) {
        error = file.string() + " holds no valid console token; a new one is made";
        return std::nullopt;
    }
    return address;
}

bool SaveConsoleAddress(const std::filesystem::path& file, const ConsoleAddress& address,
                        std::string& error) {
    return WritePrivateFile(file,
                            "# The web console's address: kept across restarts of the device.\n"
                            "port = " +
                                std::to_string(address.port) + "\n" + "token = " + address.token +
                                "\n",
                            error);
}

}  // namespace hw

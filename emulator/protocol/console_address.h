// The console's address kept with the device: its port and access token, so
// that an open page finds the device again after a restart. The file is the
// owner's alone (0600 from its creation), as the token gives the device away.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace hw {

struct ConsoleAddress {
    int port = 0;       // 0: none yet, any free port will do
    std::string token;  // 32 hex digits

    bool operator==(const ConsoleAddress&) const = default;
};

// The file in the device directory that keeps it.
std::filesystem::path ConsoleAddressFile(const std::filesystem::path& deviceDir);

// The stored address; nothing when there is none, and nothing with a reason in
// `error` when the file cannot be read as one (then a new one is made).
std::optional<ConsoleAddress> LoadConsoleAddress(const std::filesystem::path& file,
                                                 std::string& error);
bool SaveConsoleAddress(const std::filesystem::path& file, const ConsoleAddress& address,
                        std::string& error);

// A fresh random token: 32 lowercase hex digits; empty when the system gives
// no random bytes.
std::string NewToken();

// Whether `token` is one the console makes: 32 lowercase hex digits.
bool ValidToken(const std::string& token);

// The page's address: http://127.0.0.1:PORT/TOKEN/
std::string ConsoleUrl(const ConsoleAddress& address);

}  // namespace hw

// Runs emuctl on a device from a test or a benchmark, the way a person at the
// shell would, and collects what it printed.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace hw::test {

// How long one emuctl run may take before it is ended: far more than any
// command of a test takes, so only a hang reaches it.
inline constexpr int kEmuctlLimitSeconds = 300;

// Runs `emuctl --device DEVICE ARGS...` (stdout and stderr together into
// `output` when given); returns its exit code, or -1 when it could not run.
// A run that has not ended after `limitSeconds` is ended (code 124, with a line
// that says so), so no test or benchmark waits for emuctl without a bound.
inline int RunEmuctl(const std::filesystem::path& emuctl, const std::filesystem::path& device,
                     const std::vector<std::string>& args, std::string* output = nullptr,
                     int limitSeconds = kEmuctlLimitSeconds) {
    auto quoted = [](const std::string& text) {
        std::string q = "'";
        for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    std::string command = "timeout -k 5 " + std::to_string(limitSeconds) + " " +
                          quoted(emuctl.string()) + " --device " + quoted(device.string());
    for (const std::string& a : args) command += " " + quoted(a);
    command += " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    std::array<char, 4096> buffer;
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        text.append(buffer.data(), n);
    int status = ::pclose(pipe);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 124 || code == 137)
        text += "emuctl did not end within " + std::to_string(limitSeconds) + " seconds\n";
    if (output) *output = text;
    return code;
}

}  // namespace hw::test

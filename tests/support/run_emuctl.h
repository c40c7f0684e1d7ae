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

// Runs `emuctl --device DEVICE ARGS...` (stdout and stderr together into
// `output` when given); returns its exit code, or -1 when it could not run.
inline int RunEmuctl(const std::filesystem::path& emuctl, const std::filesystem::path& device,
                     const std::vector<std::string>& args, std::string* output = nullptr) {
    auto quoted = [](const std::string& text) {
        std::string q = "'";
        for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    std::string command = quoted(emuctl.string()) + " --device " + quoted(device.string());
    for (const std::string& a : args) command += " " + quoted(a);
    command += " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    std::array<char, 4096> buffer;
    while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        text.append(buffer.data(), n);
    int status = ::pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace hw::test

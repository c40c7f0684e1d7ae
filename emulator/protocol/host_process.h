// Starting a device host as a child process, for the tests and benchmarks that
// run a throwaway device.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace hw {

// Starts `program` (devicehost) for the device in `deviceDir` with its output
// appended to `log`, and waits until it accepts connections. Returns its pid, or
// -1 with the reason in `error` when it ended at start or did not answer within
// five seconds (then it has been killed).
pid_t StartHostProcess(const std::filesystem::path& program, const std::filesystem::path& deviceDir,
                       const std::filesystem::path& log, std::string& error);

}  // namespace hw

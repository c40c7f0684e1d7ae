// Which device this process belongs to, and what the device's profile says.
//
// A program started by the device host finds its device in the environment
// (HW_DEVICE, the device directory; HW_PROGRAM, its own device path). Tools and
// tests that run outside the host attach explicitly.
#pragma once

#include <filesystem>
#include <string>

#include "device_config.h"

namespace platform {

struct DeviceEnv {
    hw::DeviceLayout layout;
    hw::DeviceConfig config;
    std::u16string programPath;    // device path of the running program, may be empty
    std::uint64_t generation = 0;  // grows with every attach, so caches can tell devices apart
};

// The device of this process, or nullptr when it has none (then every device
// call fails with ERROR_SERVICE_NOT_ACTIVE or its own "not found" error).
const DeviceEnv* Device();

// Attaches this process to a device directory. `programPath` is the device path
// the process reports as its own module file name. Returns false with a reason
// when the directory holds no readable device.
bool AttachDevice(const std::filesystem::path& dir, const std::u16string& programPath,
                  std::string& error);

// Environment variable names shared with the host that starts programs.
inline constexpr const char* kDeviceEnvVar = "HW_DEVICE";
inline constexpr const char* kProgramEnvVar = "HW_PROGRAM";

}  // namespace platform

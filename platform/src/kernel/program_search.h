// Where the platform looks for a program or library named without a folder:
// first the folder of the running program, then \Windows.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "wintypes.h"

namespace platform {

struct FoundFile {
    std::filesystem::path host;
    std::u16string device;  // the canonical device path of what was found
};

// `defaultExtension` (such as u".exe") is added to a name without one.
std::optional<FoundFile> FindProgramFile(std::u16string_view name,
                                         std::u16string_view defaultExtension, DWORD& error);

}  // namespace platform

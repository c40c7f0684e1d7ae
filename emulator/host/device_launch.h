// What the host needs to start programs on its own (for notifications and at
// boot): how a program named by a notification becomes a device path, and which
// programs the StartUp folder holds.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hw::host {

// The device path of a program as a notification names it: a name without a
// folder lives in \Windows, and a name without an extension is an ".exe".
std::u16string ProgramDevicePath(std::u16string_view application);

// The device paths of the files in \Windows\StartUp below `root`, in name order
// (without regard to case). Folders and symbolic links are left out.
std::vector<std::u16string> StartUpPrograms(const std::filesystem::path& root);

}  // namespace hw::host

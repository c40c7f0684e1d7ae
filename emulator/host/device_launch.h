// What the host needs to start programs on its own (for notifications and at
// boot): how a program named by a notification becomes a device path, and which
// programs the StartUp folder holds.
#pragma once

#include <filesystem>
#include <optional>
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

// The system windows (home screen, phone window) are part of the device's ROM.
// The build puts their program, `sysui`, beside devicehost; at boot the host
// places it in the device as \Windows\sysui.exe, refreshing the copy when the
// build has a newer one, and starts it like any device program. Returns the
// device path, or nullopt with the reason in `error` (no such program beside
// the host, or the device's \Windows cannot take it).
inline constexpr std::u16string_view kSystemUiPath = u"\\Windows\\sysui.exe";
std::optional<std::u16string> PlaceSystemUi(const std::filesystem::path& root,
                                            const std::filesystem::path& romDir,
                                            std::string& error);

// Places another program of the ROM the same way: `builtName` beside the host
// becomes `devicePath` in the device (the help viewer, which the platform
// starts when a page is opened).
std::optional<std::u16string> PlaceRomProgram(const std::filesystem::path& root,
                                              const std::filesystem::path& romDir,
                                              std::string_view builtName,
                                              std::u16string_view devicePath, std::string& error);

}  // namespace hw::host

// Device paths (`\My Documents\notes.txt`: backslashes, no case) mapped onto the
// host folder that is a device's root. The platform resolves its programs' file
// names here and the host the programs it starts by itself (notifications, the
// StartUp folder), so both find the same file for the same name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "status_codes.h"

namespace hw {

// The longest device path, in characters (MAX_PATH without its terminator).
inline constexpr std::size_t kMaxDevicePath = 259;

enum class DevicePathUse {
    Existing,  // every component must exist
    Create,    // the last component may be missing; its parent folder must exist
};

// Maps `devicePath` to the host path of that file below `root`. Components are
// matched case-insensitively against the real folder entries (an exact spelling
// wins, otherwise the match that sorts first), so the returned path names what
// is on disk; symbolic links are invisible. With DevicePathUse::Create a missing
// last component keeps the spelling it was given. Either separator is accepted
// and repeated separators count as one. On failure returns nullopt and sets
// `error`: kInvalidName, kFilenameTooLong, kPathNotFound (a folder on
// the way is missing), kFileNotFound (Existing: the last component is
// missing) or kAccessDenied (Create: the name is a symbolic link).
std::optional<std::filesystem::path> ResolveDevicePath(const std::filesystem::path& root,
                                                       std::u16string_view devicePath,
                                                       DevicePathUse use, std::uint32_t& error);

// The device path (`\Program Files\X\a.exe`) of a host path inside `root`, or
// nullopt when it lies outside.
std::optional<std::u16string> HostToDevicePath(const std::filesystem::path& root,
                                               const std::filesystem::path& hostPath);

// Whether `name` can be one component of a device path: not empty, not "." or
// "..", and free of the characters the phone refuses in names. The wildcards
// `*` and `?` pass only when `allowWildcards` is set.
bool IsValidPathComponent(std::u16string_view name, bool allowWildcards);

// Case-insensitive equality of two device names.
bool DeviceNamesEqual(std::u16string_view a, std::u16string_view b);

}  // namespace hw

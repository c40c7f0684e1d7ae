// The device's file system as the phone sees it, mapped onto the host folder
// that is the device's root. Every file call turns its device path into a host
// path here, so this is the one place that keeps programs inside the device.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "device_path_resolve.h"
#include "winerror.h"
#include "wintypes.h"

namespace platform {

// Existing: every component must exist; Create: the last component may be
// missing, its parent folder must exist.
using PathUse = hw::DevicePathUse;

// Maps a device path such as `\My Documents\notes.txt` to the host path of that
// file in this process's device, by the rules of hw::ResolveDevicePath (which
// the host shares). On failure returns nullopt and sets `error` to the Win32
// error to report: ERROR_INVALID_NAME, ERROR_FILENAME_EXCED_RANGE,
// ERROR_PATH_NOT_FOUND (a folder on the way is missing), ERROR_FILE_NOT_FOUND
// (Existing: the last component is missing), ERROR_ACCESS_DENIED (Create: the
// name is a symbolic link) or ERROR_SERVICE_NOT_ACTIVE (the process has no device).
std::optional<std::filesystem::path> ResolveDevicePath(std::u16string_view devicePath, PathUse use,
                                                       DWORD& error);

// A device path split at its last separator: the folder (without a trailing
// separator; empty for the root) and the final name (empty when the path ends
// in a separator).
struct SplitPath {
    std::u16string_view folder;
    std::u16string_view name;
};
SplitPath SplitDevicePath(std::u16string_view devicePath);

// Whether `name` can be one component of a device path: not empty, not "." or
// "..", and free of the characters the phone refuses in names. The wildcards
// `*` and `?` pass only when `allowWildcards` is set.
bool IsValidComponent(std::u16string_view name, bool allowWildcards);

// The device path (`\Program Files\X\a.exe`) of a host path inside the device
// root, or nullopt when the host path is outside it or there is no device.
std::optional<std::u16string> HostToDevicePath(const std::filesystem::path& hostPath);

// Case-insensitive match of `name` against a pattern where `*` stands for any run
// of characters and `?` for exactly one. A pattern ending in ".*" also matches
// names without that extension, so "*.*" matches every name, as on the phone.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view name);
bool HasWildcards(std::u16string_view text);

// Case-insensitive equality of two names, using the platform's case mapping.
bool NamesEqualNoCase(std::u16string_view a, std::u16string_view b);

// The Win32 error for a failed host file call's errno.
DWORD ErrorFromErrno(int err);

}  // namespace platform

/*
 * Device path helpers that mostly hand the process's device root to the shared hw:: routines, plus
 * a local case-folding wildcard matcher and an errno to Win32 error mapping. The static_asserts
 * tie hw's error codes to the Win32 ones, so a resolution failure can be passed to callers
 * unchanged. The calls that need the device report failure when Device() returns null.
 */
#include "device_paths.h"

#include <cerrno>

#include "char_case.h"
#include "device_env.h"
#include "winerror.h"

namespace platform {

// Because these codes match, ResolveDevicePath can cast hw's reason straight to a DWORD.
static_assert(hw::kFileNotFound == ERROR_FILE_NOT_FOUND);
static_assert(hw::kPathNotFound == ERROR_PATH_NOT_FOUND);
static_assert(hw::kAccessDenied == ERROR_ACCESS_DENIED);
static_assert(hw::kInvalidName == ERROR_INVALID_NAME);
static_assert(hw::kFilenameTooLong == ERROR_FILENAME_EXCED_RANGE);
static_assert(hw::kMaxDevicePath == MAX_PATH - 1);

namespace {

namespace fs = std::filesystem;

char16_t Fold(char16_t c) {
    return hw::LowerChar(c);
}

// Greedy matching that backtracks only to the most recent star. For "*ab" against "aab", the first
// 'a' is matched, then 'b' fails against 'a'. The star then takes one character and matching
// resumes at n = 1, ending with p at the pattern's end.
bool MatchPattern(std::u16string_view pattern, std::u16string_view name) {
    size_t p = 0, n = 0;
    size_t star = std::u16string_view::npos, mark = 0;
    while (n < name.size()) {
        // `?` takes any one character, including '.', and plain characters compare after
        // hw::LowerChar folding.
        if (p < pattern.size() && pattern[p] != u'*' &&
            (pattern[p] == u'?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            mark = n;
        } else if (star != std::u16string_view::npos) {
            // Let the last star swallow one more character and retry from there.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

}  // namespace

bool IsValidComponent(std::u16string_view name, bool allowWildcards) {
    return hw::IsValidPathComponent(name, allowWildcards);
}

// `error` is written only on failure; on success it keeps the caller's value.
std::optional<fs::path> ResolveDevicePath(std::u16string_view devicePath, PathUse use,
                                          DWORD& error) {
    const DeviceEnv* device = Device();
    if (!device) {
        error = ERROR_SERVICE_NOT_ACTIVE;
        return std::nullopt;
    }
    std::uint32_t why = 0;
    auto host = hw::ResolveDevicePath(device->layout.Root(), devicePath, use, why);
    if (!host) error = DWORD(why);
    return host;
}

SplitPath SplitDevicePath(std::u16string_view devicePath) {
    // Both separators are accepted, so "/x/" splits into "/x" and an empty name.
    size_t cut = devicePath.find_last_of(u"\\/");
    if (cut == std::u16string_view::npos) return {std::u16string_view(), devicePath};
    return {devicePath.substr(0, cut), devicePath.substr(cut + 1)};
}

std::optional<std::u16string> HostToDevicePath(const fs::path& hostPath) {
    const DeviceEnv* device = Device();
    if (!device) return std::nullopt;
    return hw::HostToDevicePath(device->layout.Root(), hostPath);
}

bool HasWildcards(std::u16string_view text) {
    return text.find_first_of(u"*?") != std::u16string_view::npos;
}

// "foo.*" fails against "foo" on the first try because the '.' is unmatched. The retry uses "foo"
// alone and succeeds, and "*.*" reduces to "*" the same way.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view name) {
    if (MatchPattern(pattern, name)) return true;
    // "name.*" also matches "name", the way the phone treats a missing extension.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*")
        return MatchPattern(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

bool NamesEqualNoCase(std::u16string_view a, std::u16string_view b) {
    return hw::DeviceNamesEqual(a, b);
}

// Any errno not listed maps to ERROR_GEN_FAILURE.
DWORD ErrorFromErrno(int err) {
    switch (err) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
        case ELOOP:  // a symbolic link met with O_NOFOLLOW: links are invisible
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        // A folder where a file was expected, a busy entry and a cross-device move are all
        // reported as access denied.
        case EISDIR:
        case EBUSY:
        case EXDEV:
            return ERROR_ACCESS_DENIED;
        case EEXIST:
            return ERROR_ALREADY_EXISTS;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        default:
            return ERROR_GEN_FAILURE;
    }
}

}  // namespace platform

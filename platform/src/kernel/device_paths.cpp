#include "device_paths.h"

#include <cerrno>
#include <system_error>
#include <vector>

#include "device_env.h"
#include "utf.h"
#include "winerror.h"
#include "wstring.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// Splits on either separator; repeated separators give no empty components, so
// `\\a//b\` is the same as `\a\b`.
std::vector<std::u16string_view> Components(std::u16string_view path) {
    std::vector<std::u16string_view> parts;
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && IsSeparator(path[i])) ++i;
        size_t start = i;
        while (i < path.size() && !IsSeparator(path[i])) ++i;
        if (i > start) parts.push_back(path.substr(start, i - start));
    }
    return parts;
}

bool IsSymlink(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() == fs::file_type::symlink;
}

// The entry of `folder` that `name` designates: the exact spelling when such an
// entry exists, otherwise the case-insensitive match that sorts first (so the
// answer does not depend on directory order). Symbolic links are invisible.
std::optional<fs::path> FindEntry(const fs::path& folder, std::u16string_view name) {
    std::error_code ec;
    fs::path exact = folder / ToUtf8(name);
    auto status = fs::symlink_status(exact, ec);
    if (!ec && fs::exists(status) && status.type() != fs::file_type::symlink) return exact;

    std::optional<fs::path> best;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec)) continue;
        const fs::path& candidate = it->path();
        if (!NamesEqualNoCase(ToUtf16(candidate.filename().string()), name)) continue;
        if (!best || candidate.filename() < best->filename()) best = candidate;
    }
    return best;
}

char16_t Fold(char16_t c) {
    return ::towlower(c);
}

bool MatchPattern(std::u16string_view pattern, std::u16string_view name) {
    size_t p = 0, n = 0;
    size_t star = std::u16string_view::npos, mark = 0;
    while (n < name.size()) {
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
    if (name.empty() || name == u"." || name == u"..") return false;
    for (char16_t c : name) {
        if (c < 0x20 || IsSeparator(c)) return false;
        switch (c) {
            case u':':
            case u'"':
            case u'<':
            case u'>':
            case u'|':
                return false;
            case u'*':
            case u'?':
                if (!allowWildcards) return false;
                break;
            default:
                break;
        }
    }
    return true;
}

std::optional<fs::path> ResolveDevicePath(std::u16string_view devicePath, PathUse use,
                                          DWORD& error) {
    const DeviceEnv* device = Device();
    if (!device) {
        error = ERROR_SERVICE_NOT_ACTIVE;
        return std::nullopt;
    }
    if (devicePath.empty()) {
        error = ERROR_INVALID_NAME;
        return std::nullopt;
    }
    if (devicePath.size() > MAX_PATH - 1) {
        error = ERROR_FILENAME_EXCED_RANGE;
        return std::nullopt;
    }
    std::vector<std::u16string_view> parts = Components(devicePath);
    for (std::u16string_view part : parts) {
        if (!IsValidComponent(part, false)) {
            error = ERROR_INVALID_NAME;
            return std::nullopt;
        }
    }

    fs::path current = device->layout.Root();
    for (size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        std::optional<fs::path> entry = FindEntry(current, parts[i]);
        if (!entry) {
            if (last && use == PathUse::Create) {
                fs::path target = current / ToUtf8(parts[i]);
                // Creating here would write through the link, out of our control.
                if (IsSymlink(target)) {
                    error = ERROR_ACCESS_DENIED;
                    return std::nullopt;
                }
                return target;
            }
            error = last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
            return std::nullopt;
        }
        std::error_code ec;
        if (!last && !fs::is_directory(fs::symlink_status(*entry, ec))) {
            error = ERROR_PATH_NOT_FOUND;
            return std::nullopt;
        }
        current = std::move(*entry);
    }
    return current;
}

SplitPath SplitDevicePath(std::u16string_view devicePath) {
    size_t cut = devicePath.find_last_of(u"\\/");
    if (cut == std::u16string_view::npos) return {std::u16string_view(), devicePath};
    return {devicePath.substr(0, cut), devicePath.substr(cut + 1)};
}

std::optional<std::u16string> HostToDevicePath(const fs::path& hostPath) {
    const DeviceEnv* device = Device();
    if (!device) return std::nullopt;
    std::error_code ec;
    fs::path root = fs::absolute(device->layout.Root(), ec).lexically_normal();
    fs::path full = fs::absolute(hostPath, ec).lexically_normal();
    if (ec) return std::nullopt;
    if (!root.has_filename()) root = root.parent_path();
    if (!full.has_filename()) full = full.parent_path();
    fs::path relative = full.lexically_relative(root);
    if (relative.empty()) return std::nullopt;
    std::u16string out;
    for (const fs::path& part : relative) {
        if (part == "..") return std::nullopt;
        if (part == "." || part.empty()) continue;
        out += u'\\';
        out += ToUtf16(part.string());
    }
    if (out.empty()) out.push_back(u'\\');
    return out;
}

bool HasWildcards(std::u16string_view text) {
    return text.find_first_of(u"*?") != std::u16string_view::npos;
}

bool WildcardMatch(std::u16string_view pattern, std::u16string_view name) {
    if (MatchPattern(pattern, name)) return true;
    // "name.*" also matches "name", the way the phone treats a missing extension.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*")
        return MatchPattern(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

bool NamesEqualNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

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

/*
 * Maps backslash-separated, case-insensitive device paths onto host paths below a device root, and
 * host paths back to device paths. ResolveDevicePath checks the length and every component first,
 * then walks the components folder by folder, and FindEntry picks the on-disk entry for each one.
 * Symbolic links are treated as absent. HostToDevicePath goes the other way: it normalizes both
 * paths lexically and refuses any result that climbs above the root.
 */
#include "device_path_resolve.h"

#include <system_error>
#include <vector>

#include "char_case.h"
#include "utf16.h"

namespace hw {
namespace {

namespace fs = std::filesystem;

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// Splits on either separator; repeated separators give no empty components, so
// `\\a//b\` is the same as `\a\b`.
std::vector<std::u16string_view> Components(std::u16string_view path) {
    // A path made only of separators gives no parts; `a\` gives the single part `a`.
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
    // The exact spelling is tried first with a single status call; the folder is scanned only when
    // that entry is missing or is a link.
    fs::path exact = folder / Utf16ToUtf8(name);
    auto status = fs::symlink_status(exact, ec);
    // symlink_status does not follow links, so a link with the exact name falls through to the
    // scan, which skips it too.
    if (!ec && fs::exists(status) && status.type() != fs::file_type::symlink) return exact;

    std::optional<fs::path> best;
    // An error opening or advancing the iterator ends the scan and keeps whatever match was found
    // so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec)) continue;
        const fs::path& candidate = it->path();
        if (!DeviceNamesEqual(Utf8ToUtf16(candidate.filename().string()), name)) continue;
        // The smallest filename wins. For `NOTES` with entries `notes` and `Notes`, `Notes` is
        // chosen, because uppercase sorts before lowercase in byte order.
        if (!best || candidate.filename() < best->filename()) best = candidate;
    }
    return best;
}

}  // namespace

bool IsValidPathComponent(std::u16string_view name, bool allowWildcards) {
    if (name.empty() || name == u"." || name == u"..") return false;
    for (char16_t c : name) {
        // Control characters below 0x20 and both separators are refused whether or not wildcards
        // are allowed.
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

bool DeviceNamesEqual(std::u16string_view a, std::u16string_view b) {
    // Names of different length never match; the comparison runs unit by unit, passing each UTF-16
    // unit through LowerChar.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerChar(a[i]) != LowerChar(b[i])) return false;
    return true;
}

std::optional<fs::path> ResolveDevicePath(const fs::path& root, std::u16string_view devicePath,
                                          DevicePathUse use, std::uint32_t& error) {
    if (devicePath.empty()) {
        error = kInvalidName;
        return std::nullopt;
    }
    // The limit applies to the raw text, separators included, before it is split.
    if (devicePath.size() > kMaxDevicePath) {
        error = kFilenameTooLong;
        return std::nullopt;
    }
    std::vector<std::u16string_view> parts = Components(devicePath);
    // All components are checked before the disk is touched, so a bad name anywhere gives
    // kInvalidName rather than a not-found error.
    for (std::u16string_view part : parts) {
        if (!IsValidPathComponent(part, false)) {
            error = kInvalidName;
            return std::nullopt;
        }
    }

    // A path of only separators, such as `\`, has no components, so the loop is skipped and the
    // root itself is returned.
    fs::path current = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        std::optional<fs::path> entry = FindEntry(current, parts[i]);
        if (!entry) {
            // Only the last component may be missing, and only for Create. A missing folder on the
            // way, as in `\NoSuch\a.txt`, gives kPathNotFound.
            if (last && use == DevicePathUse::Create) {
                fs::path target = current / Utf16ToUtf8(parts[i]);
                // Creating here would write through the link, out of our control.
                if (IsSymlink(target)) {
                    error = kAccessDenied;
                    return std::nullopt;
                }
                return target;
            }
            error = last ? kFileNotFound : kPathNotFound;
            return std::nullopt;
        }
        std::error_code ec;
        // Links are already excluded, so this refuses ordinary files used as folders, as in
        // `\a.txt\b`.
        if (!last && !fs::is_directory(fs::symlink_status(*entry, ec))) {
            error = kPathNotFound;
            return std::nullopt;
        }
        current = std::move(*entry);
    }
    return current;
}

std::optional<std::u16string> HostToDevicePath(const fs::path& root, const fs::path& hostPath) {
    std::error_code ec;
    // Both paths are made absolute and normalized by text only; no links are resolved.
    fs::path base = fs::absolute(root, ec).lexically_normal();
    fs::path full = fs::absolute(hostPath, ec).lexically_normal();
    if (ec) return std::nullopt;
    // A trailing separator leaves an empty filename; dropping it makes `/d/root/` and `/d/root`
    // compare alike.
    if (!base.has_filename()) base = base.parent_path();
    if (!full.has_filename()) full = full.parent_path();
    fs::path relative = full.lexically_relative(base);
    if (relative.empty()) return std::nullopt;
    std::u16string out;
    for (const fs::path& part : relative) {
        // A `..` part means the host path lies outside the root: root `/d/root` and host path
        // `/d/other` give `../other`.
        if (part == "..") return std::nullopt;
        if (part == "." || part.empty()) continue;
        out += u'\\';
        out += Utf8ToUtf16(part.string());
    }
    // The root itself gives the relative path `.`, which the loop skips, so the result becomes
    // `\`.
    if (out.empty()) out.push_back(u'\\');
    return out;
}

}  // namespace hw

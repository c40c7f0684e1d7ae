// The shell's view of the file system: the special folders by CSIDL, and the
// storage card search.
#include <algorithm>
#include <string_view>
#include <system_error>

#include "device_env.h"
#include "device_paths.h"
#include "find_data.h"
#include "shell.h"
#include "utf.h"

namespace {

// Maps the supported CSIDL values to fixed device paths. Any other value gives an empty view,
// which SHGetSpecialFolderPath rejects as an invalid parameter.
std::u16string_view SpecialFolder(int csidl) {
    switch (csidl) {
        case CSIDL_PROGRAMS:
            return u"\\Windows\\Start Menu\\Programs";
        case CSIDL_PERSONAL:
            return u"\\My Documents";
        case CSIDL_STARTUP:
            return u"\\Windows\\StartUp";
        case CSIDL_STARTMENU:
            return u"\\Windows\\Start Menu";
        case CSIDL_DESKTOPDIRECTORY:
            return u"\\Windows\\Desktop";
        case CSIDL_FONTS:
            return u"\\Windows\\Fonts";
        case CSIDL_APPDATA:
            return u"\\Application Data";
        case CSIDL_WINDOWS:
            return u"\\Windows";
        case CSIDL_PROGRAM_FILES:
            return u"\\Program Files";
        default:
            return {};
    }
}

// Makes every missing folder along `path`, as the shell does for `create`.
bool MakeFolders(std::u16string_view path) {
    // Each pass takes the prefix that ends before a backslash, or the whole path. For
    // \Windows\Start Menu that is \Windows, then \Windows\Start Menu. Starting at 1 skips the
    // empty prefix in front of the leading backslash.
    for (size_t cut = 1; cut <= path.size(); ++cut) {
        if (cut < path.size() && path[cut] != u'\\') continue;
        std::u16string prefix(path.substr(0, cut));
        DWORD error = 0;
        auto host = platform::ResolveDevicePath(prefix, platform::PathUse::Existing, error);
        std::error_code ec;
        // symlink_status stops a link to a folder from counting as that folder, so such a prefix
        // is handed to CreateDirectoryW.
        if (host && std::filesystem::is_directory(std::filesystem::symlink_status(*host, ec)))
            continue;
        if (!CreateDirectoryW(prefix.c_str(), nullptr)) return false;
    }
    return true;
}

}  // namespace

BOOL SHGetSpecialFolderPath(HWND, LPWSTR path, int folder, BOOL create) {
    std::u16string_view device = SpecialFolder(folder);
    if (!path || device.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The folders are fixed places on the phone; without `create` the path is
    // given whether or not the folder is there yet.
    if (create && !MakeFolders(device)) return FALSE;
    // No buffer size is taken, so the caller's buffer must hold the path plus its terminator.
    std::copy(device.begin(), device.end(), path);
    path[device.size()] = 0;
    return TRUE;
}

HANDLE FindFirstFlashCard(LPWIN32_FIND_DATAW data) {
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const platform::DeviceEnv* device = platform::Device();
    std::u16string name = platform::ToUtf16(hw::kStorageCardFolder);
    DWORD error = 0;
    std::optional<WIN32_FIND_DATAW> card;
    // The card folder is looked at only when a storage card is configured. It must exist on the
    // host and be a folder before the search yields anything.
    if (device && device->config.storageCard) {
        auto host = platform::ResolveDevicePath(u"\\" + name, platform::PathUse::Existing, error);
        if (host) card = platform::DescribeHostFile(*host, name, error);
    }
    if (!card || !(card->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // A missing card is reported as an empty search with ERROR_NO_MORE_FILES, not as a missing
        // file.
        SetLastError(ERROR_NO_MORE_FILES);
        return INVALID_HANDLE_VALUE;
    }
    // The search holds exactly one record, the card folder, so the first FindNextFlashCard already
    // fails with ERROR_NO_MORE_FILES.
    return platform::OpenFindHandle({*card}, data);
}

BOOL FindNextFlashCard(HANDLE find, LPWIN32_FIND_DATAW data) {
    // Uses the same search handles as the find calls, so a handle that is not a search fails with
    // ERROR_INVALID_HANDLE.
    return platform::NextFindRecord(find, data);
}

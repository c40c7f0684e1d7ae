// FindFirstFileW / FindNextFileW / FindClose: searches of one device folder with
// `*` and `?` in the last component of the pattern.
#include <algorithm>
#include <system_error>

#include "device_paths.h"
#include "find_data.h"
#include "kernel.h"
#include "utf.h"
#include "wstring.h"

namespace {

namespace fs = std::filesystem;
using platform::View;

HANDLE Fail(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

// Case-insensitive order, exact spelling as the tie-break, so that a listing is
// the same on every run whatever order the host file system keeps.
bool NameLess(const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
    std::u16string_view x(a.cFileName), y(b.cFileName);
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
        WCHAR fx = towlower(x[i]), fy = towlower(y[i]);
        if (fx != fy) return fx < fy;
    }
    if (x.size() != y.size()) return x.size() < y.size();
    return x < y;
}

std::vector<WIN32_FIND_DATAW> MatchFolder(const fs::path& folder, std::u16string_view pattern) {
    std::vector<WIN32_FIND_DATAW> records;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec)) continue;
        std::u16string name = platform::ToUtf16(it->path().filename().string());
        if (!platform::WildcardMatch(pattern, name)) continue;
        DWORD error = 0;
        // An entry that vanished since the listing, or whose name the phone
        // could not hold, is simply not part of the result.
        if (auto record = platform::DescribeHostFile(it->path(), name, error))
            records.push_back(*record);
    }
    std::sort(records.begin(), records.end(), NameLess);
    return records;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
    if (!pattern || !data) return Fail(ERROR_INVALID_PARAMETER);
    std::u16string_view text = View(pattern);
    if (text.size() > MAX_PATH - 1) return Fail(ERROR_FILENAME_EXCED_RANGE);
    platform::SplitPath split = platform::SplitDevicePath(text);
    if (split.name.empty()) return Fail(text.empty() ? ERROR_INVALID_NAME : ERROR_FILE_NOT_FOUND);
    if (!platform::IsValidComponent(split.name, true)) return Fail(ERROR_INVALID_NAME);

    DWORD error = 0;
    std::u16string_view folderPath = split.folder.empty() ? u"\\" : split.folder;
    auto folder = platform::ResolveDevicePath(folderPath, platform::PathUse::Existing, error);
    if (!folder) return Fail(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(*folder, ec))) return Fail(ERROR_PATH_NOT_FOUND);

    std::vector<WIN32_FIND_DATAW> records;
    if (platform::HasWildcards(split.name)) {
        records = MatchFolder(*folder, split.name);
    } else {
        // A plain name finds that one entry, in the spelling it has on disk.
        auto host = platform::ResolveDevicePath(text, platform::PathUse::Existing, error);
        if (!host) return Fail(error);
        std::u16string name = platform::ToUtf16(host->filename().string());
        auto record = platform::DescribeHostFile(*host, name, error);
        if (!record) return Fail(error);
        records.push_back(*record);
    }
    if (records.empty()) return Fail(ERROR_FILE_NOT_FOUND);
    SetLastError(ERROR_SUCCESS);
    return platform::OpenFindHandle(std::move(records), data);
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
    return platform::NextFindRecord(find, data);
}

BOOL FindClose(HANDLE find) {
    return platform::CloseFindHandle(find);
}

// What the phone reports about a file (attributes, sizes, times) and the search
// handles that hand such records out one at a time. Shared by the find calls,
// GetFileAttributesW and the storage card search.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "kernel.h"

namespace platform {

// FILETIME counts 100-ns ticks from 1601-01-01; the Unix epoch is this many ticks later.
inline constexpr ULONGLONG kUnixEpochTicks = 116444736000000000ull;
inline constexpr ULONGLONG kTicksPerSecond = 10000000ull;

inline ULONGLONG FileTimeTicks(const FILETIME& time) {
    return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}
inline FILETIME MakeFileTime(ULONGLONG ticks) {
    return FILETIME{DWORD(ticks & 0xFFFFFFFFu), DWORD(ticks >> 32)};
}

// The record of one host file or folder, named `name` as the phone shows it.
// Symbolic links are not followed. nullopt (with `error` set) when it is gone.
std::optional<WIN32_FIND_DATAW> DescribeHostFile(const std::filesystem::path& hostPath,
                                                 std::u16string_view name, DWORD& error);

// Registers a search over `records` (at least one) and copies the first into
// `data`. Returns the handle FindNextFileW and FindClose take.
HANDLE OpenFindHandle(std::vector<WIN32_FIND_DATAW> records, WIN32_FIND_DATAW* data);
// The next record of a search; FALSE with ERROR_NO_MORE_FILES at its end, or
// ERROR_INVALID_HANDLE for a handle that is not a search.
BOOL NextFindRecord(HANDLE find, WIN32_FIND_DATAW* data);
// Ends a search; FALSE with ERROR_INVALID_HANDLE when `find` is not a search.
BOOL CloseFindHandle(HANDLE find);

}  // namespace platform

// The device registry, kept in the device database.
//
// Keys are named by int64 ids; the four roots have fixed ids. Names of keys and
// values compare case-insensitively (simple Unicode case folding, see
// name_fold.h) and keep the spelling they were first created with.
//
// Results are Win32 error codes, ready to hand back to the device program.
// A mutating call is one transaction of its own and has committed when it
// returns kOk; inside a caller's Transaction it becomes a savepoint
// and commits with the caller's transaction.
//
// Paths are backslash-separated lists of key names below a parent key:
//  - One leading and one trailing backslash are ignored; what is left may be
//    empty, which names the parent itself (except for DeleteKey, below).
//  - An empty component elsewhere ("a\\\\b", "\\\\a") or a NUL character in a
//    name is kInvalidName.
//  - A component longer than kMaxKeyNameLength is kInvalidParameter.
//  - "." and ".." are ordinary names.
// A key id that names no key (deleted, or never created) is kKeyDeleted
// from every call that takes it; the parent is checked before the path.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "status_codes.h"

namespace hw::host {

class Database;

inline constexpr std::size_t kMaxKeyNameLength = 255;      // UTF-16 code units
inline constexpr std::size_t kMaxValueNameLength = 16383;  // UTF-16 code units
inline constexpr std::size_t kMaxValueDataSize = 1024 * 1024;

enum class RegRoot { ClassesRoot = 0, CurrentUser = 1, LocalMachine = 2, Users = 3 };
struct RegKeyInfo {
    std::uint32_t subKeys = 0;
    std::uint32_t maxSubKeyNameLength = 0;  // UTF-16 code units, no terminator
    std::uint32_t values = 0;
    std::uint32_t maxValueNameLength = 0;  // UTF-16 code units, no terminator
    std::uint32_t maxValueDataSize = 0;    // bytes
};

class RegistryStore {
public:
    explicit RegistryStore(Database& db) : db_(db) {}

    // The roots have fixed ids, the same in every database.
    static constexpr std::int64_t RootKey(RegRoot root) { return std::int64_t(root) + 1; }
    static constexpr bool IsRootKey(std::int64_t key) { return key >= 1 && key <= 4; }
    static std::u16string_view RootName(RegRoot root);  // u"HKEY_CURRENT_USER", ...

    // Opens the key at `path` below `parent`, creating every missing level in
    // one transaction. `created` tells whether the final key is new.
    long CreateKey(std::int64_t parent, std::u16string_view path, std::int64_t& key, bool& created);
    // kFileNotFound when any level is missing.
    long OpenKey(std::int64_t parent, std::u16string_view path, std::int64_t& key);
    bool KeyExists(std::int64_t key);

    // The empty name is the key's default value.
    long QueryValue(std::int64_t key, std::u16string_view name, std::uint32_t& type,
                    std::vector<std::uint8_t>& data);
    // Creates or replaces a value. Names longer than kMaxValueNameLength and data
    // larger than kMaxValueDataSize are kInvalidParameter.
    long SetValue(std::int64_t key, std::u16string_view name, std::uint32_t type,
                  std::span<const std::uint8_t> data);
    long DeleteValue(std::int64_t key, std::u16string_view name);

    // Deletes the key at `path` and everything below it. The path must name a
    // subkey: an empty path is kAccessDenied when `parent` is a root (the
    // roots cannot be deleted) and kInvalidParameter otherwise, so that a
    // program that computed an empty name never wipes its own key by accident.
    long DeleteKey(std::int64_t parent, std::u16string_view path);

    // The index-th subkey or value in creation order; kNoMoreItems past the
    // end. (Enumerating while deleting shifts the indexes, as on the device.)
    long EnumKey(std::int64_t key, std::uint32_t index, std::u16string& name);
    long EnumValue(std::int64_t key, std::uint32_t index, std::u16string& name, std::uint32_t& type,
                   std::vector<std::uint8_t>& data);
    long KeyInfo(std::int64_t key, RegKeyInfo& info);

    // The full name, e.g. u"HKEY_CURRENT_USER\\Software\\Tallowmere"; empty for a
    // key that does not exist.
    std::u16string KeyPath(std::int64_t key);

private:
    // The key's id when it exists, else 0; negative on a database failure.
    std::int64_t FindChild(std::int64_t parent, std::u16string_view folded);
    // kOk when `key` exists, else kKeyDeleted (or the I/O error).
    long CheckKey(std::int64_t key);

    Database& db_;
};

}  // namespace hw::host

// Registrations for registry change notifications and the rule that decides
// whether a change notifies. Paths are full key paths, such as
// "HKEY_LOCAL_MACHINE\System\State", compared folded, so a registration may
// name a key that does not exist yet.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hw::host {

// The types of registry values the device itself reads and writes.
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

struct RegistryValue {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

// A REG_DWORD value, and a REG_SZ value (UTF-16LE with its terminating zero).
inline RegistryValue DwordValue(std::uint32_t v) {
    return {kRegDword,
            {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}};
}
inline RegistryValue TextValue(std::u16string_view text) {
    RegistryValue value{kRegSz, {}};
    for (char16_t ch : text) {
        value.data.push_back(std::uint8_t(ch & 0xFF));
        value.data.push_back(std::uint8_t(ch >> 8));
    }
    value.data.insert(value.data.end(), {0, 0});
    return value;
}

struct WatchCondition {
    std::uint32_t comparison = 0;  // REG_CT_*
    std::uint32_t mask = 0;
    std::uint32_t targetDword = 0;
    std::u16string targetText;
};

class RegistryWatch {
public:
    struct Notice {
        std::uint64_t hwnd;
        std::uint32_t msg;
        std::uint64_t wParam;
        std::int64_t lParam;
    };

    std::uint64_t Add(std::uint64_t connection, const std::u16string& keyPath,
                      const std::u16string& valueName, std::uint64_t hwnd, std::uint32_t msg,
                      std::uint32_t userData, WatchCondition condition);
    bool Remove(std::uint64_t handle, std::uint64_t connection);
    void ConnectionGone(std::uint64_t connection);

    // Whether anything watches a value of this key (then the old value is
    // worth reading before a change).
    bool Watches(const std::u16string& keyPath) const;
    // The notices a change of one value causes; nullopt stands for "no value".
    std::vector<Notice> Changed(const std::u16string& keyPath, const std::u16string& valueName,
                                const std::optional<RegistryValue>& before,
                                const std::optional<RegistryValue>& after) const;
    // The notices for every watched value at or below a deleted key.
    std::vector<Notice> KeyDeleted(const std::u16string& keyPath) const;

    // The decision itself, for one registration.
    static bool Notifies(const WatchCondition& condition,
                         const std::optional<RegistryValue>& before,
                         const std::optional<RegistryValue>& after);

private:
    struct Registration {
        std::uint64_t connection;
        std::u16string keyPath;    // folded
        std::u16string valueName;  // folded
        std::uint64_t hwnd;
        std::uint32_t msg;
        std::uint32_t userData;
        WatchCondition condition;
    };
    static Notice NoticeFor(const Registration& r, const std::optional<RegistryValue>& after);

    std::map<std::uint64_t, Registration> registrations_;
    std::uint64_t next_ = 0x100;
};

// Folds a key path for comparison and drops separators at its ends.
std::u16string NormalizeKeyPath(std::u16string_view path);

}  // namespace hw::host

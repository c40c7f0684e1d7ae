// Registrations for registry change notifications and the rule that decides
// whether a change notifies. Paths are full key paths, such as
// "HKEY_LOCAL_MACHINE\System\State", compared folded, so a registration may
// name a key that does not exist yet.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hw::host {

struct RegistryValue {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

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

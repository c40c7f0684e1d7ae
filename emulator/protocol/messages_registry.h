// The device protocol: the registry, its change notifications and data protection.
// Included by messages.h, whose request list gives these requests their op numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wire.h"

namespace hw::proto {

// Registry keys on the wire: the four roots are -1 to -4 (classes root, current
// user, local machine, users); every other key is the host's positive key id.
inline constexpr std::int64_t kRootKeyBase = -1;

// ---- registry ------------------------------------------------------------------

struct RegCreateKey {
    std::int64_t parent;
    std::u16string path;
    HW_FIELDS(parent, path)
    struct Reply {
        std::uint32_t status;
        std::int64_t key;
        bool created;
        HW_FIELDS(status, key, created)
    };
};

struct RegOpenKey {
    std::int64_t parent;
    std::u16string path;
    HW_FIELDS(parent, path)
    struct Reply {
        std::uint32_t status;
        std::int64_t key;
        HW_FIELDS(status, key)
    };
};

struct RegQueryValue {
    std::int64_t key;
    std::u16string name;
    HW_FIELDS(key, name)
    struct Reply {
        std::uint32_t status;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
        HW_FIELDS(status, type, data)
    };
};

struct RegSetValue {
    std::int64_t key;
    std::u16string name;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    HW_FIELDS(key, name, type, data)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct RegDeleteValue {
    std::int64_t key;
    std::u16string name;
    HW_FIELDS(key, name)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct RegDeleteKey {
    std::int64_t parent;
    std::u16string path;
    HW_FIELDS(parent, path)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

struct RegEnumKey {
    std::int64_t key;
    std::uint32_t index;
    HW_FIELDS(key, index)
    struct Reply {
        std::uint32_t status;
        std::u16string name;
        HW_FIELDS(status, name)
    };
};

struct RegEnumValue {
    std::int64_t key;
    std::uint32_t index;
    HW_FIELDS(key, index)
    struct Reply {
        std::uint32_t status;
        std::u16string name;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
        HW_FIELDS(status, name, type, data)
    };
};

// Every write is durable when its reply is sent; flushing checkpoints the log.
struct RegFlush {
    HW_NO_FIELDS
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// ---- registry change notifications ---------------------------------------------------

// Watches one value: `key` and `subKey` name its key (which need not exist yet).
// Comparison codes, mask and targets as RegistryNotifyWindow takes them; the
// target text is used by the string comparisons.
struct RegNotifyAdd {
    std::int64_t key;
    std::u16string subKey;
    std::u16string valueName;
    std::uint64_t hwnd;
    std::uint32_t msg;
    std::uint32_t userData;
    std::uint32_t comparison;
    std::uint32_t mask;
    std::uint32_t targetDword;
    std::u16string targetText;
    HW_FIELDS(key, subKey, valueName, hwnd, msg, userData, comparison, mask, targetDword,
              targetText)
    struct Reply {
        std::uint32_t status;
        std::uint64_t handle;
        HW_FIELDS(status, handle)
    };
};

struct RegNotifyClose {
    std::uint64_t handle;
    HW_FIELDS(handle)
    struct Reply {
        std::uint32_t status;
        HW_FIELDS(status)
    };
};

// ---- data protection -------------------------------------------------------------

struct Protect {
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> entropy;
    HW_FIELDS(data, entropy)
    struct Reply {
        std::uint32_t status;
        std::vector<std::uint8_t> blob;
        HW_FIELDS(status, blob)
    };
};

struct Unprotect {
    std::vector<std::uint8_t> blob;
    std::vector<std::uint8_t> entropy;
    HW_FIELDS(blob, entropy)
    struct Reply {
        std::uint32_t status;
        std::vector<std::uint8_t> data;
        HW_FIELDS(status, data)
    };
};

}  // namespace hw::proto

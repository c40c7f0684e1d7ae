// Registry and data-protection requests.
#include <cstring>

#include "host.h"
#include "status_codes.h"
#include "utf16.h"

namespace hw::host {
namespace {

// Wire keys -1..-4 are the roots; anything else must be a positive key id.
std::optional<std::int64_t> KeyId(RegistryStore& store, std::int64_t wire) {
    // -1 maps to RegRoot(0), -2 to RegRoot(1), and so on to -4 as RegRoot(3). Zero and other
    // negatives are rejected. Positive ids pass through unchecked, so the store decides whether
    // they exist.
    if (wire >= -4 && wire <= -1) return store.RootKey(RegRoot(-1 - wire));
    if (wire <= 0) return std::nullopt;
    return wire;
}

// How a written value appears in the event log. Binary values show only their
// size: protected secrets are stored that way and never belong in a log.
std::string Render(std::uint32_t type, const std::vector<std::uint8_t>& data) {
    // A DWORD is shown as a number only when it is exactly 4 bytes. memcpy reads it in host byte
    // order without alignment concerns.
    if (type == kRegDword && data.size() == 4) {
        std::uint32_t v;
        std::memcpy(&v, data.data(), 4);
        return "dword " + std::to_string(v);
    }
    if (type == kRegSz || type == kRegExpandSz) {
        // An odd trailing byte is dropped: 5 bytes give 2 characters.
        std::u16string text(data.size() / 2, u'\0');
        std::memcpy(text.data(), data.data(), text.size() * 2);
        // Text is cut at the first NUL, so the terminator and anything after it stay out of the
        // log.
        if (auto nul = text.find(u'\0'); nul != std::u16string::npos) text.resize(nul);
        std::string utf8 = Utf16ToUtf8(text);
        // Long strings keep their first 200 UTF-8 bytes, followed by "...".
        if (utf8.size() > 200) utf8 = utf8.substr(0, 200) + "...";
        return "\"" + utf8 + "\"";
    }
    return "type " + std::to_string(type) + ", " + std::to_string(data.size()) + " bytes";
}

std::optional<RegistryValue> Read(RegistryStore& store, std::int64_t key,
                                  const std::u16string& name) {
    RegistryValue value;
    // Any nonzero store status, a missing value included, reads as absent.
    if (store.QueryValue(key, name, value.type, value.data) != 0) return std::nullopt;
    return value;
}

}  // namespace

// The host's own writes go through here. The key is created if missing, and a nullopt value means
// delete. Returns false when the store or the commit fails.
bool Host::WriteDeviceValue(RegRoot root, std::u16string_view keyPath, std::u16string_view name,
                            std::optional<RegistryValue> value) {
    std::int64_t key = 0;
    bool created = false;
    if (registry_->CreateKey(RegistryStore::RootKey(root), keyPath, key, created) != 0)
        return false;
    std::u16string path = registry_->KeyPath(key);
    std::u16string valueName(name);
    std::optional<RegistryValue> before = Read(*registry_, key, valueName);
    // Deleting a value that is already absent succeeds without a transaction, a log line or a
    // notice.
    if (!before && !value) return true;
    // Rewriting identical type and bytes is skipped entirely, so watchers see only real changes.
    if (before && value && before->type == value->type && before->data == value->data)
        return true;  // unchanged
    // As in RegSetValue, the write and its log line share one commit.
    Transaction transaction(*db_);
    long status = value ? registry_->SetValue(key, valueName, value->type, value->data)
                        : registry_->DeleteValue(key, valueName);
    if (status != 0) return false;
    std::string where = Utf16ToUtf8(path) + "\\" + Utf16ToUtf8(valueName);
    if (value)
        Log("registry.set", where + " = " + Render(value->type, value->data) + " by the device");
    else
        Log("registry.delete", where + " by the device");
    // A commit is attempted only when the transaction reports Ok. A failed commit returns false
    // before any watcher is notified.
    if (transaction.Ok() && transaction.Commit() != SQLITE_OK) return false;
    // Watchers get both the previous and the new value, so they can evaluate their conditions.
    if (watch_.Watches(path)) Notify(watch_.Changed(path, valueName, before, value));
    return true;
}

std::optional<std::uint32_t> Host::ReadDeviceDword(RegRoot root, std::u16string_view keyPath,
                                                   std::u16string_view name) {
    std::int64_t key = 0;
    if (registry_->OpenKey(RegistryStore::RootKey(root), keyPath, key) != 0) return std::nullopt;
    std::optional<RegistryValue> value = Read(*registry_, key, std::u16string(name));
    if (!value || value->type != kRegDword || value->data.size() != 4) return std::nullopt;
    const std::vector<std::uint8_t>& d = value->data;
    // Bytes are assembled little-endian: {0x01, 0x02, 0, 0} gives 513.
    return std::uint32_t(d[0]) | std::uint32_t(d[1]) << 8 | std::uint32_t(d[2]) << 16 |
           std::uint32_t(d[3]) << 24;
}

void Host::Notify(const std::vector<RegistryWatch::Notice>& notices) {
    for (const RegistryWatch::Notice& n : notices) PostToWindow(n.hwnd, n.msg, n.wParam, n.lParam);
}

std::optional<proto::RegNotifyAdd::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                       const proto::RegNotifyAdd& r) {
    auto key = KeyId(*registry_, r.key);
    if (!key || !registry_->KeyExists(*key)) return proto::RegNotifyAdd::Reply{kInvalidHandle, 0};
    // The window must exist now, though the watch stores the normalized handle.
    if (!windows_.Find(r.hwnd)) return proto::RegNotifyAdd::Reply{kInvalidWindow, 0};
    // Comparison kinds above 9 are rejected, and so are oversized sub-key and value names.
    if (r.comparison > 9 || r.subKey.size() > 4096 || r.valueName.size() > 16383)
        return proto::RegNotifyAdd::Reply{kInvalidParameter, 0};
    std::u16string path = registry_->KeyPath(*key);
    // Only the base key has to exist; the appended sub-key path may name a key not yet created.
    if (!r.subKey.empty()) path += u"\\" + r.subKey;
    // The watch belongs to the caller's connection id, and RegNotifyClose removes it only for that
    // same id.
    std::uint64_t handle =
        watch_.Add(c.id, path, r.valueName, WindowTable::Normalize(r.hwnd), r.msg, r.userData,
                   WatchCondition{r.comparison, r.mask, r.targetDword, r.targetText});
    return proto::RegNotifyAdd::Reply{kOk, handle};
}

std::optional<proto::RegNotifyClose::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                         const proto::RegNotifyClose& r) {
    return proto::RegNotifyClose::Reply{watch_.Remove(r.handle, c.id) ? kOk : kInvalidHandle};
}

std::optional<proto::RegCreateKey::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                       const proto::RegCreateKey& r) {
    proto::RegCreateKey::Reply reply{};
    auto parent = KeyId(*registry_, r.parent);
    if (!parent) return proto::RegCreateKey::Reply{kInvalidHandle, 0, false};
    // The store's status goes to the reply as is. A log line is written only when a key was
    // actually created.
    reply.status = std::uint32_t(registry_->CreateKey(*parent, r.path, reply.key, reply.created));
    if (reply.status == kOk && reply.created)
        Log("registry.key",
            Utf16ToUtf8(registry_->KeyPath(reply.key)) + " created by " + Describe(c));
    return reply;
}

std::optional<proto::RegOpenKey::Reply> Host::Handle(Connection&, std::uint32_t,
                                                     const proto::RegOpenKey& r) {
    proto::RegOpenKey::Reply reply{};
    auto parent = KeyId(*registry_, r.parent);
    if (!parent) return proto::RegOpenKey::Reply{kInvalidHandle, 0};
    reply.status = std::uint32_t(registry_->OpenKey(*parent, r.path, reply.key));
    return reply;
}

std::optional<proto::RegQueryValue::Reply> Host::Handle(Connection&, std::uint32_t,
                                                        const proto::RegQueryValue& r) {
    proto::RegQueryValue::Reply reply{};
    auto key = KeyId(*registry_, r.key);
    if (!key) return proto::RegQueryValue::Reply{kInvalidHandle, 0, {}};
    reply.status = std::uint32_t(registry_->QueryValue(*key, r.name, reply.type, reply.data));
    return reply;
}

std::optional<proto::RegSetValue::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                      const proto::RegSetValue& r) {
    auto key = KeyId(*registry_, r.key);
    if (!key) return proto::RegSetValue::Reply{kInvalidHandle};
    std::u16string keyPath = registry_->KeyPath(*key);
    std::optional<RegistryValue> before;
    // The previous value is read only when someone watches this key, which saves a query on
    // unwatched writes.
    bool watched = watch_.Watches(keyPath);
    if (watched) before = Read(*registry_, *key, r.name);
    // The value and its log line are one commit: half the cost of two, and the
    // log can never miss a write that happened.
    Transaction transaction(*db_);
    long status = registry_->SetValue(*key, r.name, r.type, r.data);
    if (status == 0) {
        // An empty value name is the key's default value and is logged as "(default)".
        std::string name = r.name.empty() ? "(default)" : Utf16ToUtf8(r.name);
        Log("registry.set", Utf16ToUtf8(keyPath) + "\\" + name + " = " + Render(r.type, r.data) +
                                " by " + Describe(c));
        // A failed commit turns success into kRegistryIoFailed, so the caller sees the failure and
        // no notice goes out.
        if (transaction.Ok() && transaction.Commit() != SQLITE_OK) status = kRegistryIoFailed;
    }
    if (status == 0 && watched)
        Notify(watch_.Changed(keyPath, r.name, before, RegistryValue{r.type, r.data}));
    return proto::RegSetValue::Reply{std::uint32_t(status)};
}

std::optional<proto::RegDeleteValue::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                         const proto::RegDeleteValue& r) {
    auto key = KeyId(*registry_, r.key);
    if (!key) return proto::RegDeleteValue::Reply{kInvalidHandle};
    std::u16string keyPath = registry_->KeyPath(*key);
    bool watched = watch_.Watches(keyPath);
    std::optional<RegistryValue> before;
    if (watched) before = Read(*registry_, *key, r.name);
    long status = registry_->DeleteValue(*key, r.name);
    if (status == 0) {
        Log("registry.delete",
            Utf16ToUtf8(keyPath) + "\\" + Utf16ToUtf8(r.name) + " by " + Describe(c));
        // Watchers are told the value went from before to nothing.
        if (watched) Notify(watch_.Changed(keyPath, r.name, before, std::nullopt));
    }
    return proto::RegDeleteValue::Reply{std::uint32_t(status)};
}

std::optional<proto::RegDeleteKey::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                       const proto::RegDeleteKey& r) {
    auto parent = KeyId(*registry_, r.parent);
    if (!parent) return proto::RegDeleteKey::Reply{kInvalidHandle};
    // The full path is built before deleting, because the key id cannot be resolved once the key
    // is gone.
    std::u16string path = registry_->KeyPath(*parent) + u"\\" + r.path;
    long status = registry_->DeleteKey(*parent, r.path);
    if (status == 0) {
        Log("registry.delete", Utf16ToUtf8(path) + " (key) by " + Describe(c));
        // KeyDeleted chooses the affected watches itself from the path, so no Watches check comes
        // first.
        Notify(watch_.KeyDeleted(path));
    }
    return proto::RegDeleteKey::Reply{std::uint32_t(status)};
}

std::optional<proto::RegEnumKey::Reply> Host::Handle(Connection&, std::uint32_t,
                                                     const proto::RegEnumKey& r) {
    proto::RegEnumKey::Reply reply{};
    auto key = KeyId(*registry_, r.key);
    if (!key) return proto::RegEnumKey::Reply{kInvalidHandle, {}};
    // Enumeration is by index. Running past the end shows up only as the store's nonzero status.
    reply.status = std::uint32_t(registry_->EnumKey(*key, r.index, reply.name));
    return reply;
}

std::optional<proto::RegEnumValue::Reply> Host::Handle(Connection&, std::uint32_t,
                                                       const proto::RegEnumValue& r) {
    proto::RegEnumValue::Reply reply{};
    auto key = KeyId(*registry_, r.key);
    if (!key) return proto::RegEnumValue::Reply{kInvalidHandle, {}, 0, {}};
    reply.status =
        std::uint32_t(registry_->EnumValue(*key, r.index, reply.name, reply.type, reply.data));
    return reply;
}

std::optional<proto::RegFlush::Reply> Host::Handle(Connection&, std::uint32_t,
                                                   const proto::RegFlush&) {
    // Every write is already committed; a flush moves the log into the main file.
    db_->Checkpoint();
    return proto::RegFlush::Reply{kOk};
}

std::optional<proto::Protect::Reply> Host::Handle(Connection&, std::uint32_t,
                                                  const proto::Protect& r) {
    // Data and entropy are each capped at 64 KiB.
    if (r.data.size() > 65536 || r.entropy.size() > 65536)
        return proto::Protect::Reply{kInvalidParameter, {}};
    return proto::Protect::Reply{kOk, secrets_->Protect(r.data, r.entropy)};
}

std::optional<proto::Unprotect::Reply> Host::Handle(Connection&, std::uint32_t,
                                                    const proto::Unprotect& r) {
    std::optional<std::vector<std::uint8_t>> data = secrets_->Unprotect(r.blob, r.entropy);
    // Any blob or entropy that Unprotect cannot open is reported as kInvalidData.
    if (!data) return proto::Unprotect::Reply{kInvalidData, {}};
    return proto::Unprotect::Reply{kOk, std::move(*data)};
}

}  // namespace hw::host

/*
 * Implements the registry on the reg_keys and reg_values tables, looked up by a case-folded name
 * stored beside the spelling as given. SplitPath splits paths into names, and FindChild walks them
 * level by level from a parent that CheckKey has confirmed exists. Reads made of several
 * statements run in a ReadTransaction so that they see one state. Changes run in a Transaction or
 * as a single statement. When a lookup finds nothing, a second CheckKey tells a missing name from
 * a deleted key.
 */
#include "registry_store.h"

#include <algorithm>

#include "database.h"
#include "name_fold.h"

namespace hw::host {
namespace {

// Splits a key path into its names (see the rules in registry_store.h).
long SplitPath(std::u16string_view path, std::vector<std::u16string_view>& parts) {
    parts.clear();
    // Only one separator is stripped at each end, so a path beginning with two backslashes still
    // leaves an empty first name and fails.
    if (!path.empty() && path.front() == u'\\') path.remove_prefix(1);
    if (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
    // An empty path gives no names, which callers read as the parent itself.
    if (path.empty()) return kOk;
    for (std::size_t start = 0;;) {
        std::size_t end = path.find(u'\\', start);
        std::u16string_view part =
            path.substr(start, end == std::u16string_view::npos ? end : end - start);
        // For example, Software\App splits into Software and App, while two backslashes in a row
        // leave an empty name between them.
        if (part.empty() || part.find(u'\0') != std::u16string_view::npos) return kInvalidName;
        if (part.size() > kMaxKeyNameLength) return kInvalidParameter;
        // The parts are views into the caller's path and are valid only as long as that path is.
        parts.push_back(part);
        if (end == std::u16string_view::npos) return kOk;
        start = end + 1;
    }
}

std::uint32_t Clamp32(std::int64_t n) {
    // Negative counts become 0, and anything past UINT32_MAX becomes UINT32_MAX.
    return std::uint32_t(std::clamp<std::int64_t>(n, 0, UINT32_MAX));
}

}  // namespace

std::u16string_view RegistryStore::RootName(RegRoot root) {
    switch (root) {
        case RegRoot::ClassesRoot:
            return u"HKEY_CLASSES_ROOT";
        case RegRoot::CurrentUser:
            return u"HKEY_CURRENT_USER";
        case RegRoot::LocalMachine:
            return u"HKEY_LOCAL_MACHINE";
        case RegRoot::Users:
            return u"HKEY_USERS";
    }
    return {};
}

std::int64_t RegistryStore::FindChild(std::int64_t parent, std::u16string_view folded) {
    auto q = db_.Cached("SELECT id FROM reg_keys WHERE parent = ?1 AND folded = ?2");
    q->BindInt(1, parent).BindUtf16(2, folded);
    switch (q->Step()) {
        case SQLITE_ROW:
            return q->ColumnInt(0);
        case SQLITE_DONE:
            return 0;
        default:
            return -1;
    }
}

long RegistryStore::CheckKey(std::int64_t key) {
    auto q = db_.Cached("SELECT 1 FROM reg_keys WHERE id = ?1");
    q->BindInt(1, key);
    switch (q->Step()) {
        case SQLITE_ROW:
            return kOk;
        case SQLITE_DONE:
            return kKeyDeleted;
        default:
            return kRegistryIoFailed;
    }
}

bool RegistryStore::KeyExists(std::int64_t key) {
    return CheckKey(key) == kOk;
}

long RegistryStore::CreateKey(std::int64_t parent, std::u16string_view path, std::int64_t& key,
                              bool& created) {
    created = false;
    std::vector<std::u16string_view> parts;
    std::int64_t current = parent;
    // level and current are declared outside the read block so that the write phase resumes where
    // the walk stopped.
    std::size_t level = 0;
    {
        // Most calls open a key that already exists: walk the existing levels
        // without taking the write lock, and open a write transaction only to
        // make the rest (nothing else writes in between: one writer).
        ReadTransaction read(db_);
        // These checks rely on kOk being zero: any other result is returned unchanged.
        if (long rc = CheckKey(parent)) return rc;
        if (long rc = SplitPath(path, parts)) return rc;
        for (; level < parts.size(); ++level) {
            std::int64_t child = FindChild(current, FoldName(parts[level]));
            if (child < 0) return kRegistryIoFailed;
            if (child == 0) break;
            current = child;
        }
        // An empty path also lands here, which gives the parent itself with created left false.
        if (level == parts.size()) {
            key = current;
            return kOk;
        }
    }

    // The read transaction ended at the closing brace, so this one can take the write lock. For
    // example, with Software present, Software\App\Cfg resumes at level 1 and inserts App, then
    // Cfg under it.
    Transaction tx(db_);
    if (!tx.Ok()) return kRegistryIoFailed;
    for (; level < parts.size(); ++level) {
        auto insert = db_.Cached("INSERT INTO reg_keys(parent, name, folded) VALUES(?1, ?2, ?3)");
        insert->BindInt(1, current).BindUtf16(2, parts[level]).BindUtf16(3, FoldName(parts[level]));
        if (insert->Run() != SQLITE_OK) return kRegistryIoFailed;
        // Each new key becomes the parent of the next level's insert.
        current = db_.LastInsertId();
    }
    if (tx.Commit() != SQLITE_OK) return kRegistryIoFailed;
    key = current;
    // created is set only on this path, where at least one level, the final key among them, was
    // inserted.
    created = true;
    return kOk;
}

long RegistryStore::OpenKey(std::int64_t parent, std::u16string_view path, std::int64_t& key) {
    std::vector<std::u16string_view> parts;
    ReadTransaction read(db_);
    if (long rc = CheckKey(parent)) return rc;
    if (long rc = SplitPath(path, parts)) return rc;
    std::int64_t current = parent;
    for (std::u16string_view part : parts) {
        current = FindChild(current, FoldName(part));
        if (current < 0) return kRegistryIoFailed;
        // A missing level stops the walk, and key is left unchanged on any failure.
        if (current == 0) return kFileNotFound;
    }
    key = current;
    return kOk;
}

long RegistryStore::QueryValue(std::int64_t key, std::u16string_view name, std::uint32_t& type,
                               std::vector<std::uint8_t>& data) {
    auto q = db_.Cached("SELECT type, data FROM reg_values WHERE key_id = ?1 AND folded = ?2");
    q->BindInt(1, key).BindUtf16(2, FoldName(name));
    switch (q->Step()) {
        case SQLITE_ROW: {
            type = std::uint32_t(q->ColumnInt(0));
            std::span<const std::uint8_t> bytes = q->ColumnBlob(1);
            data.assign(bytes.begin(), bytes.end());
            return kOk;
        }
        case SQLITE_DONE: {
            // Values go with their key, so a hit proves the key; only a miss
            // needs the second look to tell a missing value from a deleted key.
            long rc = CheckKey(key);
            return rc == kOk ? kFileNotFound : rc;
        }
        default:
            return kRegistryIoFailed;
    }
}

long RegistryStore::SetValue(std::int64_t key, std::u16string_view name, std::uint32_t type,
                             std::span<const std::uint8_t> data) {
    if (name.size() > kMaxValueNameLength || data.size() > kMaxValueDataSize)
        return kInvalidParameter;
    // One statement, hence one implicit transaction, committed when it returns.
    // It inserts nothing when the key is gone. An update keeps the row, hence
    // the name's first spelling and its place in the enumeration order.
    auto q = db_.Cached(
        "INSERT INTO reg_values(key_id, name, folded, type, data)"
        " SELECT ?1, ?2, ?3, ?4, ?5 WHERE EXISTS (SELECT 1 FROM reg_keys WHERE id = ?1) "
        "ON CONFLICT(key_id, folded) DO UPDATE SET type = excluded.type, data = excluded.data");
    q->BindInt(1, key).BindUtf16(2, name).BindUtf16(3, FoldName(name)).BindInt(4, type);
    q->BindBlob(5, data);
    if (q->Run() != SQLITE_OK) return kRegistryIoFailed;
    // No changed row means the EXISTS test found no key; an update of an existing value still
    // counts as one change.
    return sqlite3_changes(db_.Handle()) > 0 ? kOk : kKeyDeleted;
}

long RegistryStore::DeleteValue(std::int64_t key, std::u16string_view name) {
    auto q = db_.Cached("DELETE FROM reg_values WHERE key_id = ?1 AND folded = ?2");
    q->BindInt(1, key).BindUtf16(2, FoldName(name));
    if (q->Run() != SQLITE_OK) return kRegistryIoFailed;
    // Nothing was deleted: either the value was missing or the key is gone, and CheckKey tells
    // which.
    if (sqlite3_changes(db_.Handle()) > 0) return kOk;
    long rc = CheckKey(key);
    return rc == kOk ? kFileNotFound : rc;
}

long RegistryStore::DeleteKey(std::int64_t parent, std::u16string_view path) {
    std::vector<std::u16string_view> parts;
    // The lookups and the subtree delete share one transaction, so the target cannot change
    // between them.
    Transaction tx(db_);
    if (!tx.Ok()) return kRegistryIoFailed;
    if (long rc = CheckKey(parent)) return rc;
    if (long rc = SplitPath(path, parts)) return rc;
    // This check comes after splitting, so a path made only of a single backslash counts as empty
    // too.
    if (parts.empty()) return IsRootKey(parent) ? kAccessDenied : kInvalidParameter;
    std::int64_t target = parent;
    for (std::u16string_view part : parts) {
        target = FindChild(target, FoldName(part));
        if (target < 0) return kRegistryIoFailed;
        if (target == 0) return kFileNotFound;
    }
    // The whole subtree goes in one statement; the values follow their keys
    // through ON DELETE CASCADE.
    auto q = db_.Cached(
        "WITH RECURSIVE tree(id) AS ("
        " SELECT ?1 UNION ALL SELECT k.id FROM reg_keys k JOIN tree t ON k.parent = t.id) "
        "DELETE FROM reg_keys WHERE id IN tree");
    // The recursive tree starts at the target itself, so the target is deleted along with every
    // descendant.
    q->BindInt(1, target);
    if (q->Run() != SQLITE_OK || tx.Commit() != SQLITE_OK) return kRegistryIoFailed;
    return kOk;
}

long RegistryStore::EnumKey(std::int64_t key, std::uint32_t index, std::u16string& name) {
    auto q =
        db_.Cached("SELECT name FROM reg_keys WHERE parent = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
    // Ids grow with each insert, so ordering by id gives creation order, and index is the offset
    // into it.
    q->BindInt(1, key).BindInt(2, index);
    switch (q->Step()) {
        case SQLITE_ROW:
            name = q->ColumnUtf16(0);
            return kOk;
        case SQLITE_DONE: {
            long rc = CheckKey(key);
            // An empty result marks the end of the list only when the key still exists.
            return rc == kOk ? kNoMoreItems : rc;
        }
        default:
            return kRegistryIoFailed;
    }
}

long RegistryStore::EnumValue(std::int64_t key, std::uint32_t index, std::u16string& name,
                              std::uint32_t& type, std::vector<std::uint8_t>& data) {
    auto q = db_.Cached(
        "SELECT name, type, data FROM reg_values WHERE key_id = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
    q->BindInt(1, key).BindInt(2, index);
    switch (q->Step()) {
        case SQLITE_ROW: {
            name = q->ColumnUtf16(0);
            type = std::uint32_t(q->ColumnInt(1));
            std::span<const std::uint8_t> bytes = q->ColumnBlob(2);
            data.assign(bytes.begin(), bytes.end());
            return kOk;
        }
        case SQLITE_DONE: {
            long rc = CheckKey(key);
            return rc == kOk ? kNoMoreItems : rc;
        }
        default:
            return kRegistryIoFailed;
    }
}

long RegistryStore::KeyInfo(std::int64_t key, RegKeyInfo& info) {
    ReadTransaction read(db_);
    // Both counts run in the same read transaction as the check, so they describe one state of the
    // key.
    if (long rc = CheckKey(key)) return rc;
    // length() of a BLOB is its size in bytes, read from the record header
    // without loading the content.
    auto keys = db_.Cached("SELECT count(*), max(length(name)) FROM reg_keys WHERE parent = ?1");
    keys->BindInt(1, key);
    if (keys->Step() != SQLITE_ROW) return kRegistryIoFailed;
    auto values = db_.Cached(
        "SELECT count(*), max(length(name)), max(length(data)) FROM reg_values WHERE key_id = ?1");
    values->BindInt(1, key);
    if (values->Step() != SQLITE_ROW) return kRegistryIoFailed;
    info.subKeys = Clamp32(keys->ColumnInt(0));
    // length(name) is in bytes of UTF-16 text, halved to code units: a 6-byte name gives 3.
    info.maxSubKeyNameLength = Clamp32(keys->ColumnInt(1) / 2);
    info.values = Clamp32(values->ColumnInt(0));
    info.maxValueNameLength = Clamp32(values->ColumnInt(1) / 2);
    info.maxValueDataSize = Clamp32(values->ColumnInt(2));
    return kOk;
}

std::u16string RegistryStore::KeyPath(std::int64_t key) {
    // The key and its ancestors in one statement, root first.
    auto q = db_.Cached(
        "WITH RECURSIVE up(parent, name, depth) AS ("
        " SELECT parent, name, 0 FROM reg_keys WHERE id = ?1"
        " UNION ALL SELECT k.parent, k.name, up.depth + 1 FROM reg_keys k JOIN up ON k.id = "
        "up.parent) "
        "SELECT name FROM up ORDER BY depth DESC");
    q->BindInt(1, key);
    std::u16string path;
    // Depth 0 is the key itself, so descending depth puts the root's name first. A missing key
    // returns no rows, so the path stays empty.
    while (q->Step() == SQLITE_ROW) {
        if (!path.empty()) path += u'\\';
        path += q->ColumnUtf16(0);
    }
    return path;
}

}  // namespace hw::host

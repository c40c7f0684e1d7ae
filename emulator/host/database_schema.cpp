#include "database_schema.h"

#include <array>

#include "database.h"
#include "name_fold.h"
#include "registry_store.h"

namespace hw::host {
namespace {

// Version 1.
//
// Registry names (of keys and of values) are BLOBs of UTF-16LE code units,
// exactly as the device program gave them: any 16-bit string round-trips, lone
// surrogates included, and no conversion runs on the hot path. `name` keeps the
// spelling of the first creation; `folded` is the same name after simple case
// folding and carries the uniqueness, which makes lookups case-insensitive.
//
// Key ids are never reused (AUTOINCREMENT), so an id that no longer names a row
// is a deleted key, never somebody else's new one. The four roots have the
// fixed ids 1 to 4 and no parent.
//
// Rows are enumerated in creation order, that is in id order; the single-column
// indexes on the parent give that order without a sort.
//
// Event ids are plain rowids: a new one is always the largest so far plus one,
// as long as the newest entry is never deleted, which keeps appends to a single
// table page (no AUTOINCREMENT bookkeeping). For the same reason the device
// time has no index: every registry write appends an entry, while a search by
// time is a rare diagnostic that can afford a scan.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE state(
    name  TEXT PRIMARY KEY,
    value BLOB NOT NULL
) WITHOUT ROWID;

CREATE TABLE reg_keys(
    id     INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER REFERENCES reg_keys(id),
    name   BLOB NOT NULL,
    folded BLOB NOT NULL
);
CREATE UNIQUE INDEX reg_keys_by_name ON reg_keys(parent, folded);
CREATE INDEX reg_keys_by_parent ON reg_keys(parent);

CREATE TABLE reg_values(
    id     INTEGER PRIMARY KEY,
    key_id INTEGER NOT NULL REFERENCES reg_keys(id) ON DELETE CASCADE,
    name   BLOB NOT NULL,
    folded BLOB NOT NULL,
    type   INTEGER NOT NULL,
    data   BLOB NOT NULL
);
CREATE UNIQUE INDEX reg_values_by_name ON reg_values(key_id, folded);
CREATE INDEX reg_values_by_key ON reg_values(key_id);

CREATE TABLE events(
    id             INTEGER PRIMARY KEY,
    device_time_ms INTEGER NOT NULL,
    kind           TEXT NOT NULL,
    text           TEXT NOT NULL
);
)sql";

bool CreateVersion1(Database& db) {
    if (db.Exec(kVersion1) != SQLITE_OK) return false;
    for (RegRoot root :
         {RegRoot::ClassesRoot, RegRoot::CurrentUser, RegRoot::LocalMachine, RegRoot::Users}) {
        std::u16string_view name = RegistryStore::RootName(root);
        auto insert =
            db.Cached("INSERT INTO reg_keys(id, parent, name, folded) VALUES(?1, NULL, ?2, ?3)");
        insert->BindInt(1, RegistryStore::RootKey(root))
            .BindUtf16(2, name)
            .BindUtf16(3, FoldName(name));
        if (insert->Run() != SQLITE_OK) return false;
    }
    return true;
}

// Version 2: timed notifications and event registrations.
//
// A handle is the row id; AUTOINCREMENT keeps a handle from ever naming another
// notification after its own is gone, across host restarts too. `seq` grows with
// every add or replace and orders notifications due at the same time. `origin`
// says which call made the row (see NotificationOrigin), so that a later call of
// the same kind can find and replace it. Texts are UTF-16 BLOBs like registry
// names. The set is small: the host reads it all at start and keeps it in memory.
constexpr const char* kVersion2 = R"sql(
CREATE TABLE notifications(
    handle       INTEGER PRIMARY KEY AUTOINCREMENT,
    seq          INTEGER NOT NULL,
    origin       INTEGER NOT NULL,
    type         INTEGER NOT NULL,
    event        INTEGER NOT NULL,
    application  BLOB NOT NULL,
    arguments    BLOB NOT NULL,
    start_ms     INTEGER NOT NULL,
    end_ms       INTEGER NOT NULL,
    has_user     INTEGER NOT NULL,
    action_flags INTEGER NOT NULL,
    title        BLOB NOT NULL,
    text         BLOB NOT NULL,
    sound        BLOB NOT NULL,
    max_sound    INTEGER NOT NULL
);
)sql";

bool CreateVersion2(Database& db) {
    return db.Exec(kVersion2) == SQLITE_OK;
}

constexpr std::array<MigrationStep, 2> kSteps = {&CreateVersion1, &CreateVersion2};

}  // namespace

std::span<const MigrationStep> SchemaMigrations() {
    return kSteps;
}

}  // namespace hw::host

// The device database's schema, as the ordered list of steps that build it.
// Step N brings a database from version N to N+1 (PRAGMA user_version); a new
// release appends steps and never edits the ones already shipped.
#pragma once

#include <span>

namespace hw::host {

class Database;

// Runs inside a transaction that also records the new version; false stops the
// upgrade and rolls the step back.
using MigrationStep = bool (*)(Database& db);

std::span<const MigrationStep> SchemaMigrations();

}  // namespace hw::host

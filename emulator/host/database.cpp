// Opening, configuring and migrating the device database; Transaction.
#include "database.h"

#include <fcntl.h>
#include <unistd.h>

#include "database_schema.h"

namespace hw::host {
namespace {

// The database may hold sealed user secrets and whatever programs keep in the
// registry, so it is readable by the device owner only. SQLite gives its -wal
// and -shm files the mode of the database file, so creating the file first is
// enough.
bool CreateOwnerOnly(const std::filesystem::path& file, std::string& error) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + file.string();
        return false;
    }
    ::close(fd);
    return true;
}

// Readers wait this long for the host to finish a checkpoint or a WAL recovery.
constexpr int kBusyTimeoutMs = 5000;

}  // namespace

Database::Database(Private, sqlite3* db, bool readOnly) : db_(db), readOnly_(readOnly) {}

Database::~Database() {
    // The cached statements must be finalized before the connection closes, or
    // the close leaves a zombie connection behind until they are.
    cache_.clear();
}

int Database::SchemaVersion() {
    return int(SchemaMigrations().size());
}

std::unique_ptr<Database> Database::OpenWith(const std::filesystem::path& file, int flags,
                                             bool readOnly, std::string& error) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    auto db = std::make_unique<Database>(Private{}, raw, readOnly);
    if (rc != SQLITE_OK) {
        error = "cannot open " + file.string() + ": " +
                (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return nullptr;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    if (!db->Configure(error)) {
        error = file.string() + ": " + error;
        return nullptr;
    }
    return db;
}

std::unique_ptr<Database> Database::Open(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) && !CreateOwnerOnly(file, error)) return nullptr;
    auto db = OpenWith(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false, error);
    if (db && !db->Migrate(error)) {
        error = file.string() + ": " + error;
        return nullptr;
    }
    return db;
}

std::unique_ptr<Database> Database::OpenReadOnly(const std::filesystem::path& file,
                                                 std::string& error) {
    auto db = OpenWith(file, SQLITE_OPEN_READONLY, true, error);
    if (!db) return nullptr;
    auto version = db->Cached("PRAGMA user_version");
    if (version->Step() != SQLITE_ROW) {
        error = file.string() + ": " + db->ErrorMessage();
        return nullptr;
    }
    std::int64_t found = version->ColumnInt(0);
    if (found != SchemaVersion()) {
        error = file.string() + ": schema version " + std::to_string(found) + ", expected " +
                std::to_string(SchemaVersion()) +
                (found < SchemaVersion() ? " (start the host once to create or upgrade it)"
                                         : " (written by a newer host)");
        return nullptr;
    }
    return db;
}

bool Database::Configure(std::string& error) {
    if (readOnly_) {
        // A second line of defence: this connection never writes, whatever SQL
        // it is given.
        if (Exec("PRAGMA query_only=ON") != SQLITE_OK) {
            error = ErrorMessage();
            return false;
        }
        return true;
    }
    // Write-ahead logging lets emuctl read while the host writes. With
    // synchronous=NORMAL a COMMIT appends the transaction's pages to the WAL file
    // with write() but does not fsync it (only checkpoints do). Once write()
    // returns, the pages belong to the kernel's page cache, not to this process,
    // so a committed transaction survives the host being killed at any point,
    // SIGKILL included. Only a crash or power loss of the whole machine can lose
    // the last transactions, and even then the database stays consistent.
    Statement mode = Prepare("PRAGMA journal_mode=WAL");
    if (mode.Step() != SQLITE_ROW || mode.ColumnText(0) != "wal") {
        error = "cannot switch to write-ahead logging: " + ErrorMessage();
        return false;
    }
    if (Exec("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON") != SQLITE_OK) {
        error = ErrorMessage();
        return false;
    }
    return true;
}

bool Database::Migrate(std::string& error) {
    auto version = Prepare("PRAGMA user_version");
    if (version.Step() != SQLITE_ROW) {
        error = ErrorMessage();
        return false;
    }
    const int from = int(version.ColumnInt(0));
    const auto steps = SchemaMigrations();
    if (from > int(steps.size())) {
        error = "schema version " + std::to_string(from) + " is newer than this host knows (" +
                std::to_string(steps.size()) + ")";
        return false;
    }
    // Each step runs in its own transaction together with the version bump, so
    // an interrupted upgrade resumes where it stopped.
    for (int v = from; v < int(steps.size()); ++v) {
        Transaction tx(*this);
        if (!tx.Ok() || !steps[std::size_t(v)](*this) ||
            Exec(("PRAGMA user_version=" + std::to_string(v + 1)).c_str()) != SQLITE_OK ||
            tx.Commit() != SQLITE_OK) {
            error = "cannot upgrade the schema to version " + std::to_string(v + 1) + ": " +
                    ErrorMessage();
            return false;
        }
    }
    return true;
}

std::string Database::ErrorMessage() const {
    return sqlite3_errmsg(db_.get());
}

Statement Database::Prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_.get(), sql.data(), int(sql.size()), 0, &stmt, nullptr);
    if (rc != SQLITE_OK) return Statement::Failed(rc);
    return Statement(stmt);
}

CachedStatement Database::Cached(std::string_view sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v3(db_.get(), sql.data(), int(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) return CachedStatement(Statement::Failed(rc));
        it = cache_.emplace(std::string(sql), Statement(stmt)).first;
    }
    if (it->second.leased_) return CachedStatement(Prepare(sql));
    it->second.leased_ = true;
    return CachedStatement(&it->second);
}

int Database::Exec(const char* sql) {
    return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
}

int Database::Checkpoint() {
    if (readOnly_) return SQLITE_READONLY;
    // PASSIVE never waits for a reader; pages a reader still needs stay in the
    // log, already synced, and go to the main file at a later checkpoint.
    return sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                     nullptr);
}

std::optional<std::string> Database::GetState(std::string_view name) {
    auto q = Cached("SELECT value FROM state WHERE name = ?1");
    q->BindText(1, name);
    if (q->Step() != SQLITE_ROW) return std::nullopt;
    std::span<const std::uint8_t> value = q->ColumnBlob(0);
    return std::string(value.begin(), value.end());
}

bool Database::SetState(std::string_view name, std::string_view value) {
    auto q = Cached(
        "INSERT INTO state(name, value) VALUES(?1, ?2) "
        "ON CONFLICT(name) DO UPDATE SET value = excluded.value");
    q->BindText(1, name).BindBlob(
        2, {reinterpret_cast<const std::uint8_t*>(value.data()), value.size()});
    return q->Run() == SQLITE_OK;
}

Transaction::Transaction(Database& db) : db_(db), nested_(db.transactionDepth_ > 0) {
    status_ = db_.Cached(nested_ ? "SAVEPOINT hw_nested" : "BEGIN IMMEDIATE")->Run();
    if (status_ == SQLITE_OK) {
        open_ = true;
        ++db_.transactionDepth_;
    }
}

Transaction::~Transaction() {
    if (open_) Rollback();
}

int Transaction::Commit() {
    if (!open_) return status_ == SQLITE_OK ? SQLITE_MISUSE : status_;
    int rc = db_.Cached(nested_ ? "RELEASE hw_nested" : "COMMIT")->Run();
    if (rc != SQLITE_OK) {
        Rollback();
        return rc;
    }
    open_ = false;
    --db_.transactionDepth_;
    return SQLITE_OK;
}

void Transaction::Rollback() {
    if (nested_) {
        // ROLLBACK TO undoes the savepoint's changes but keeps it open; the
        // RELEASE then removes it from the stack.
        db_.Cached("ROLLBACK TO hw_nested")->Run();
        db_.Cached("RELEASE hw_nested")->Run();
    } else if (!sqlite3_get_autocommit(db_.Handle())) {
        // A failed COMMIT may already have rolled back by itself.
        db_.Cached("ROLLBACK")->Run();
    }
    open_ = false;
    --db_.transactionDepth_;
}

ReadTransaction::ReadTransaction(Database& db) : db_(db) {
    if (sqlite3_get_autocommit(db_.Handle())) open_ = db_.Cached("BEGIN")->Run() == SQLITE_OK;
}

ReadTransaction::~ReadTransaction() {
    if (open_ && db_.Cached("COMMIT")->Run() != SQLITE_OK) db_.Cached("ROLLBACK")->Run();
}

}  // namespace hw::host

// The device's SQLite database: one file beside the device root that holds the
// registry, the event log and the host's small persistent state.
//
// Only the host process writes it, through one connection on one thread. Other
// tools (emuctl) read it through their own read-only connection.
//
// Nothing here throws: failures are SQLite result codes or empty results, and
// Database::ErrorMessage() says what went wrong last.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hw::host {

// One prepared statement. Bind errors are remembered and returned by the next
// Step(), so that a chain of binds needs only one check.
class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    // A statement that could not be prepared: Step() returns `rc`.
    static Statement Failed(int rc);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* Handle() const { return stmt_; }

    // Parameter indexes start at 1.
    Statement& BindInt(int index, std::int64_t value);
    Statement& BindText(int index, std::string_view text);
    // An empty span binds an empty BLOB, never NULL.
    Statement& BindBlob(int index, std::span<const std::uint8_t> bytes);
    // UTF-16 text as a BLOB of its code units in little-endian order.
    Statement& BindUtf16(int index, std::u16string_view text);
    Statement& BindNull(int index);

    // SQLITE_ROW, SQLITE_DONE, or the error that stopped the statement.
    int Step();
    // Steps a statement that returns no row: SQLITE_DONE becomes SQLITE_OK.
    int Run();

    // Column indexes start at 0. Blob spans stay valid until the next Step or Reset.
    std::int64_t ColumnInt(int col) const;
    std::string ColumnText(int col) const;
    std::span<const std::uint8_t> ColumnBlob(int col) const;
    std::u16string ColumnUtf16(int col) const;
    bool ColumnIsNull(int col) const;

    // Makes the statement ready to run again with fresh bindings.
    void Reset();

private:
    friend class Database;
    friend class CachedStatement;
    void Note(int rc) {
        if (rc != SQLITE_OK && error_ == SQLITE_OK) error_ = rc;
    }

    sqlite3_stmt* stmt_ = nullptr;
    int error_ = SQLITE_OK;
    bool leased_ = false;  // borrowed from the cache by a CachedStatement
};

// A statement borrowed from the database's cache for one use. It is reset and
// its bindings cleared when the borrow ends, ready for the next caller. When the
// cached copy is already borrowed (a nested use of the same SQL), the borrow
// gets a private statement instead.
class CachedStatement {
public:
    explicit CachedStatement(Statement* cached) : stmt_(cached) {}
    explicit CachedStatement(Statement own) : own_(std::move(own)), stmt_(&own_) {}
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    ~CachedStatement();

    Statement* operator->() { return stmt_; }
    Statement& operator*() { return *stmt_; }

private:
    Statement own_;
    Statement* stmt_;
};

class Database {
    struct Private {};

public:
    // Opens (creating when missing) the writable database, sets it up for one
    // writer and brings its schema to the current version.
    static std::unique_ptr<Database> Open(const std::filesystem::path& file, std::string& error);
    // Opens an existing database for reading only, alongside a running host.
    static std::unique_ptr<Database> OpenReadOnly(const std::filesystem::path& file,
                                                  std::string& error);

    Database(Private, sqlite3* db, bool readOnly);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // The schema version this code writes and understands.
    static int SchemaVersion();

    bool ReadOnly() const { return readOnly_; }
    sqlite3* Handle() const { return db_.get(); }
    std::string ErrorMessage() const;

    // A statement prepared once and kept for the life of the database.
    CachedStatement Cached(std::string_view sql);
    // A statement of one's own, finalized when it goes out of scope.
    Statement Prepare(std::string_view sql);
    // Runs SQL text that returns no rows (may hold several statements).
    int Exec(const char* sql);

    // The host's small persistent items, such as the clock offset.
    std::optional<std::string> GetState(std::string_view name);
    bool SetState(std::string_view name, std::string_view value);

    // Copies the committed transactions from the write-ahead log into the main
    // file. The WAL is synced first and the main file after, so once this
    // returns SQLITE_OK everything committed so far also survives a power loss.
    int Checkpoint();

    std::int64_t LastInsertId() const { return sqlite3_last_insert_rowid(db_.get()); }
    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t Changes() const { return sqlite3_changes64(db_.get()); }
    bool InTransaction() const { return transactionDepth_ > 0; }

private:
    friend class Transaction;
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    struct SqlHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    static std::unique_ptr<Database> OpenWith(const std::filesystem::path& file, int flags,
                                              bool readOnly, std::string& error);
    bool Configure(std::string& error);
    bool Migrate(std::string& error);

    // Declared first so that it is destroyed last, after the cached statements.
    std::unique_ptr<sqlite3, Closer> db_;
    std::unordered_map<std::string, Statement, SqlHash, std::equal_to<>> cache_;
    bool readOnly_;
    int transactionDepth_ = 0;
};

// A write transaction that rolls back unless committed. The outermost one is a
// BEGIN IMMEDIATE ... COMMIT; one opened inside another is a savepoint, so that
// a failed inner step undoes only its own changes and leaves the decision to
// commit the whole to the outer owner.
class Transaction {
public:
    explicit Transaction(Database& db);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    // SQLITE_OK when the transaction (or savepoint) was opened.
    int Status() const { return status_; }
    bool Ok() const { return status_ == SQLITE_OK; }
    // SQLITE_OK once the changes are committed (or released into the outer
    // transaction). A failed commit rolls back.
    int Commit();

private:
    void Rollback();

    Database& db_;
    bool nested_ = false;
    bool open_ = false;
    int status_ = SQLITE_OK;
};

// Runs the reads made during its life as one read transaction: one snapshot,
// and one round of WAL locking instead of one per statement. Does nothing when
// the connection is already inside a transaction. Not for writes: a write made
// inside would only commit when this ends, where a failure cannot be reported.
class ReadTransaction {
public:
    explicit ReadTransaction(Database& db);
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    ~ReadTransaction();

private:
    Database& db_;
    bool open_ = false;
};

}  // namespace hw::host

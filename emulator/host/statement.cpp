// Statement and CachedStatement: thin RAII over sqlite3_stmt.
#include <bit>
#include <cstring>
#include <utility>

#include "database.h"

namespace hw::host {

// UTF-16 text is stored as its code units in memory order; every target this
// host runs on is little-endian, which keeps the stored form UTF-16LE.
static_assert(std::endian::native == std::endian::little);

// A statement with no handle that carries the prepare error; SQLITE_OK becomes SQLITE_ERROR so the
// result never looks usable, and Step then returns that error without calling SQLite.
Statement Statement::Failed(int rc) {
    Statement s;
    s.error_ = rc == SQLITE_OK ? SQLITE_ERROR : rc;
    return s;
}

// The moved-from statement is left with no handle, no error and no lease, so its destructor
// finalizes nothing.
Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)),
      error_(std::exchange(other.error_, SQLITE_OK)),
      leased_(std::exchange(other.leased_, false)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // Finalizes the handle this one held before taking the other's; sqlite3_finalize on a null
        // handle does nothing.
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        error_ = std::exchange(other.error_, SQLITE_OK);
        leased_ = std::exchange(other.leased_, false);
    }
    return *this;
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement& Statement::BindInt(int index, std::int64_t value) {
    // A bind on a statement without a handle does nothing; each bind's result code goes to Note.
    if (stmt_) Note(sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

Statement& Statement::BindText(int index, std::string_view text) {
    // A default string_view has a null data pointer; passing an empty literal binds empty text,
    // not NULL, and SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may end after the
    // call.
    if (stmt_)
        Note(sqlite3_bind_text64(stmt_, index, text.data() ? text.data() : "", text.size(),
                                 SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

Statement& Statement::BindBlob(int index, std::span<const std::uint8_t> bytes) {
    if (!stmt_) return *this;
    // sqlite3_bind_blob with a null pointer binds NULL; an empty value must stay
    // an empty BLOB.
    if (bytes.empty())
        Note(sqlite3_bind_zeroblob(stmt_, index, 0));
    else
        Note(sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::BindUtf16(int index, std::u16string_view text) {
    // Binds the code units' bytes, twice the length: u"ab" becomes a 4-byte BLOB.
    return BindBlob(index, {reinterpret_cast<const std::uint8_t*>(text.data()),
                            text.size() * sizeof(char16_t)});
}

Statement& Statement::BindNull(int index) {
    if (stmt_) Note(sqlite3_bind_null(stmt_, index));
    return *this;
}

int Statement::Step() {
    // An error sticks: once a bind or a step fails, Step returns that error until Reset.
    if (error_ != SQLITE_OK) return error_;
    int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) error_ = rc;
    return rc;
}

int Statement::Run() {
    int rc = Step();
    // For statements that yield no row: finishing gives SQLITE_OK, and a row is reported as
    // SQLITE_MISUSE.
    return rc == SQLITE_DONE ? SQLITE_OK : (rc == SQLITE_ROW ? SQLITE_MISUSE : rc);
}

std::int64_t Statement::ColumnInt(int col) const {
    return sqlite3_column_int64(stmt_, col);
}

std::string Statement::ColumnText(int col) const {
    // A NULL column gives an empty string; the length comes from sqlite3_column_bytes, read after
    // the text, so embedded zero bytes are kept.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    if (!text) return {};
    return std::string(text, std::size_t(sqlite3_column_bytes(stmt_, col)));
}

std::span<const std::uint8_t> Statement::ColumnBlob(int col) const {
    auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, col));
    // NULL and empty BLOBs both give an empty span; the span points into SQLite's memory, which
    // the next step or reset may replace.
    if (!data) return {};
    return {data, std::size_t(sqlite3_column_bytes(stmt_, col))};
}

std::u16string Statement::ColumnUtf16(int col) const {
    std::span<const std::uint8_t> bytes = ColumnBlob(col);
    // An odd trailing byte is dropped: 5 bytes make 2 code units.
    std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
    if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
    return text;
}

bool Statement::ColumnIsNull(int col) const {
    return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}

void Statement::Reset() {
    if (stmt_) {
        sqlite3_reset(stmt_);
        // Clearing the bindings as well means a reused statement never carries old values.
        sqlite3_clear_bindings(stmt_);
        error_ = SQLITE_OK;
    }
}

CachedStatement::~CachedStatement() {
    // Otherwise the statement belongs to the cache: it is reset and handed back by clearing its
    // lease.
    if (stmt_ == &own_) return;  // a private statement finalizes itself
    stmt_->Reset();
    stmt_->leased_ = false;
}

}  // namespace hw::host

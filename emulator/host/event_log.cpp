/*
 * Keeps the device's event log in the SQLite table "events" through the Database it is given. Each
 * call takes a cached statement from db_, binds its parameters and, for reads, lets ReadAll turn
 * the rows into Entries. Filtered reads append a WHERE fragment from FilterClause and bind it with
 * BindFilter, and the two must number their parameters alike, from ?3 on. Before reads newest
 * first and then reverses, and Trim deletes a bounded batch of the oldest rows.
 */
#include "event_log.h"

#include <algorithm>

#include "database.h"

namespace hw::host {
namespace {

// Columns are read by position, so every SELECT here must list id, device_time_ms, kind, text in
// that order. The first step that is not a row, whether done or failed, ends the loop with what
// was read so far.
std::vector<EventLog::Entry> ReadAll(Statement& q) {
    std::vector<EventLog::Entry> entries;
    while (q.Step() == SQLITE_ROW)
        entries.push_back({q.ColumnInt(0), q.ColumnInt(1), q.ColumnText(2), q.ColumnText(3)});
    return entries;
}

// SQLite takes a signed limit; anything above INT64_MAX means "all".
std::int64_t SqlLimit(std::size_t limit) {
    // For example, SIZE_MAX becomes INT64_MAX. A limit of 0 stays 0, and LIMIT 0 returns no rows.
    return std::int64_t(std::min<std::size_t>(limit, std::size_t(INT64_MAX)));
}

// The WHERE clause of a filtered read, its parameters from ?3 on (the reads
// bind the id at ?1 and the limit at ?2).
std::string FilterClause(const EventLog::Filter& filter) {
    std::string where;
    int next = 3;
    if (!filter.kindPrefixes.empty()) {
        where += " AND (";
        // Each prefix uses one parameter twice, so two prefixes give "substr(kind, 1, length(?3))
        // = ?3 OR substr(kind, 1, length(?4)) = ?4". A plain comparison of substrings keeps % and
        // _ in a prefix literal, as they would not be under LIKE.
        for (std::size_t i = 0; i < filter.kindPrefixes.size(); ++i, ++next) {
            std::string p = "?" + std::to_string(next);
            where += (i ? " OR " : "") + std::string("substr(kind, 1, length(") + p + ")) = " + p;
        }
        where += ")";
    }
    // The text parameter comes after the prefixes: with two prefixes it is ?5. SQLite's built-in
    // lower() folds ASCII letters only, and instr matches the text literally.
    if (!filter.text.empty())
        where += " AND instr(lower(kind || ' ' || text), lower(?" + std::to_string(next) + ")) > 0";
    return where;
}

// Must bind in exactly the order FilterClause numbered the placeholders. An empty text adds no
// clause and binds nothing.
void BindFilter(Statement& q, const EventLog::Filter& filter) {
    int next = 3;
    for (const std::string& prefix : filter.kindPrefixes) q.BindText(next++, prefix);
    if (!filter.text.empty()) q.BindText(next, filter.text);
}

}  // namespace

std::int64_t EventLog::Append(std::int64_t deviceTimeMs, std::string_view kind,
                              std::string_view text) {
    auto q = db_.Cached("INSERT INTO events(device_time_ms, kind, text) VALUES(?1, ?2, ?3)");
    q->BindInt(1, deviceTimeMs).BindText(2, kind).BindText(3, text);
    // A refused insert, such as one on a read-only database, gives -1 rather than an id.
    if (q->Run() != SQLITE_OK) return -1;
    return db_.LastInsertId();
}

std::vector<EventLog::Entry> EventLog::Since(std::int64_t afterId, std::size_t limit) {
    auto q = db_.Cached(
        "SELECT id, device_time_ms, kind, text FROM events WHERE id > ?1 ORDER BY id LIMIT ?2");
    // Ids strictly above afterId, ascending, so passing the last id seen never repeats an entry.
    q->BindInt(1, afterId).BindInt(2, SqlLimit(limit));
    return ReadAll(*q);
}

std::vector<EventLog::Entry> EventLog::Since(std::int64_t afterId, std::size_t limit,
                                             const Filter& filter) {
    auto q = db_.Cached("SELECT id, device_time_ms, kind, text FROM events WHERE id > ?1" +
                        FilterClause(filter) + " ORDER BY id LIMIT ?2");
    q->BindInt(1, afterId).BindInt(2, SqlLimit(limit));
    BindFilter(*q, filter);
    return ReadAll(*q);
}

std::vector<EventLog::Entry> EventLog::Before(std::int64_t beforeId, std::size_t limit,
                                              const Filter& filter) {
    auto q = db_.Cached("SELECT id, device_time_ms, kind, text FROM events WHERE id < ?1" +
                        FilterClause(filter) + " ORDER BY id DESC LIMIT ?2");
    q->BindInt(1, beforeId).BindInt(2, SqlLimit(limit));
    BindFilter(*q, filter);
    std::vector<Entry> entries = ReadAll(*q);
    std::reverse(entries.begin(), entries.end());
    return entries;
}

std::size_t EventLog::Trim(std::int64_t keep, std::size_t batch) {
    // Ids grow by one with every append and only the oldest entries are ever
    // removed, so the newest `keep` entries are those above max(id) - keep.
    auto q = db_.Cached(
        "DELETE FROM events WHERE id IN (SELECT id FROM events WHERE id <= "
        "(SELECT max(id) FROM events) - ?1 ORDER BY id LIMIT ?2)");
    // A negative keep counts as 0. With keep 50 and max(id) 1100, ids up to 1050 go, at most
    // `batch` of them, lowest first. On an empty table max(id) is NULL, so nothing matches.
    q->BindInt(1, std::max<std::int64_t>(keep, 0)).BindInt(2, SqlLimit(batch));
    // A failed delete reports 0, which also ends a caller's loop that trims until nothing is
    // removed.
    if (q->Run() != SQLITE_OK) return 0;
    return std::size_t(db_.Changes());
}

std::vector<EventLog::Entry> EventLog::SinceTime(std::int64_t deviceTimeMs, std::size_t limit) {
    auto q = db_.Cached(
        "SELECT id, device_time_ms, kind, text FROM events WHERE device_time_ms >= ?1 "
        "ORDER BY id LIMIT ?2");
    q->BindInt(1, deviceTimeMs).BindInt(2, SqlLimit(limit));
    return ReadAll(*q);
}

}  // namespace hw::host

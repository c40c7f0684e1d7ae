#include "event_log.h"

#include <algorithm>

#include "database.h"

namespace hw::host {
namespace {

std::vector<EventLog::Entry> ReadAll(Statement& q) {
    std::vector<EventLog::Entry> entries;
    while (q.Step() == SQLITE_ROW)
        entries.push_back({q.ColumnInt(0), q.ColumnInt(1), q.ColumnText(2), q.ColumnText(3)});
    return entries;
}

// SQLite takes a signed limit; anything above INT64_MAX means "all".
std::int64_t SqlLimit(std::size_t limit) {
    return std::int64_t(std::min<std::size_t>(limit, std::size_t(INT64_MAX)));
}

}  // namespace

std::int64_t EventLog::Append(std::int64_t deviceTimeMs, std::string_view kind,
                              std::string_view text) {
    auto q = db_.Cached("INSERT INTO events(device_time_ms, kind, text) VALUES(?1, ?2, ?3)");
    q->BindInt(1, deviceTimeMs).BindText(2, kind).BindText(3, text);
    if (q->Run() != SQLITE_OK) return -1;
    return db_.LastInsertId();
}

std::vector<EventLog::Entry> EventLog::Since(std::int64_t afterId, std::size_t limit) {
    auto q = db_.Cached(
        "SELECT id, device_time_ms, kind, text FROM events WHERE id > ?1 ORDER BY id LIMIT ?2");
    q->BindInt(1, afterId).BindInt(2, SqlLimit(limit));
    return ReadAll(*q);
}

std::vector<EventLog::Entry> EventLog::SinceTime(std::int64_t deviceTimeMs, std::size_t limit) {
    auto q = db_.Cached(
        "SELECT id, device_time_ms, kind, text FROM events WHERE device_time_ms >= ?1 "
        "ORDER BY id LIMIT ?2");
    q->BindInt(1, deviceTimeMs).BindInt(2, SqlLimit(limit));
    return ReadAll(*q);
}

}  // namespace hw::host

// The device's event log: what happened on the device, in order, for emuctl and
// for tests to read back. The host appends; readers use a read-only Database.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hw::host {

class Database;

// How an area of the host adds a line to the event log: the host stamps it with
// the device time (and prints it in the foreground); a test collects the lines.
using LogSink = std::function<void(std::string_view kind, std::string_view text)>;

class EventLog {
public:
    struct Entry {
        std::int64_t id = 0;  // increases with every append, never reused
        std::int64_t deviceTimeMs = 0;
        std::string kind;  // e.g. "process.start", "registry.set", "time.set"
        std::string text;  // UTF-8

        bool operator==(const Entry&) const = default;
    };

    explicit EventLog(Database& db) : db_(db) {}

    // Appends an entry and returns its id, or -1 when the database refused it.
    // Committed on return unless the caller holds a Transaction.
    std::int64_t Append(std::int64_t deviceTimeMs, std::string_view kind, std::string_view text);

    // Up to `limit` entries with an id above `afterId`, oldest first. Polling
    // with the last id seen gives every entry exactly once.
    std::vector<Entry> Since(std::int64_t afterId, std::size_t limit);
    // Which entries a reader wants to see. Empty fields let everything through.
    struct Filter {
        std::vector<std::string> kindPrefixes;  // e.g. "radio." passes "radio.state"
        std::string text;  // found in the kind or the text, ASCII letters in any case
    };
    // Up to `limit` entries with an id above `afterId` that pass `filter`,
    // oldest first.
    std::vector<Entry> Since(std::int64_t afterId, std::size_t limit, const Filter& filter);
    // A page back: the newest `limit` entries with an id below `beforeId` that
    // pass `filter`, oldest first.
    std::vector<Entry> Before(std::int64_t beforeId, std::size_t limit, const Filter& filter);

    // Removes up to `batch` of the oldest entries while more than `keep` are
    // left, and returns how many went. The newest entries always stay, and a
    // small batch keeps a trim short enough to run between two requests.
    std::size_t Trim(std::int64_t keep, std::size_t batch);

    // Up to `limit` entries stamped at or after `deviceTimeMs`, in log order.
    // The device clock can be set back, so stamps need not grow with ids. This
    // reads the whole log: meant for diagnostics, not for polling.
    std::vector<Entry> SinceTime(std::int64_t deviceTimeMs, std::size_t limit);

private:
    Database& db_;
};

}  // namespace hw::host

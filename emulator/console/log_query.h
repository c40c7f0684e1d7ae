// What the console's event log view asks for: entries after the last one it
// has (following the log), or a page before the oldest one it shows (paging
// back), of some kinds and with some text.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "event_log.h"

namespace hw::console {

struct LogQuery {
    enum class Direction { After, Before };
    Direction direction = Direction::After;
    std::int64_t id = 0;      // after this id, or before it
    std::size_t limit = 500;  // at most this many entries
    host::EventLog::Filter filter;
};

// The most entries one answer carries: a page the browser shows at once.
inline constexpr std::size_t kMaxLogPage = 1000;

// Reads ?after=ID or ?before=ID (neither: the newest entries), &limit=N,
// &kinds=radio,call,... (the view's names, see LogKindNames) and &text=...;
// nothing and a reason in `error` when one is wrong.
std::optional<LogQuery> ParseLogQuery(const std::multimap<std::string, std::string>& params,
                                      std::string& error);

// The view's kinds: "radio", "call", "sound", "registry", "notification",
// "process", separated by commas in the list above.
const char* LogKindNames();

}  // namespace hw::console

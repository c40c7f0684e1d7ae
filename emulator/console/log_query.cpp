/*
 * Turns the log view's query parameters into a LogQuery: at most one of after and before picks a
 * starting id and direction, limit sets the page size, each named kind adds the event log prefixes
 * it stands for, and text is passed on as a filter. Any bad value returns nullopt with a message
 * in error naming it.
 */
#include "log_query.h"

#include <charconv>
#include <limits>
#include <vector>

namespace hw::console {
namespace {

// Each of the view's kinds and the event log kinds it stands for.
struct KindGroup {
    const char* name;
    std::vector<std::string> prefixes;
};

// Built once, on first call; names are matched exactly, so "Radio" finds no group.
const std::vector<KindGroup>& KindGroups() {
    static const std::vector<KindGroup> groups = {
        {"radio", {"radio.", "sim."}},       {"call", {"call.", "line.", "sms."}},
        {"sound", {"sound.", "alarm."}},     {"registry", {"registry."}},
        {"notification", {"notification."}}, {"process", {"process.", "shell."}},
    };
    return groups;
}

// The whole text must parse: "12x", an empty string, an out-of-range value or one under min all
// fail. Number("0", 1) fails, so limit=0 is refused, while after=0 passes with min 0.
std::optional<std::int64_t> Number(const std::string& text, std::int64_t min) {
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || n < min)
        return std::nullopt;
    return n;
}

// With a repeated parameter, find returns one of its values, not necessarily the first.
const std::string* Param(const std::multimap<std::string, std::string>& params, const char* name) {
    auto it = params.find(name);
    return it == params.end() ? nullptr : &it->second;
}

}  // namespace

const char* LogKindNames() {
    return "radio, call, sound, registry, notification, process";
}

std::optional<LogQuery> ParseLogQuery(const std::multimap<std::string, std::string>& params,
                                      std::string& error) {
    LogQuery query;
    const std::string* after = Param(params, "after");
    const std::string* before = Param(params, "before");
    if (after && before) {
        error = "ask for entries after an id or before one, not both";
        return std::nullopt;
    }
    if (after || before) {
        auto id = Number(after ? *after : *before, 0);
        if (!id) {
            error = std::string(after ? "after" : "before") + " must be an entry id, got '" +
                    (after ? *after : *before) + "'";
            return std::nullopt;
        }
        query.id = *id;
        query.direction = after ? LogQuery::Direction::After : LogQuery::Direction::Before;
    } else {
        // Neither: the newest entries, a page back from the end.
        query.id = std::numeric_limits<std::int64_t>::max();
        query.direction = LogQuery::Direction::Before;
    }
    // Without limit, the query keeps the limit a LogQuery starts with.
    if (const std::string* limit = Param(params, "limit")) {
        auto n = Number(*limit, 1);
        if (!n || std::size_t(*n) > kMaxLogPage) {
            error = "limit must be 1 to " + std::to_string(kMaxLogPage) + ", got '" + *limit + "'";
            return std::nullopt;
        }
        query.limit = std::size_t(*n);
    }
    if (const std::string* kinds = Param(params, "kinds"); kinds && !kinds->empty()) {
        std::size_t start = 0;
        for (;;) {
            std::size_t comma = kinds->find(',', start);
            // At the last name comma is npos, and substr takes the rest. An empty name, as in
            // "radio,,call" or a trailing comma, matches no group and is refused.
            std::string name = kinds->substr(start, comma - start);
            const KindGroup* group = nullptr;
            for (const KindGroup& g : KindGroups())
                if (name == g.name) group = &g;
            if (!group) {
                error = "no kind '" + name + "' (kinds: " + LogKindNames() + ")";
                return std::nullopt;
            }
            for (const std::string& prefix : group->prefixes)
                query.filter.kindPrefixes.push_back(prefix);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    if (const std::string* text = Param(params, "text")) query.filter.text = *text;
    return query;
}

}  // namespace hw::console

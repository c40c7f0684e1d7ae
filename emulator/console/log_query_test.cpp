/*
 * Checks ParseLogQuery from both sides. One table holds parameters it must accept, each with the
 * direction, id, limit, kind prefixes and text it must produce. The other holds parameters it must
 * refuse, each with the exact reason it must write to the error string. Each test walks its table,
 * so one wrong field in a case does not hide the other cases.
 */
#include "log_query.h"

#include <gtest/gtest.h>

#include <limits>

namespace hw::console {
namespace {

using Params = std::multimap<std::string, std::string>;
using Direction = LogQuery::Direction;

// With neither after nor before, the query reads as Before the largest int64 id, so every stored
// entry counts as older. A kind can give more than one prefix: radio gives radio. and sim., and
// process gives process. and shell. An empty kinds or text filters nothing.
TEST(LogQueryTest, ReadsTheDirectionThePageAndTheFilter) {
    constexpr std::int64_t kEnd = std::numeric_limits<std::int64_t>::max();
    struct Case {
        Params params;
        Direction direction;
        std::int64_t id;
        std::size_t limit;
        std::vector<std::string> prefixes;
        std::string text;
    } cases[] = {
        {{}, Direction::Before, kEnd, 500, {}, ""},
        {{{"after", "0"}}, Direction::After, 0, 500, {}, ""},
        {{{"after", "4711"}, {"limit", "20"}}, Direction::After, 4711, 20, {}, ""},
        {{{"before", "90"}, {"limit", "1000"}}, Direction::Before, 90, 1000, {}, ""},
        {{{"kinds", "radio"}}, Direction::Before, kEnd, 500, {"radio.", "sim."}, ""},
        {{{"kinds", "registry,process"}, {"text", "Hush warden"}},
         Direction::Before,
         kEnd,
         500,
         {"registry.", "process.", "shell."},
         "Hush warden"},
        {{{"kinds", ""}, {"text", ""}}, Direction::Before, kEnd, 500, {}, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        auto q = ParseLogQuery(c.params, error);
        // ASSERT ends the test on a refusal, so q is never dereferenced while empty; the streamed
        // error shows the reason that came back.
        ASSERT_TRUE(q) << error;
        EXPECT_EQ(q->direction, c.direction);
        EXPECT_EQ(q->id, c.id);
        EXPECT_EQ(q->limit, c.limit);
        EXPECT_EQ(q->filter.kindPrefixes, c.prefixes);
        EXPECT_EQ(q->filter.text, c.text);
    }
}

// The reasons are matched word for word, since the console shows them. Each quotes the raw value,
// so an id of -1, an empty id and an empty kind between two commas are each named as given.
TEST(LogQueryTest, RefusesWhatItCannotReadWithAReason) {
    struct Case {
        Params params;
        const char* says;
    } cases[] = {
        {{{"after", "x"}}, "after must be an entry id, got 'x'"},
        {{{"after", "-1"}}, "after must be an entry id, got '-1'"},
        {{{"before", ""}}, "before must be an entry id, got ''"},
        {{{"after", "1"}, {"before", "9"}}, "ask for entries after an id or before one, not both"},
        {{{"limit", "0"}}, "limit must be 1 to 1000, got '0'"},
        {{{"limit", "1001"}}, "limit must be 1 to 1000, got '1001'"},
        {{{"kinds", "radio,,call"}},
         "no kind '' (kinds: radio, call, sound, registry, notification, process)"},
        {{{"kinds", "radio.state"}},
         "no kind 'radio.state' (kinds: radio, call, sound, registry, notification, process)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseLogQuery(c.params, error));
        EXPECT_EQ(error, c.says);
    }
}

}  // namespace
}  // namespace hw::console

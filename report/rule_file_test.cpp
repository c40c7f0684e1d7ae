// Pairing the rule file's lines into rules, as tables of cases.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rules.h"

namespace {

using Pair = std::pair<std::u16string, std::u16string>;  // sequence, condition

// `name` becomes the test's name through the lambda below, so it may use only letters, digits and
// underscores.
struct PairingCase {
    const char* name;
    std::vector<std::optional<std::u16string>> lines;  // nullopt: a line that could not be read
    std::vector<Pair> rules;
};

// Feeds the lines through the same builder calls ReadRuleFile makes. The texts are copied into
// pairs before FreeRules releases them.
std::vector<Pair> Build(const std::vector<std::optional<std::u16string>>& lines) {
    RuleListBuilder builder;
    BeginRules(&builder);
    for (const auto& line : lines) AddRuleLine(&builder, line ? line->c_str() : nullptr);
    Rule* first = EndRules(&builder);
    std::vector<Pair> rules;
    // The first line of a pair is the sequence, so each pair is stored sequence first, although
    // Rule declares condition first.
    for (Rule* r = first; r; r = r->next) rules.emplace_back(r->sequence, r->condition);
    FreeRules(first);
    return rules;
}

class Pairing : public ::testing::TestWithParam<PairingCase> {};

TEST_P(Pairing, MakesTheRules) {
    EXPECT_EQ(Build(GetParam().lines), GetParam().rules);
}

// Tracing "UnreadableLineKeepsItsPlace": "H" waits as the sequence, and the null line pairs with
// it as an empty condition. Then "M" waits and pairs with "H = 2".
INSTANTIATE_TEST_SUITE_P(
    Table, Pairing,
    ::testing::Values(
        PairingCase{"Empty", {}, {}},
        PairingCase{"SequenceThenCondition",
                    {u"H,#oclock.wav\n", u"M = 0\n", u"H,( M ),#minutes.wav\n", u"#\n"},
                    {{u"H,#oclock.wav", u"M = 0"}, {u"H,( M ),#minutes.wav", u"#"}}},
        PairingCase{
            "LastLineWithoutPartnerMakesNoRule", {u"H\n", u"M = 0\n", u"M\n"}, {{u"H", u"M = 0"}}},
        PairingCase{"OnlyOneLine", {u"H\n"}, {}},
        PairingCase{"LastLineWithoutLineFeed", {u"H\n", u"M = 0"}, {{u"H", u"M = 0"}}},
        PairingCase{"CarriageReturnBeforeLineFeedIsRemoved",
                    {u"H,#a.wav\r\n", u"M = 0\r\n"},
                    {{u"H,#a.wav", u"M = 0"}}},
        PairingCase{"LoneCarriageReturnAtTheEnd", {u"H\r", u"#\r"}, {{u"H", u"#"}}},
        PairingCase{"OnlyOneLineEndIsRemoved", {u"H\n\n", u"#\r\r\n"}, {{u"H\n", u"#\r"}}},
        PairingCase{"InnerCarriageReturnStays", {u"H\r,M\n", u"#\n"}, {{u"H\r,M", u"#"}}},
        PairingCase{"EmptyLinesCountForThePairing",
                    {u"\n", u"H = 1\n", u"M\n", u"\n"},
                    {{u"", u"H = 1"}, {u"M", u""}}},
        PairingCase{"UnreadableLineKeepsItsPlace",
                    {u"H\n", std::nullopt, u"M\n", u"H = 2\n"},
                    {{u"H", u""}, {u"M", u"H = 2"}}},
        PairingCase{"SpacesAreKept", {u" H , M \n", u"  M = 0 \n"}, {{u" H , M ", u"  M = 0 "}}}),
    [](const auto& info) { return std::string(info.param.name); });

// At most one line feed, then at most one carriage return. "a\n\r" ends in a carriage return, so
// the line-feed check fails and only "\r" goes, leaving "a\n".
TEST(RuleFile, TrimLineEndRemovesOneLineFeedThenOneCarriageReturn) {
    struct {
        std::u16string in, out;
    } cases[] = {{u"", u""},         {u"\n", u""},       {u"\r\n", u""},     {u"\r", u""},
                 {u"a\n\n", u"a\n"}, {u"a\n\r", u"a\n"}, {u"a\r\r", u"a\r"}, {u"a", u"a"}};
    for (auto& c : cases) {
        std::u16string buffer = c.in;
        // TrimLineEnd writes a NUL inside the string without changing its size, so the result is
        // compared through c_str(), which stops at that NUL.
        TrimLineEnd(buffer.data());
        EXPECT_EQ(std::u16string(buffer.c_str()), c.out);
    }
}

}  // namespace

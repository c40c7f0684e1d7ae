// The condition and expression languages, as tables of cases.
#include "condition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Narrow(const std::u16string& s) {
    return std::string(s.begin(), s.end());
}

std::u16string Repeat(const std::u16string& s, int n) {
    std::u16string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct ConditionCase {
    std::u16string condition;
    int hour;
    int minute;
    bool expected;
};

class ConditionTable : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionTable, Holds) {
    const ConditionCase& c = GetParam();
    EXPECT_EQ(bool(EvaluateCondition(c.condition.c_str(), c.hour, c.minute)), c.expected)
        << "\"" << Narrow(c.condition) << "\" at " << c.hour << ":" << c.minute;
}

INSTANTIATE_TEST_SUITE_P(
    Basics, ConditionTable,
    ::testing::Values(
        // Always true: "#" first, empty, only spaces.
        ConditionCase{u"#", 3, 7, true}, ConditionCase{u"# anything = 5 !", 3, 7, true},
        ConditionCase{u"", 0, 0, true}, ConditionCase{u"   ", 0, 0, true},
        // The three comparisons; only an operator's first character counts.
        ConditionCase{u"H = 7", 7, 0, true}, ConditionCase{u"H = 7", 8, 0, false},
        ConditionCase{u"M < 10", 0, 9, true}, ConditionCase{u"M < 10", 0, 10, false},
        ConditionCase{u"M > 30", 0, 31, true}, ConditionCase{u"M > 30", 0, 30, false},
        ConditionCase{u"M >= 30", 0, 30, false}, ConditionCase{u"M => 30", 0, 30, true},
        ConditionCase{u"M <> 30", 0, 29, true},
        // A number token is read up to its first non-digit.
        ConditionCase{u"M = 15min", 0, 15, true},
        // Tokens are separated by one or more spaces, anywhere.
        ConditionCase{u"   H   =   7   ", 7, 0, true},
        // Compared as unsigned 16-bit values: 65543 is 7, and a negative
        // expression is a large number.
        ConditionCase{u"H = 65543", 7, 0, true}, ConditionCase{u"( M - 1 ) > 60000", 0, 0, true},
        ConditionCase{u"( M - 1 ) = 65535", 0, 0, true}));

INSTANTIATE_TEST_SUITE_P(
    Connectors, ConditionTable,
    ::testing::Values(
        ConditionCase{u"H = 1 | H = 2", 2, 0, true}, ConditionCase{u"H = 1 | H = 2", 3, 0, false},
        ConditionCase{u"H = 1 & M = 0", 1, 0, true}, ConditionCase{u"H = 1 & M = 0", 1, 1, false},
        // Strictly left to right: (H = 1 | H = 2) & M = 0, not H = 1 | (H = 2 & M = 0).
        ConditionCase{u"H = 1 | H = 2 & M = 0", 1, 5, false},
        ConditionCase{u"H = 1 | H = 2 & M = 0", 2, 0, true},
        // A connector is known by its first character.
        ConditionCase{u"H = 1 || H = 2", 2, 0, true},
        ConditionCase{u"H = 1 &and M = 0", 1, 0, true},
        // "!" is no connector: false at every time, even where both terms hold.
        ConditionCase{u"H = 1 ! M = 0", 1, 0, false}, ConditionCase{u"H = 1 ! M = 0", 5, 5, false},
        // A "]" outside any group ends the condition with the result so far.
        ConditionCase{u"H = 1 ] & M = 5", 1, 0, true},
        ConditionCase{u"H = 1 ] garbage", 1, 0, true}));

// The group example: true at hours 7..11 and at hour 0.
std::vector<ConditionCase> GroupCases() {
    std::vector<ConditionCase> cases;
    for (int hour = 0; hour < 24; ++hour)
        cases.push_back(ConditionCase{u"[ H > 6 & H < 12 ] | H = 0", hour, 30,
                                      hour == 0 || (hour >= 7 && hour <= 11)});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(GroupExample, ConditionTable, ::testing::ValuesIn(GroupCases()));

INSTANTIATE_TEST_SUITE_P(
    Groups, ConditionTable,
    ::testing::Values(ConditionCase{u"M = 0 & [ H = 1 | H = 13 ]", 13, 0, true},
                      ConditionCase{u"M = 0 & [ H = 1 | H = 13 ]", 13, 1, false},
                      ConditionCase{u"[ [ H = 1 ] ]", 1, 0, true},
                      ConditionCase{u"[ [ H = 1 | [ M = 5 ] ] & M = 5 ]", 1, 5, true},
                      // A group left open by the end of the line ends there.
                      ConditionCase{u"[ H = 1 | H = 2", 2, 0, true},
                      // A bad connector inside a group makes the group false; the outer level
                      // takes the token after it as its connector.
                      ConditionCase{u"[ H = 1 ! M = 0 ] | M = 0", 1, 0, false},
                      ConditionCase{u"[ H = 1 ! | ] | M = 0", 1, 0, false},
                      ConditionCase{u"[ H = 1 ! | M = 0", 3, 0, true},
                      ConditionCase{u"[ H = 1 ! & M = 0", 1, 0, false},
                      // Too deep a nesting makes the condition false, never exhausts the stack.
                      ConditionCase{Repeat(u"[ ", 200) + u"H = 1", 1, 0, false},
                      ConditionCase{Repeat(u"[ ", 20) + u"H = 1", 1, 0, true}));

// Malformed terms: false, with the tokens they should have had still read.
INSTANTIATE_TEST_SUITE_P(
    MalformedTerms, ConditionTable,
    ::testing::Values(ConditionCase{u"X = 0", 0, 0, false},  // unknown operand
                      ConditionCase{u"X = 0 | H = 4", 4, 0,
                                    true},                   // ...and the connector after it stays
                      ConditionCase{u"H ! 4", 4, 0, false},  // unknown operator
                      ConditionCase{u"H ! 4 | M = 1", 4, 1, true},
                      ConditionCase{u"H = four", 4, 0, false},  // number without a leading digit
                      ConditionCase{u"H = four | M = 1", 4, 1, true},
                      ConditionCase{u"H", 4, 0, false},  // term cut off by the end of the line
                      ConditionCase{u"H =", 4, 0, false},
                      ConditionCase{u"H = 4 |", 4, 0, true},  // a missing term after "|" is false
                      ConditionCase{u"H = 4 &", 4, 0, false},
                      ConditionCase{u"h = 4", 4, 0, false}));  // operands are upper case

INSTANTIATE_TEST_SUITE_P(
    Expressions, ConditionTable,
    ::testing::Values(ConditionCase{u"( M % 15 ) = 0", 9, 45, true},
                      ConditionCase{u"( M % 15 ) = 0", 9, 44, false},
                      ConditionCase{u"( H * 60 + M ) = 630", 10, 30, true},
                      ConditionCase{u"( H * 60 + M ) > 1000 & ( H * 60 + M ) < 1020", 16, 50, true},
                      ConditionCase{u"( 60 - M ) < 5", 8, 57, true},
                      // Division by zero leaves the value as it was.
                      ConditionCase{u"( M / 0 ) = 25", 0, 25, true},
                      ConditionCase{u"( M % 0 ) = 25", 0, 25, true}));

struct ExpressionCase {
    std::u16string tokens;  // after the opening "("
    int hour;
    int minute;
    int value;
    bool hourLast;
};

class ExpressionTable : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(ExpressionTable, Evaluates) {
    const ExpressionCase& c = GetParam();
    TokenCursor cursor = MakeCursor(c.tokens.c_str(), -1);
    ExpressionValue v = EvaluateExpression(&cursor, c.hour, c.minute);
    EXPECT_EQ(v.value, c.value) << Narrow(c.tokens);
    EXPECT_EQ(bool(v.hourLast), c.hourLast) << Narrow(c.tokens);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExpressionTable,
    ::testing::Values(
        ExpressionCase{u")", 5, 6, 0, false}, ExpressionCase{u"H )", 5, 6, 5, true},
        ExpressionCase{u"M )", 5, 6, 6, false}, ExpressionCase{u"H + M )", 5, 6, 11, false},
        ExpressionCase{u"M + H )", 5, 6, 11, true},
        // No precedence: ((2 + 3) * 4).
        ExpressionCase{u"2 + 3 * 4 )", 0, 0, 20, false},
        // The pending operation stays: both operands after "+" are added.
        ExpressionCase{u"1 + 2 3 )", 0, 0, 6, false},
        // The first operand replaces the value, later ones without an operator too.
        ExpressionCase{u"7 9 )", 0, 0, 9, false}, ExpressionCase{u"60 - M )", 0, 45, 15, false},
        ExpressionCase{u"M - 60 )", 0, 45, -15, false}, ExpressionCase{u"M / 7 )", 0, 45, 6, false},
        ExpressionCase{u"M % 7 )", 0, 45, 3, false}, ExpressionCase{u"M / 0 )", 0, 45, 45, false},
        ExpressionCase{u"M % 0 + 1 )", 0, 45, 46, false},
        // An operator is known by its first character; an unknown token is its number.
        ExpressionCase{u"5 +x 2 )", 0, 0, 7, false}, ExpressionCase{u"5 + abc )", 0, 0, 5, false},
        ExpressionCase{u"12h )", 0, 0, 12, false},
        // No closing bracket: the end of the text ends it.
        ExpressionCase{u"H * 2", 4, 0, 8, true},
        // Tokens after the ")" are not read.
        ExpressionCase{u"H ) + 5", 4, 0, 4, true},
        // 32-bit wrap-around instead of overflow.
        ExpressionCase{u"65536 * 65536 )", 0, 0, 0, false},
        ExpressionCase{u"2147483647 + 1 )", 0, 0, -2147483647 - 1, false},
        ExpressionCase{u"0 - 2147483647 - 1 / 4294967295 )", 0, 0, -2147483647 - 1, false}));

TEST(Tokens, SplitAtSpacesOnlyWithinTheGivenLength) {
    std::u16string text = u"  ( M  +1 ),rest";
    TokenCursor cursor = MakeCursor(text.c_str(), 10);
    std::vector<std::u16string> tokens;
    Token t;
    while (NextToken(&cursor, &t)) tokens.emplace_back(t.text, size_t(t.length));
    EXPECT_EQ(tokens, (std::vector<std::u16string>{u"(", u"M", u"+1"}));
    EXPECT_EQ(TokenNumber(Token{u"042x", 4}), 42u);
    EXPECT_EQ(TokenNumber(Token{u"x42", 3}), 0u);
}

}  // namespace

// The announcer's two small languages: conditions (which rule speaks) and
// expressions (a number computed from the hour and the minute).
//
// Both read space-separated tokens, and the first character of a token decides
// what it is. The tokenising state lives in a cursor that belongs to one call,
// so several announcements may evaluate at the same time.
//
// Conditions: terms joined by "|" and "&", evaluated strictly left to right
// without precedence; a term is "[" condition "]" or operand operator number,
// with the operand H, M or "(" expression ")", the operator <, = or > and a
// decimal number, compared as unsigned 16-bit values. A line beginning with
// "#", and an empty line, are always true.
//
// Expressions: "(" then operands (H, M or a decimal number) and operators
// (+ - * / %) up to ")". The value starts at 0; an operator sets the pending
// operation, which stays until the next operator; an operand applies it (the
// first operand simply replaces the value).
//
// Where the rule text is malformed the evaluation stays defined:
// - an operand other than H, M, "(" or "[", an operator not beginning with <, =
//   or >, a number not beginning with a digit, or a term cut off by the end of
//   the line make that term false (the tokens the term should have had are
//   still read, so the connectors after it stay in step);
// - a division or remainder by zero leaves the value as it was;
// - values are 32-bit and wrap around; number tokens are read digit by digit
//   up to the first other character, also wrapping;
// - groups nest at most kMaxConditionDepth deep; a deeper one makes the whole
//   condition false.
#pragma once

#include "windows.h"

constexpr int kMaxConditionDepth = 64;

// A position in a text being tokenised; `end` is one past its last character.
struct TokenCursor {
    const WCHAR* next;
    const WCHAR* end;
};

struct Token {
    const WCHAR* text;
    int length;
};

// A cursor over `length` characters of `text`, or up to its terminator when
// `length` is negative.
TokenCursor MakeCursor(const WCHAR* text, int length);
// The next token (a run of characters other than the space), or FALSE at the end.
BOOL NextToken(TokenCursor* cursor, Token* token);

// The value of the leading decimal digits of a token (0 when it has none).
DWORD TokenNumber(const Token& token);

struct ExpressionValue {
    int value;
    // H was named after the last M (or without any M): the value is an hour,
    // which the twelve-hour reduction of a sequence item applies to.
    BOOL hourLast;
};

// Evaluates an expression whose "(" the cursor has just passed, up to and
// including the token that begins with ")" (or the end of the text).
ExpressionValue EvaluateExpression(TokenCursor* cursor, int hour, int minute);

// Whether `condition` (one line of the rule file) holds at hour:minute. `hour`
// is the hour as the announcement passes it (1..12 on the twelve-hour clock).
BOOL EvaluateCondition(const WCHAR* condition, int hour, int minute);

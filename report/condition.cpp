/*
 * Evaluates the rule file's conditions and expressions by reading space-separated tokens from a
 * per-call TokenCursor. EvaluateCondition sets up a ConditionState holding the cursor, hour and
 * minute. EvaluateLevel and EvaluateTerm then recurse over it for bracketed groups, all advancing
 * that one cursor. A term that begins with "(" calls EvaluateExpression, which moves the cursor
 * past the ")" before the comparison is read.
 */
#include "condition.h"

namespace {

enum class Operation { Take, Add, Subtract, Multiply, Divide, Remainder };

// 32-bit arithmetic that wraps instead of overflowing.
int Wrap(long long value) {
    // Keeps the low 32 bits, so 2147483647 + 1 gives -2147483648.
    return int(static_cast<unsigned int>(static_cast<unsigned long long>(value)));
}

int Apply(Operation operation, int value, int operand) {
    switch (operation) {
        case Operation::Take:
            // The first operand of an expression replaces the starting 0.
            return operand;
        case Operation::Add:
            return Wrap((long long)value + operand);
        case Operation::Subtract:
            return Wrap((long long)value - operand);
        case Operation::Multiply:
            return Wrap((long long)value * operand);
        case Operation::Divide:
            // A zero divisor leaves the value unchanged ("( M / 0 )" at 9:45 gives 45). Widening
            // to long long lets INT_MIN / -1 come out as 2147483648, which then wraps to INT_MIN.
            return operand == 0 ? value : Wrap((long long)value / operand);
        case Operation::Remainder:
            return operand == 0 ? value : Wrap((long long)value % operand);
    }
    return value;
}

// How one level of a condition (the whole line, or a group) ended.
enum class LevelEnd { EndOfLine, CloseBracket, BadConnector };

// Shared by every level of one condition: nested levels advance the same cursor, and tooDeep
// survives the unwinding so that it fails the whole condition.
struct ConditionState {
    TokenCursor cursor;
    int hour;
    int minute;
    BOOL tooDeep;
};

BOOL EvaluateLevel(ConditionState* state, int depth, LevelEnd* how);

// One term: a group, or operand operator number.
BOOL EvaluateTerm(ConditionState* state, int depth) {
    Token token;
    if (!NextToken(&state->cursor, &token)) return FALSE;
    int left = 0;
    BOOL known = TRUE;
    switch (token.text[0]) {
        case u'[': {
            // The line itself is depth 0, so groups nest 63 deep and the 64th "[" sets tooDeep.
            if (depth + 1 >= kMaxConditionDepth) {
                state->tooDeep = TRUE;
                return FALSE;
            }
            LevelEnd how;
            // A group cut off by a bad connector counts as false; the level
            // above goes on with the token after it.
            return EvaluateLevel(state, depth + 1, &how);
        }
        case u'H':
            left = state->hour;
            break;
        case u'M':
            left = state->minute;
            break;
        // EvaluateExpression consumes tokens through the ")", so the operator is the token after
        // it.
        case u'(':
            left = EvaluateExpression(&state->cursor, state->hour, state->minute).value;
            break;
        default:
            // The operator and number are still read below, so the connector after this term is
            // found where expected.
            known = FALSE;
            break;
    }
    Token op;
    if (!NextToken(&state->cursor, &op)) return FALSE;
    Token number;
    if (!NextToken(&state->cursor, &number)) return FALSE;
    if (!known || number.text[0] < u'0' || number.text[0] > u'9') return FALSE;
    // Both sides are compared as 16-bit unsigned values: a computed -1 becomes 65535, and the
    // number 65536 becomes 0.
    WORD a = WORD(left);
    WORD b = WORD(TokenNumber(number));
    // Only the first character counts, so "<=" acts as "<".
    switch (op.text[0]) {
        case u'<':
            return a < b;
        case u'=':
            return a == b;
        case u'>':
            return a > b;
    }
    return FALSE;
}

BOOL EvaluateLevel(ConditionState* state, int depth, LevelEnd* how) {
    BOOL result = EvaluateTerm(state, depth);
    // No precedence: "A | B & C" is (A | B) & C.
    for (;;) {
        Token token;
        if (!NextToken(&state->cursor, &token)) {
            *how = LevelEnd::EndOfLine;
            return result;
        }
        switch (token.text[0]) {
            case u'|': {
                // The term is evaluated before combining, never skipped as a short circuit would,
                // so its tokens are always consumed and the next connector stays in step.
                BOOL term = EvaluateTerm(state, depth);
                result = result || term;
                break;
            }
            case u'&': {
                BOOL term = EvaluateTerm(state, depth);
                result = result && term;
                break;
            }
            case u']':
                *how = LevelEnd::CloseBracket;
                return result;
            default:
                *how = LevelEnd::BadConnector;
                return FALSE;
        }
    }
}

}  // namespace

TokenCursor MakeCursor(const WCHAR* text, int length) {
    // A null text gives an empty cursor whose first NextToken reports the end.
    if (!text) return TokenCursor{nullptr, nullptr};
    return TokenCursor{text, text + (length < 0 ? wcslen(text) : size_t(length))};
}

BOOL NextToken(TokenCursor* cursor, Token* token) {
    const WCHAR* p = cursor->next;
    while (p < cursor->end && *p == u' ') ++p;
    if (p >= cursor->end) {
        // Leaving next at end keeps every later call returning FALSE.
        cursor->next = p;
        return FALSE;
    }
    const WCHAR* start = p;
    while (p < cursor->end && *p != u' ') ++p;
    token->text = start;
    token->length = int(p - start);
    cursor->next = p;
    return TRUE;
}

DWORD TokenNumber(const Token& token) {
    DWORD value = 0;
    // Stops at the first non-digit: "12abc" gives 12 and "x" gives 0. The DWORD arithmetic wraps
    // on long digit runs.
    for (int i = 0; i < token.length && token.text[i] >= u'0' && token.text[i] <= u'9'; ++i)
        value = value * 10 + DWORD(token.text[i] - u'0');
    return value;
}

ExpressionValue EvaluateExpression(TokenCursor* cursor, int hour, int minute) {
    ExpressionValue result{0, FALSE};
    Operation pending = Operation::Take;
    Token token;
    while (NextToken(cursor, &token)) {
        // Any token starting with an operator character is an operator, so "-5" sets subtraction
        // and its 5 is ignored.
        switch (token.text[0]) {
            case u')':
                return result;
            case u'+':
                pending = Operation::Add;
                break;
            case u'-':
                pending = Operation::Subtract;
                break;
            case u'*':
                pending = Operation::Multiply;
                break;
            case u'/':
                pending = Operation::Divide;
                break;
            case u'%':
                pending = Operation::Remainder;
                break;
            case u'H':
                result.value = Apply(pending, result.value, hour);
                result.hourLast = TRUE;
                break;
            case u'M':
                result.value = Apply(pending, result.value, minute);
                result.hourLast = FALSE;
                break;
            default:
                // Words give 0. Without an operator in between, the pending operation repeats: "(
                // 2 + 3 4 )" gives 9 and "( H M )" gives the minute. Numbers leave hourLast alone,
                // so "( H + 1 )" still counts as an hour.
                result.value = Apply(pending, result.value, int(TokenNumber(token)));
                break;
        }
    }
    return result;
}

BOOL EvaluateCondition(const WCHAR* condition, int hour, int minute) {
    // Comment lines, empty lines and a null pointer make the rule apply at every time.
    if (!condition || condition[0] == 0 || condition[0] == u'#') return TRUE;
    ConditionState state{MakeCursor(condition, -1), hour, minute, FALSE};
    TokenCursor probe = state.cursor;
    Token first;
    if (!NextToken(&probe, &first)) return TRUE;  // only spaces: as empty
    LevelEnd how;
    // A "]" outside any group ends the condition like the end of the line.
    BOOL result = EvaluateLevel(&state, 0, &how);
    return result && !state.tooDeep;
}

// The caller-number dialog's text work, apart from its window: a list of
// numbers separated by commas is shown one number per line, and read back.
// Every result is a new text from malloc (nullptr when memory runs out) that
// the caller releases.
#pragma once

#include "windows.h"

// "123,456" as the lines "123" CR LF "456".
WCHAR* NumbersAsLines(const WCHAR* numbers);
// The lines back as a list: each line break (CR LF, or a lone CR or LF) becomes
// one comma, except that a break at the very start, or right after another
// break, adds nothing, so empty lines vanish. A break at the end stays a comma.
WCHAR* LinesAsNumbers(const WCHAR* text);
// The digits 0 to 9 of `number`, in order ("+49 (30) 123" gives "4930123").
WCHAR* DigitsOf(const WCHAR* number);
// `text` with `digits` on a line of their own at its end: a line break goes
// first only when the text is not empty and does not already end in one.
WCHAR* WithNumberLine(const WCHAR* text, const WCHAR* digits);
// `text` with `inserted` put in at position `at` (clamped to the text).
WCHAR* WithCharacterAt(const WCHAR* text, int at, WCHAR inserted);

/*
 * Converts between the comma list of caller numbers and the one-number-per-line text an edit
 * control shows, and builds edited copies of such text. Each routine sizes a malloc'd result from
 * its input's length, fills it in one pass and ends it with a terminator; nullptr means the
 * allocation failed. NumbersAsLines followed by LinesAsNumbers gives back any list without empty
 * entries unchanged.
 */
#include "numbers_text.h"

#include <cstdlib>

namespace {

// Allocates room for `characters` plus the terminating zero, uninitialised.
WCHAR* NewText(size_t characters) {
    return static_cast<WCHAR*>(malloc((characters + 1) * sizeof(WCHAR)));
}

bool IsBreak(WCHAR c) {
    return c == u'\r' || c == u'\n';
}

}  // namespace

WCHAR* NumbersAsLines(const WCHAR* numbers) {
    size_t commas = 0;
    for (const WCHAR* c = numbers; *c; ++c) commas += *c == u',';
    // Each comma becomes two characters, so the output is exactly length plus comma count:
    // "123,456" has 7 characters and 1 comma, giving 8 plus the terminator.
    WCHAR* lines = NewText(wcslen(numbers) + commas);
    if (!lines) return nullptr;
    WCHAR* out = lines;
    for (const WCHAR* c = numbers; *c; ++c) {
        if (*c == u',') {
            *out++ = u'\r';
            *out++ = u'\n';
        } else {
            *out++ = *c;
        }
    }
    *out = 0;
    return lines;
}

// The output is never longer than the input, because each break of one or two characters writes at
// most one comma.
WCHAR* LinesAsNumbers(const WCHAR* text) {
    WCHAR* numbers = NewText(wcslen(text));
    if (!numbers) return nullptr;
    WCHAR* out = numbers;
    for (const WCHAR* c = text; *c; ++c) {
        if (!IsBreak(*c)) {
            *out++ = *c;
            continue;
        }
        // CR LF is one break.
        if (c[0] == u'\r' && c[1] == u'\n') ++c;
        // A comma goes out only after some output that does not already end in one. For
        // "12\r\n\r\n34" the first break writes the comma after "12" and the second finds it and
        // writes nothing; "\r\n\r\n" stays empty.
        if (out != numbers && out[-1] != u',') *out++ = u',';
    }
    *out = 0;
    return numbers;
}

WCHAR* DigitsOf(const WCHAR* number) {
    WCHAR* digits = NewText(wcslen(number));
    if (!digits) return nullptr;
    WCHAR* out = digits;
    for (const WCHAR* c = number; *c; ++c)
        if (*c >= u'0' && *c <= u'9') *out++ = *c;
    *out = 0;
    return digits;
}

WCHAR* WithNumberLine(const WCHAR* text, const WCHAR* digits) {
    size_t length = wcslen(text);
    bool needsBreak = length > 0 && !IsBreak(text[length - 1]);
    // Two extra characters leave room for a CR LF even when none is added.
    WCHAR* result = NewText(length + 2 + wcslen(digits));
    if (!result) return nullptr;
    wcscpy(result, text);
    if (needsBreak) wcscat(result, u"\r\n");
    wcscat(result, digits);
    return result;
}

WCHAR* WithCharacterAt(const WCHAR* text, int at, WCHAR inserted) {
    size_t length = wcslen(text);
    // A negative position becomes 0 and one past the end becomes the length, so -1 on "12" inserts
    // at the front and 9 inserts at the end.
    size_t place = at < 0 ? 0 : size_t(at) > length ? length : size_t(at);
    WCHAR* result = NewText(length + 1);
    if (!result) return nullptr;
    for (size_t i = 0; i < place; ++i) result[i] = text[i];
    result[place] = inserted;
    // Runs through i == length, so the terminator moves up one place as well.
    for (size_t i = place; i <= length; ++i) result[i + 1] = text[i];
    return result;
}

// The C library's string functions for the platform's 16-bit WCHAR, the
// Win32 lstr* family, and number parsing.
#include "wstring.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

int Compare(WCHAR a, WCHAR b) {
    return int(a) - int(b);
}

// Parses an unsigned magnitude the way strtol does: blanks, a sign, an optional
// "0x" for base 16 (or a base chosen from the prefix when base is 0), then
// digits. `overflow` is set once the value passes `limit`.
struct Parsed {
    ULONGLONG value = 0;
    bool negative = false;
    bool overflow = false;
    const WCHAR* end = nullptr;  // first character not used; the input when no digits
};

int DigitValue(WCHAR c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'z') return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
    return 99;
}

Parsed ParseInteger(const WCHAR* s, int base, ULONGLONG limit) {
    Parsed out;
    out.end = s;
    if (base != 0 && (base < 2 || base > 36)) return out;
    const WCHAR* p = s;
    while (iswspace(*p)) ++p;
    if (*p == u'+' || *p == u'-') out.negative = *p++ == u'-';
    if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') &&
        DigitValue(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = p[0] == u'0' ? 8 : 10;
    }
    const WCHAR* digits = p;
    for (; DigitValue(*p) < base; ++p) {
        if (out.overflow) continue;
        out.value = out.value * ULONGLONG(base) + ULONGLONG(DigitValue(*p));
        if (out.value > limit) out.overflow = true;
    }
    if (p != digits) out.end = p;
    return out;
}

// Decimal digits with 32-bit wrap-around, as the phone's C library gives for
// out-of-range text (no saturation, no undefined behaviour).
std::int32_t WrappingDecimal(const WCHAR* s) {
    if (!s) return 0;
    while (iswspace(*s)) ++s;
    bool negative = false;
    if (*s == u'+' || *s == u'-') negative = *s++ == u'-';
    std::uint32_t value = 0;
    for (; iswdigit(*s); ++s) value = value * 10u + std::uint32_t(*s - u'0');
    if (negative) value = 0u - value;
    return std::int32_t(value);
}

}  // namespace

size_t wcslen(const WCHAR* s) {
    const WCHAR* p = s;
    while (*p) ++p;
    return size_t(p - s);
}

size_t wcsnlen(const WCHAR* s, size_t max) {
    size_t n = 0;
    while (n < max && s[n]) ++n;
    return n;
}

WCHAR* wcscpy(WCHAR* dst, const WCHAR* src) {
    WCHAR* d = dst;
    while ((*d++ = *src++)) {
    }
    return dst;
}

WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t n) {
    size_t i = 0;
    for (; i < n && src[i]; ++i) dst[i] = src[i];
    for (; i < n; ++i) dst[i] = 0;
    return dst;
}

WCHAR* wcscat(WCHAR* dst, const WCHAR* src) {
    wcscpy(dst + wcslen(dst), src);
    return dst;
}

WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t n) {
    WCHAR* d = dst + wcslen(dst);
    size_t i = 0;
    for (; i < n && src[i]; ++i) d[i] = src[i];
    d[i] = 0;
    return dst;
}

int wcscmp(const WCHAR* a, const WCHAR* b) {
    while (*a && *a == *b) ++a, ++b;
    return Compare(*a, *b);
}

int wcsncmp(const WCHAR* a, const WCHAR* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i] || !a[i]) return Compare(a[i], b[i]);
    }
    return 0;
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) {
    return _wcsnicmp(a, b, SIZE_MAX);
}

int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        WCHAR x = towlower(a[i]), y = towlower(b[i]);
        if (x != y || !x) return Compare(x, y);
    }
    return 0;
}

const WCHAR* wcschr(const WCHAR* s, WCHAR c) {
    for (;; ++s) {
        if (*s == c) return s;
        if (!*s) return nullptr;
    }
}
WCHAR* wcschr(WCHAR* s, WCHAR c) {
    return const_cast<WCHAR*>(wcschr(static_cast<const WCHAR*>(s), c));
}

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) {
    const WCHAR* found = nullptr;
    for (;; ++s) {
        if (*s == c) found = s;
        if (!*s) return found;
    }
}
WCHAR* wcsrchr(WCHAR* s, WCHAR c) {
    return const_cast<WCHAR*>(wcsrchr(static_cast<const WCHAR*>(s), c));
}

const WCHAR* wcsstr(const WCHAR* s, const WCHAR* find) {
    size_t n = wcslen(find);
    if (n == 0) return s;
    for (; *s; ++s)
        if (*s == *find && wcsncmp(s, find, n) == 0) return s;
    return nullptr;
}
WCHAR* wcsstr(WCHAR* s, const WCHAR* find) {
    return const_cast<WCHAR*>(wcsstr(static_cast<const WCHAR*>(s), find));
}

WCHAR* _wcsdup(const WCHAR* s) {
    if (!s) return nullptr;
    size_t bytes = (wcslen(s) + 1) * sizeof(WCHAR);
    auto* copy = static_cast<WCHAR*>(std::malloc(bytes));
    if (copy) std::memcpy(copy, s, bytes);
    return copy;
}

WCHAR* _wcslwr(WCHAR* s) {
    for (WCHAR* p = s; *p; ++p) *p = towlower(*p);
    return s;
}

WCHAR* _wcsupr(WCHAR* s) {
    for (WCHAR* p = s; *p; ++p) *p = towupper(*p);
    return s;
}

int _wtoi(const WCHAR* s) {
    return WrappingDecimal(s);
}
LONG _wtol(const WCHAR* s) {
    return WrappingDecimal(s);
}

LONG wcstol(const WCHAR* s, WCHAR** end, int base) {
    Parsed p = ParseInteger(s, base, 0x80000000ull);
    if (end) *end = const_cast<WCHAR*>(p.end);
    // -2^31 fits, +2^31 does not.
    if (p.overflow || (!p.negative && p.value > 0x7FFFFFFFull)) {
        errno = ERANGE;
        return p.negative ? INT32_MIN : INT32_MAX;
    }
    return p.negative ? LONG(-LONGLONG(p.value)) : LONG(p.value);
}

ULONG wcstoul(const WCHAR* s, WCHAR** end, int base) {
    Parsed p = ParseInteger(s, base, 0xFFFFFFFFull);
    if (end) *end = const_cast<WCHAR*>(p.end);
    if (p.overflow) {
        errno = ERANGE;
        return 0xFFFFFFFFu;
    }
    // A minus sign negates in unsigned arithmetic, as strtoul does.
    return p.negative ? ULONG(0u - ULONG(p.value)) : ULONG(p.value);
}

int lstrlenW(LPCWSTR s) {
    return s ? int(wcslen(s)) : 0;
}

LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src) {
    if (!dst || !src) return nullptr;
    return wcscpy(dst, src);
}

LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int n) {
    if (!dst || !src) return nullptr;
    if (n <= 0) return dst;
    // Copies at most n - 1 characters and always terminates.
    int i = 0;
    for (; i < n - 1 && src[i]; ++i) dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src) {
    if (!dst || !src) return nullptr;
    return wcscat(dst, src);
}

// The lstrcmp pair orders text for people: letters compare alphabetically
// whatever their case, and only text that differs in case alone is ordered
// lower case first ("a" < "B" < "b").
int lstrcmpW(LPCWSTR a, LPCWSTR b) {
    int folded = lstrcmpiW(a, b);
    if (folded != 0 || !a || !b) return folded;
    for (; *a; ++a, ++b) {
        if (*a == *b) continue;
        bool aLower = towupper(*a) != *a;
        return aLower ? -1 : 1;
    }
    return 0;
}

int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
    if (!a || !b) return a ? 1 : b ? -1 : 0;
    int c = _wcsicmp(a, b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

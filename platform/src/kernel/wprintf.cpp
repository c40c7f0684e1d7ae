// The platform's printf family for WCHAR text: wsprintfW and the bounded
// _snwprintf / swprintf forms, which share one formatter.
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

#include "utf.h"
#include "wstring.h"

namespace {

// wvsprintfW copies at most 1023 characters and then the terminator, so a 2000-character result
// returns 1023.
constexpr size_t kWsprintfLimit = 1024;  // characters, terminator included
// ReadNumber clamps after every digit, so the value before a multiply is at most 1048576, and
// 1048576 * 10 + 9 still fits an int.
constexpr int kMaxField = 1 << 20;       // caps absurd widths and precisions

enum class Size { Default, Short, Long, LongLong };

// One parsed directive: a type of 0 means the format ended inside it, and a precision of -1 means
// none was given.
struct Conversion {
    bool left = false;
    bool zero = false;
    bool alternate = false;
    int width = 0;
    int precision = -1;  // none
    Size size = Size::Default;
    WCHAR type = 0;
};

class Formatter {
public:
    // Arguments come from this private copy, which the destructor ends; copying is deleted so that
    // it is ended once.
    explicit Formatter(va_list args) { va_copy(args_, args); }
    ~Formatter() { va_end(args_); }
    Formatter(const Formatter&) = delete;
    Formatter& operator=(const Formatter&) = delete;

    // Arguments are consumed in the order that directives and their '*' fields appear: a width
    // star, then a precision star, then the value.
    std::u16string Run(const WCHAR* format) {
        const WCHAR* p = format;
        while (*p) {
            if (*p != u'%') {
                out_ += *p++;
                continue;
            }
            ++p;
            Conversion c;
            p = ParseConversion(p, c);
            if (!c.type) break;  // the format ended inside a conversion
            Convert(c);
        }
        return std::move(out_);
    }

private:
    int ReadNumber(const WCHAR*& p) {
        if (*p == u'*') {
            ++p;
            return va_arg(args_, int);
        }
        int value = 0;
        for (; iswdigit(*p); ++p) value = std::min(value * 10 + (*p - u'0'), kMaxField);
        return value;
    }

    const WCHAR* ParseConversion(const WCHAR* p, Conversion& c) {
        // Flags repeat until another character appears; a leading '0' is a flag, so "%08X" gets
        // the zero flag and a width of 8.
        for (;; ++p) {
            if (*p == u'-') {
                c.left = true;
            } else if (*p == u'0') {
                c.zero = true;
            } else if (*p == u'#') {
                c.alternate = true;
            } else {
                break;
            }
        }
        c.width = ReadNumber(p);
        if (c.width < 0) {  // a negative '*' width means left-justified
            c.left = true;
            // Negating INT32_MIN would overflow, so that value goes straight to the cap.
            c.width = c.width == INT32_MIN ? kMaxField : -c.width;
        }
        c.width = std::min(c.width, kMaxField);
        if (*p == u'.') {
            ++p;
            c.precision = ReadNumber(p);
            // A negative '*' precision counts as none, as if no '.' had been given.
            if (c.precision < 0) c.precision = -1;
            c.precision = std::min(c.precision, kMaxField);
        }
        // Longer prefixes are tested first, so "ll" is not read as 'l' followed by a type of 'l';
        // 'w' means the same as 'l'.
        if (p[0] == u'l' && p[1] == u'l') {
            c.size = Size::LongLong;
            p += 2;
        } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
            c.size = Size::LongLong;
            p += 3;
        } else if (p[0] == u'I' && p[1] == u'3' && p[2] == u'2') {
            c.size = Size::Long;
            p += 3;
        } else if (*p == u'l' || *p == u'w') {
            c.size = Size::Long;
            ++p;
        } else if (*p == u'h') {
            c.size = Size::Short;
            ++p;
        }
        c.type = *p;
        return *p ? p + 1 : p;
    }

    // For s and c the type is wide unless 'h' narrows it; for S and C it is narrow unless 'l' or
    // 'w' widens it.
    void Convert(const Conversion& c) {
        switch (c.type) {
            case u'd':
            case u'i':
                return Signed(c);
            case u'u':
            case u'x':
            case u'X':
                return Unsigned(c);
            case u's':
                return c.size == Size::Short ? Narrow(c) : Wide(c);
            case u'S':
                return c.size == Size::Long ? Wide(c) : Narrow(c);
            case u'c':
            case u'C':
                return Char(c);
            default:
                // '%%' and anything this formatter does not know print the character.
                out_ += c.type;
                return;
        }
    }

    void Signed(const Conversion& c) {
        // Only LongLong reads 64 bits, so %ld reads an int. 'h' cuts the value to 16 bits and
        // re-signs it: 70000 becomes 70000 - 65536 = 4464.
        LONGLONG value = c.size == Size::LongLong ? va_arg(args_, long long) : va_arg(args_, int);
        if (c.size == Size::Short) value = SHORT(value);
        // Negating in unsigned arithmetic lets the most negative 64-bit value through without
        // overflow.
        ULONGLONG magnitude = value < 0 ? 0ull - ULONGLONG(value) : ULONGLONG(value);
        Number(c, magnitude, value < 0 ? u"-" : u"");
    }

    void Unsigned(const Conversion& c) {
        ULONGLONG value =
            c.size == Size::LongLong ? va_arg(args_, unsigned long long) : va_arg(args_, unsigned);
        if (c.size == Size::Short) value = USHORT(value);
        const char16_t* prefix = u"";
        // '#' adds a prefix only for x and X, and never for zero: "%#x" of 0 prints "0".
        if (c.alternate && value != 0 && c.type != u'u') prefix = c.type == u'x' ? u"0x" : u"0X";
        Number(c, value, prefix);
    }

    void Number(const Conversion& c, ULONGLONG value, std::u16string_view prefix) {
        const char* digitSet = c.type == u'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        unsigned base = (c.type == u'x' || c.type == u'X') ? 16 : 10;
        std::u16string digits;
        // Digits come out least significant first, so the precision zeros appended here lead after
        // the reverse: "%.3d" of 7 goes "7", "700", "007".
        for (; value; value /= base) digits += WCHAR(digitSet[value % base]);
        // Zero has one digit unless an explicit precision of 0 asks for none.
        if (digits.empty() && c.precision != 0) digits.push_back(u'0');
        if (c.precision > 0 && digits.size() < size_t(c.precision))
            digits.append(size_t(c.precision) - digits.size(), u'0');
        std::reverse(digits.begin(), digits.end());

        size_t length = prefix.size() + digits.size();
        size_t pad = size_t(c.width) > length ? size_t(c.width) - length : 0;
        if (c.left) {
            out_.append(prefix).append(digits).append(pad, u' ');
        } else if (c.zero && c.precision < 0) {
            out_.append(prefix).append(pad, u'0').append(digits);
        } else {
            out_.append(pad, u' ').append(prefix).append(digits);
        }
    }

    void Wide(const Conversion& c) {
        const WCHAR* s = va_arg(args_, const WCHAR*);
        if (!s) s = u"(null)";
        size_t max = c.precision < 0 ? SIZE_MAX : size_t(c.precision);
        Text(c, std::u16string_view(s, wcsnlen(s, max)));
    }

    void Narrow(const Conversion& c) {
        const char* s = va_arg(args_, const char*);
        if (!s) s = "(null)";
        size_t max = c.precision < 0 ? SIZE_MAX : size_t(c.precision);
        // The precision bounds the bytes read, and then again the UTF-16 units after conversion.
        std::u16string text = platform::ToUtf16(std::string_view(s, strnlen(s, max)));
        if (text.size() > max) text.resize(max);
        Text(c, text);
    }

    void Char(const Conversion& c) {
        int value = va_arg(args_, int);
        bool narrow = c.type == u'C' ? c.size != Size::Long : c.size == Size::Short;
        if (narrow) {
            char byte = char(value);
            Text(c, platform::ToUtf16(std::string_view(&byte, 1)));
        } else {
            WCHAR ch = WCHAR(value);
            Text(c, std::u16string_view(&ch, 1));
        }
    }

    void Text(const Conversion& c, std::u16string_view text) {
        size_t pad = size_t(c.width) > text.size() ? size_t(c.width) - text.size() : 0;
        if (c.left) {
            out_.append(text).append(pad, u' ');
        } else {
            // Text, unlike numbers, is zero-padded whenever the zero flag is set: "%05s" of "ab"
            // gives "000ab".
            out_.append(pad, c.zero ? u'0' : u' ').append(text);
        }
    }

    va_list args_;
    std::u16string out_;
};

std::u16string Format(const WCHAR* format, va_list args) {
    if (!format) return {};
    return Formatter(args).Run(format);
}

}  // namespace

int wvsprintfW(LPWSTR out, LPCWSTR format, va_list args) {
    if (!out) return 0;
    std::u16string text = Format(format, args);
    size_t n = std::min(text.size(), kWsprintfLimit - 1);
    std::copy_n(text.begin(), n, out);
    out[n] = 0;
    return int(n);
}

int wsprintfW(LPWSTR out, LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsprintfW(out, format, args);
    va_end(args);
    return n;
}

int _vsnwprintf(WCHAR* out, size_t count, const WCHAR* format, va_list args) {
    std::u16string text = Format(format, args);
    // With no buffer at all the call only measures.
    if (!out) return count == 0 ? int(std::min<size_t>(text.size(), INT32_MAX)) : -1;
    // One slot must remain for the terminator: 7 characters in a count of 8 are copied whole and 7
    // is returned.
    if (text.size() < count) {
        std::copy(text.begin(), text.end(), out);
        out[text.size()] = 0;
        return int(text.size());
    }
    // Otherwise count - 1 characters and a terminator are written and -1 is returned; a count of 0
    // writes nothing.
    if (count > 0) {
        std::copy_n(text.begin(), count - 1, out);
        out[count - 1] = 0;
    }
    return -1;
}

int _snwprintf(WCHAR* out, size_t count, const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf(out, count, format, args);
    va_end(args);
    return n;
}

// This swprintf takes a count and behaves exactly as _snwprintf.
int swprintf(WCHAR* out, size_t count, const WCHAR* format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf(out, count, format, args);
    va_end(args);
    return n;
}

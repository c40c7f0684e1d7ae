/*
 * Converts between UTF-16 and UTF-8 one code point at a time, replacing anything malformed with
 * U+FFFD instead of dropping it. Utf16ToUtf8 joins a high surrogate with a following low one and
 * replaces any lone surrogate. Utf8ToUtf16 decodes a lead byte and its continuation bytes, refuses
 * overlong forms, values above U+10FFFF and encoded surrogates, and splits supplementary code
 * points back into pairs.
 */
#include "utf16.h"

namespace hw {

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // One byte per unit is only a lower bound; multi-byte output grows past it.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = text[i];
        char32_t c = 0xFFFD;
        // The lead byte's top bits give the continuation count: 110xxxxx one, 1110xxxx two,
        // 11110xxx three; a stray continuation byte or a byte of 0xF8 or more gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra == 0) {
            c = b;
            i += 1;
        } else if (extra > 0) {
            // 0x3F >> extra keeps the lead's payload bits: 5 for a two-byte form, 4 for three, 3
            // for four.
            char32_t v = b & (0x3F >> extra);
            bool ok = true;
            for (int k = 1; k <= extra; ++k) {
                if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) >> 6) != 2) {
                    ok = false;
                    break;
                }
                v = (v << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
            static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
            // kMin refuses overlong encodings, such as C0 80 spelling 0 in two bytes.
            if (ok && v >= kMin[extra] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                c = v;
                i += extra + 1;
            } else {
                // Only the lead byte is skipped, so the bytes after it are read again as starts of
                // their own, and this lead yields one U+FFFD.
                i += 1;
            }
        } else {
            i += 1;
        }
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

}  // namespace hw

// Character classes and case mapping of the platform's 16-bit characters:
// ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic.
#include "wstring.h"

namespace {

// A block where upper- and lower-case letters alternate: the upper-case letter
// sits on the even (or odd) code and its lower-case form right after it.
struct PairBlock {
    WCHAR first;
    WCHAR last;
    bool upperEven;
};
constexpr PairBlock kPairBlocks[] = {
    {0x0100, 0x012F, true}, {0x0132, 0x0137, true},  {0x0139, 0x0148, false},
    {0x014A, 0x0177, true}, {0x0179, 0x017E, false}, {0x0460, 0x0481, true},
    {0x048A, 0x04BF, true}, {0x04C1, 0x04CE, false}, {0x04D0, 0x052F, true},
};

bool IsPairUpper(const PairBlock& b, WCHAR c) {
    return c >= b.first && c < b.last && ((c % 2 == 0) == b.upperEven);
}
bool IsPairLower(const PairBlock& b, WCHAR c) {
    return c > b.first && c <= b.last && ((c % 2 == 0) != b.upperEven);
}

// Blocks where the two cases are a fixed distance apart: [first, last] are
// upper-case letters whose lower-case form is `offset` higher.
struct ShiftBlock {
    WCHAR first;
    WCHAR last;
    WCHAR offset;
};
constexpr ShiftBlock kShiftBlocks[] = {
    {u'A', u'Z', 32},     {0x00C0, 0x00D6, 32}, {0x00D8, 0x00DE, 32}, {0x0386, 0x0386, 38},
    {0x0388, 0x038A, 37}, {0x038C, 0x038C, 64}, {0x038E, 0x038F, 63}, {0x0391, 0x03A1, 32},
    {0x03A3, 0x03AB, 32}, {0x0400, 0x040F, 80}, {0x0410, 0x042F, 32},
};

}  // namespace

WCHAR towlower(WCHAR c) {
    for (const ShiftBlock& b : kShiftBlocks)
        if (c >= b.first && c <= b.last) return WCHAR(c + b.offset);
    for (const PairBlock& b : kPairBlocks)
        if (IsPairUpper(b, c)) return WCHAR(c + 1);
    if (c == 0x0178) return 0x00FF;  // Y with diaeresis has its capital outside Latin-1
    if (c == 0x04C0) return 0x04CF;
    return c;
}

WCHAR towupper(WCHAR c) {
    for (const ShiftBlock& b : kShiftBlocks)
        if (c >= b.first + b.offset && c <= b.last + b.offset) return WCHAR(c - b.offset);
    for (const PairBlock& b : kPairBlocks)
        if (IsPairLower(b, c)) return WCHAR(c - 1);
    if (c == 0x00FF) return 0x0178;
    if (c == 0x03C2) return 0x03A3;  // final sigma
    if (c == 0x04CF) return 0x04C0;
    return c;
}

int iswdigit(WCHAR c) {
    return c >= u'0' && c <= u'9';
}

int iswspace(WCHAR c) {
    if ((c >= 0x09 && c <= 0x0D) || c == u' ') return 1;
    switch (c) {
        case 0x0085:
        case 0x00A0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return 1;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

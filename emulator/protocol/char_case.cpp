#include "char_case.h"

namespace hw {
namespace {

// A block where upper- and lower-case letters alternate: the upper-case letter
// sits on the even (or odd) code and its lower-case form right after it.
struct PairBlock {
    char16_t first;
    char16_t last;
    bool upperEven;
};
constexpr PairBlock kPairBlocks[] = {
    {0x0100, 0x012F, true}, {0x0132, 0x0137, true},  {0x0139, 0x0148, false},
    {0x014A, 0x0177, true}, {0x0179, 0x017E, false}, {0x0460, 0x0481, true},
    {0x048A, 0x04BF, true}, {0x04C1, 0x04CE, false}, {0x04D0, 0x052F, true},
};

bool IsPairUpper(const PairBlock& b, char16_t c) {
    return c >= b.first && c < b.last && ((c % 2 == 0) == b.upperEven);
}
bool IsPairLower(const PairBlock& b, char16_t c) {
    return c > b.first && c <= b.last && ((c % 2 == 0) != b.upperEven);
}

// Blocks where the two cases are a fixed distance apart: [first, last] are
// upper-case letters whose lower-case form is `offset` higher.
struct ShiftBlock {
    char16_t first;
    char16_t last;
    char16_t offset;
};
constexpr ShiftBlock kShiftBlocks[] = {
    {u'A', u'Z', 32},     {0x00C0, 0x00D6, 32}, {0x00D8, 0x00DE, 32}, {0x0386, 0x0386, 38},
    {0x0388, 0x038A, 37}, {0x038C, 0x038C, 64}, {0x038E, 0x038F, 63}, {0x0391, 0x03A1, 32},
    {0x03A3, 0x03AB, 32}, {0x0400, 0x040F, 80}, {0x0410, 0x042F, 32},
};

}  // namespace

char16_t LowerChar(char16_t c) {
    for (const ShiftBlock& b : kShiftBlocks)
        if (c >= b.first && c <= b.last) return char16_t(c + b.offset);
    for (const PairBlock& b : kPairBlocks)
        if (IsPairUpper(b, c)) return char16_t(c + 1);
    if (c == 0x0178) return 0x00FF;  // Y with diaeresis has its capital outside Latin-1
    if (c == 0x04C0) return 0x04CF;
    return c;
}

char16_t UpperChar(char16_t c) {
    for (const ShiftBlock& b : kShiftBlocks)
        if (c >= b.first + b.offset && c <= b.last + b.offset) return char16_t(c - b.offset);
    for (const PairBlock& b : kPairBlocks)
        if (IsPairLower(b, c)) return char16_t(c - 1);
    if (c == 0x00FF) return 0x0178;
    if (c == 0x03C2) return 0x03A3;  // final sigma
    if (c == 0x04CF) return 0x04C0;
    return c;
}

}  // namespace hw

// Character classes and case mapping of the platform's 16-bit characters. The
// case mapping itself is shared with the device host (char_case.h).
#include "char_case.h"
#include "wstring.h"

WCHAR towlower(WCHAR c) {
    return hw::LowerChar(c);
}

WCHAR towupper(WCHAR c) {
    return hw::UpperChar(c);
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

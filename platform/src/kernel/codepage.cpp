// MultiByteToWideChar / WideCharToMultiByte. The device's "ANSI" code page is
// UTF-8, so every code page a program may name converts as UTF-8.
#include <algorithm>
#include <cstring>
#include <string>

#include "kernel.h"
#include "utf.h"
#include "wstring.h"

namespace {

constexpr UINT kOemCodePage = 1;
constexpr UINT kMacCodePage = 2;
constexpr UINT kThreadCodePage = 3;

bool KnownCodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == kOemCodePage || codePage == kMacCodePage ||
           codePage == kThreadCodePage || codePage == CP_UTF8;
}

// The common tail of both conversions: a size query, a copy, or the
// "buffer too small" failure.
template <class Out, class Text>
int Deliver(const Text& converted, Out* dst, int dstLen) {
    if (converted.size() > size_t(INT32_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int needed = int(converted.size());
    if (dstLen == 0) return needed;
    if (needed > dstLen) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(converted.begin(), converted.end(), dst);
    return needed;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR src, int srcLen, LPWSTR dst, int dstLen) {
    if (!KnownCodePage(codePage) || !src || srcLen == 0 || srcLen < -1 || dstLen < 0 ||
        (dstLen > 0 && !dst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // -1: the text is NUL-terminated and the terminator is converted with it.
    size_t length = srcLen == -1 ? std::strlen(src) + 1 : size_t(srcLen);
    return Deliver(platform::ToUtf16(std::string_view(src, length)), dst, dstLen);
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcLen, LPSTR dst, int dstLen,
                        LPCSTR, LPBOOL usedDefault) {
    if (!KnownCodePage(codePage) || !src || srcLen == 0 || srcLen < -1 || dstLen < 0 ||
        (dstLen > 0 && !dst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // UTF-8 can hold every character, so the default character is never used;
    // unpaired surrogates become U+FFFD.
    if (usedDefault) *usedDefault = FALSE;
    size_t length = srcLen == -1 ? wcslen(src) + 1 : size_t(srcLen);
    return Deliver(platform::ToUtf8(std::u16string_view(src, length)), dst, dstLen);
}

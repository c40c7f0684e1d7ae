/*
 * Turns a shortcut file into the program to start and its arguments. ReadShortcut reads at most
 * the file's first 4096 bytes, ShortcutText decodes them to UTF-16, and ParseShortcut keeps the
 * first line, checks that a run of digits comes before `#`, and splits what follows into program
 * and arguments.
 */
#include "shortcut.h"

#include "windows.h"

namespace platform {
namespace {

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

std::u16string_view Trim(std::u16string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

// Trimming first drops leading spaces and blank lines, so "  9#  \Windows\a.exe  \n" still starts
// with its count.
std::optional<ShortcutTarget> ParseShortcut(std::u16string_view text) {
    text = Trim(text);
    // Only the first line counts.
    size_t lineEnd = text.find_first_of(u"\r\n");
    if (lineEnd != std::u16string_view::npos) text = text.substr(0, lineEnd);
    size_t hash = text.find(u'#');
    // A `#` at the start means an empty count and is refused like a missing one; the digits are
    // checked but never compared with the command's length.
    if (hash == 0 || hash == std::u16string_view::npos) return std::nullopt;
    for (char16_t c : text.substr(0, hash))
        if (c < u'0' || c > u'9') return std::nullopt;

    std::u16string_view command = Trim(text.substr(hash + 1));
    ShortcutTarget target;
    std::u16string_view rest;
    // A quoted program ends at the next quote, and its arguments may follow it with no space:
    // `0#"\Windows\c.exe"-x` gives "-x".
    if (!command.empty() && command.front() == u'"') {
        size_t close = command.find(u'"', 1);
        if (close == std::u16string_view::npos) return std::nullopt;
        target.program = std::u16string(Trim(command.substr(1, close - 1)));
        rest = command.substr(close + 1);
    } else {
        // Unquoted, the program runs to the first space; with no space, substr(0, npos) takes the
        // whole command and the arguments are empty.
        size_t space = command.find(u' ');
        target.program = std::u16string(command.substr(0, space));
        rest = space == std::u16string_view::npos ? std::u16string_view() : command.substr(space);
    }
    // Empty quotes, as in `12#""`, leave no program.
    if (target.program.empty()) return std::nullopt;
    target.arguments = std::u16string(Trim(rest));
    return target;
}

std::u16string ShortcutText(std::string_view bytes) {
    std::u16string text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        // The bytes are paired little-endian after the two-byte mark; an odd last byte is dropped
        // by the `i + 1` bound.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += char16_t(static_cast<unsigned char>(bytes[i]) |
                             static_cast<unsigned char>(bytes[i + 1]) << 8);
        return text;
    }
    // UTF-8; a byte that does not fit is kept as the Latin-1 character it would be.
    for (size_t i = 0; i < bytes.size();) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        // A byte from 0x80 to 0xBF gets no extra bytes and fails `ok`. The mask keeps the lead
        // byte's payload: for C3 A9, `extra` is 1, 0xC3 & 0x1F = 0x03, and (0x03 << 6) | 0x29 =
        // 0xE9.
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = b < 0x80 || extra > 0;
        for (int k = 1; ok && k <= extra; ++k) {
            // A sequence cut short by the end of the bytes keeps only its lead byte as Latin-1;
            // the bytes after it are decoded on their own.
            if (i + k >= bytes.size()) {
                ok = false;
                break;
            }
            unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) ok = false;
            c = c << 6 | (next & 0x3F);
        }
        if (!ok) {
            text += char16_t(b);
            ++i;
            continue;
        }
        // Above 0xFFFF the code point becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
        // giving 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            text += char16_t(0xD800 + (c >> 10));
            text += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            text += char16_t(c);
        }
        i += size_t(extra) + 1;
    }
    return text;
}

std::optional<ShortcutTarget> ReadShortcut(const std::u16string& path) {
    constexpr DWORD kMaxShortcutBytes = 4096;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes(kMaxShortcutBytes, '\0');
    DWORD read = 0;
    // A single read fills at most the buffer; only the first line counts, so a longer file loses
    // nothing that is used.
    BOOL ok = ReadFile(file, bytes.data(), kMaxShortcutBytes, &read, nullptr);
    CloseHandle(file);
    if (!ok) return std::nullopt;
    bytes.resize(read);
    return ParseShortcut(ShortcutText(bytes));
}

}  // namespace platform

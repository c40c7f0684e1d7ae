// Start Menu shortcuts: a `.lnk` file on the phone is one line of text, a
// character count, `#`, then the command line, its program usually quoted:
//   23#"\Program Files\Hushwarden\Hushwarden.exe" -options
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct ShortcutTarget {
    std::u16string program;    // the device path, without quotes
    std::u16string arguments;  // what follows it, without leading spaces
};

// The target of a shortcut file's text, or nullopt when the text is not a
// shortcut to a program (no count, no `#`, no program, an unclosed quote).
// The count is not checked against the command: shortcuts written by hand
// often get it wrong, and the line's end says where the command ends.
std::optional<ShortcutTarget> ParseShortcut(std::u16string_view text);

// A shortcut file's bytes as text: UTF-16LE when it starts with its byte order
// mark, otherwise UTF-8 (which covers the ASCII files phones write).
std::u16string ShortcutText(std::string_view bytes);

// The target of the shortcut file at the device path `path` (its first 4 KB),
// or nullopt when it cannot be read or names no program.
std::optional<ShortcutTarget> ReadShortcut(const std::u16string& path);

}  // namespace platform

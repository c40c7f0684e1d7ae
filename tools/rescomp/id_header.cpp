/*
 * Collects numeric ids from a C++ header line by line. Definition picks a name and the raw value
 * text out of a #define line or an inline constexpr line, PlainNumber turns that text into a
 * number, and ReadIdHeader adds the pair to the caller's map. Lines that fit neither form, or
 * whose value is not a plain number, are skipped without complaint. A name seen before, in this
 * header or in an earlier one sharing the map, may appear again only with the same value.
 */
#include "id_header.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <string_view>

namespace rescomp {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The value of a "#define NAME VALUE" line when VALUE is a plain number, as
// written in C++: decimal or 0x hexadecimal, perhaps in parentheses, perhaps
// with a u/U/l/L suffix, perhaps followed by a // comment.
std::optional<std::int64_t> PlainNumber(std::string_view value) {
    // '(0x10u) // ok' loses its comment, blanks, parentheses and suffix in turn, leaving 0x10,
    // which is parsed in base 16 as 16.
    if (auto comment = value.find("//"); comment != value.npos) value = value.substr(0, comment);
    value = Trim(value);
    if (value.size() >= 2 && value.front() == '(' && value.back() == ')')
        value = Trim(value.substr(1, value.size() - 2));
    while (!value.empty() && std::string_view("uUlL").find(value.back()) != value.npos)
        value.remove_suffix(1);
    int base = 10;
    if (value.starts_with("0x") || value.starts_with("0X")) {
        base = 16;
        value.remove_prefix(2);
    }
    std::int64_t number = 0;
    // A decimal value may be negative, since from_chars into int64_t accepts a leading '-'.
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number, base);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size())
        return std::nullopt;
    return number;
}

// The name and the rest of a line that defines a number: "#define NAME VALUE",
// or "inline constexpr TYPE NAME = VALUE;" as the program's own headers write
// their ids. Nothing for any other line.
std::optional<std::pair<std::string, std::string_view>> Definition(std::string_view line) {
    auto nameAt = [](std::string_view rest) {
        std::size_t end = 0;
        while (end < rest.size() &&
               (std::isalnum(static_cast<unsigned char>(rest[end])) || rest[end] == '_'))
            ++end;
        return end;
    };
    std::string_view rest = Trim(line);
    // '# define' is accepted. The isspace test keeps #defined and #define_x from matching.
    if (rest.starts_with("#")) {
        rest = Trim(rest.substr(1));
        if (!rest.starts_with("define") || rest.size() == 6 ||
            !std::isspace(static_cast<unsigned char>(rest[6])))
            return std::nullopt;
        rest = Trim(rest.substr(6));
        // For an include guard the rest is empty, and for a function-like macro it starts with
        // '(x)', so PlainNumber refuses both.
        std::size_t end = nameAt(rest);
        return std::pair{std::string(rest.substr(0, end)), rest.substr(end)};
    }
    // The name is the last word before the first '=': 'inline constexpr int kOk = 100; // x' gives
    // kOk and ' 100'.
    if (!rest.starts_with("inline constexpr ")) return std::nullopt;
    auto equals = rest.find('=');
    if (equals == rest.npos) return std::nullopt;
    std::string_view left = Trim(rest.substr(0, equals));
    std::size_t start = left.size();
    while (start > 0 &&
           (std::isalnum(static_cast<unsigned char>(left[start - 1])) || left[start - 1] == '_'))
        --start;
    std::string_view value = rest.substr(equals + 1);
    if (auto semicolon = value.find(';'); semicolon != value.npos) {
        std::string_view after = Trim(value.substr(semicolon + 1));
        // Any text after the ';' other than a // comment makes the line count as no definition.
        if (!after.empty() && !after.starts_with("//")) return std::nullopt;
        value = value.substr(0, semicolon);
    }
    return std::pair{std::string(left.substr(start)), value};
}

}  // namespace

std::optional<std::string> ReadIdHeader(const std::filesystem::path& header,
                                        std::map<std::string, std::int64_t>& names) {
    std::ifstream in(header);
    if (!in) return "cannot open the ids header " + header.string();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        auto definition = Definition(line);
        if (!definition) continue;
        const std::string& name = definition->first;
        auto value = PlainNumber(definition->second);
        if (name.empty() || !value) continue;
        // emplace leaves an existing entry unchanged, so a repeat with the same value passes,
        // while a different value is reported with both values.
        auto [it, fresh] = names.emplace(name, *value);
        if (!fresh && it->second != *value)
            return header.string() + ":" + std::to_string(number) + ": " + name +
                   " is defined again with another value (" + std::to_string(it->second) +
                   " before, " + std::to_string(*value) + " here)";
    }
    return std::nullopt;
}

}  // namespace rescomp

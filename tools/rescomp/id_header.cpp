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
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number, base);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size())
        return std::nullopt;
    return number;
}

}  // namespace

std::optional<std::string> ReadIdHeader(const std::filesystem::path& header,
                                        std::map<std::string, std::int64_t>& names) {
    std::ifstream in(header);
    if (!in) return "cannot open the ids header " + header.string();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string_view rest = Trim(line);
        if (!rest.starts_with("#")) continue;
        rest = Trim(rest.substr(1));
        if (!rest.starts_with("define") || rest.size() == 6 ||
            !std::isspace(static_cast<unsigned char>(rest[6])))
            continue;
        rest = Trim(rest.substr(6));
        std::size_t nameEnd = 0;
        while (nameEnd < rest.size() &&
               (std::isalnum(static_cast<unsigned char>(rest[nameEnd])) || rest[nameEnd] == '_'))
            ++nameEnd;
        const std::string name(rest.substr(0, nameEnd));
        auto value = PlainNumber(rest.substr(nameEnd));
        if (name.empty() || !value) continue;
        auto [it, fresh] = names.emplace(name, *value);
        if (!fresh && it->second != *value)
            return header.string() + ":" + std::to_string(number) + ": " + name +
                   " is defined again with another value (" + std::to_string(it->second) +
                   " before, " + std::to_string(*value) + " here)";
    }
    return std::nullopt;
}

}  // namespace rescomp

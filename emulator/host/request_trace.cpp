#include "request_trace.h"

#include <cstdio>

#include "status_codes.h"
#include "utf16.h"

namespace hw::host::trace {

std::string Shorten(std::string text, size_t max) {
    if (text.size() <= max) return text;
    // Cut at a character boundary: never inside a UTF-8 sequence.
    size_t cut = max;
    while (cut > 0 && (std::uint8_t(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text + "...";
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Count(size_t n, std::string_view what) {
    return std::to_string(n) + " " + std::string(what) + (n == 1 ? "" : "s");
}

// Only quotes and control characters are escaped: device paths, full of
// backslashes, read as they are.
std::string Quote(std::string_view utf8) {
    std::string text;
    for (char ch : utf8) {
        if (ch == '"') {
            text += "\\\"";
        } else if (std::uint8_t(ch) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", unsigned(std::uint8_t(ch)));
            text += escaped;
        } else {
            text += ch;
        }
    }
    return "\"" + Shorten(std::move(text), kMaxText) + "\"";
}

std::string Quote(std::u16string_view text) {
    return Quote(Utf16ToUtf8(text));
}

std::vector<std::string_view> FieldNames(std::string_view list) {
    std::vector<std::string_view> names;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        names.push_back(name);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return names;
}

std::string StatusText(std::uint32_t status) {
    if (std::optional<std::string_view> name = StatusName(status)) return std::string(*name);
    return "error " + std::to_string(status);
}

void Write(std::uint64_t connection, std::string_view who, std::string_view what) {
    std::string line = "trace conn " + std::to_string(connection) + ", " + std::string(who) + ": " +
                       std::string(what) + "\n";
    // One write per line, so that lines stay whole in a log that others append to.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace hw::host::trace

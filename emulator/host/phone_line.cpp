#include "phone_line.h"

#include "utf16.h"

namespace hw::host {

std::vector<std::u16string> ParseLineNames(std::string_view list) {
    std::vector<std::u16string> lines;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        if (!name.empty()) lines.push_back(Utf8ToUtf16(name));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return lines;
}

std::string ShowNumber(std::u16string_view number) {
    return number.empty() ? "withheld" : "\"" + Utf16ToUtf8(number) + "\"";
}

std::optional<RingingCall> PhoneLine::End() {
    std::optional<RingingCall> ended = std::move(ringing_);
    ringing_.reset();
    return ended;
}

}  // namespace hw::host

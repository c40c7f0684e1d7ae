#include "calendar_text.h"

#include <algorithm>
#include <cctype>

namespace hw::host {
namespace {

// One logical line of a text: where its physical lines begin and end (line
// ends included), and the line unfolded.
struct Logical {
    std::size_t begin = 0, end = 0;
    std::string_view line;  // into `unfolded` when it was folded, else into the text
};

// Walks the logical lines of a text. A folded line (a line that begins with a
// space or a tab continues the one before) is joined as libical joins it: the
// line end and the one blank are left out.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}

    bool Next(Logical& out) {
        if (at_ >= text_.size()) return false;
        out.begin = at_;
        std::string_view first = Physical();
        if (at_ >= text_.size() || !Continues()) {
            out.end = at_;
            out.line = first;
            return true;
        }
        unfolded_.assign(first);
        while (at_ < text_.size() && Continues()) unfolded_.append(Physical().substr(1));
        out.end = at_;
        out.line = unfolded_;
        return true;
    }

private:
    bool Continues() const { return text_[at_] == ' ' || text_[at_] == '\t'; }
    // The physical line at `at_` without its line end; `at_` moves past it.
    std::string_view Physical() {
        std::size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view line = text_.substr(at_, end - at_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at_ = end == text_.size() ? end : end + 1;
        return line;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string unfolded_;
};

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A line's name (up to the first ';' or ':'), upper case, and its value (after
// the first ':' outside a quoted parameter value); no value when it has no ':'.
std::string_view Name(std::string_view line) {
    return line.substr(0, std::min(line.find_first_of(";:"), line.size()));
}

std::optional<std::string_view> Value(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = Name(line).size(); i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) return line.substr(i + 1);
    }
    return std::nullopt;
}

bool NameIs(std::string_view line, std::string_view name) {
    std::string_view own = Name(line);
    return own.size() == name.size() &&
           std::equal(own.begin(), own.end(), name.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           });
}

// A note's text as the comparison of notes takes it: escapes are undone on
// reading, so a note and the line it was read from differ by backslashes.
std::string Plain(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '\\') out += c;
    return out;
}

// Appends a logical line's physical lines with CRLF line ends.
void AppendCrlf(std::string& out, std::string_view lines) {
    std::size_t at = 0;
    while (at < lines.size()) {
        std::size_t end = lines.find('\n', at);
        if (end == std::string_view::npos) end = lines.size();
        std::string_view line = lines.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.append(line);
        out.append("\r\n");
        at = end + 1;
    }
}

}  // namespace

std::optional<std::vector<ComponentText>> SliceComponents(std::string_view text) {
    std::vector<ComponentText> components;
    std::vector<std::string> open;  // kinds of the components around the line
    std::size_t begin = 0;
    Lines lines(text);
    Logical l;
    while (lines.Next(l)) {
        if (open.empty() && l.line.find_first_not_of(" \t") == std::string_view::npos) continue;
        std::optional<std::string_view> value = Value(l.line);
        if (NameIs(l.line, "BEGIN") && value) {
            if (open.empty() && Upper(*value) != "VCALENDAR") return std::nullopt;
            open.push_back(Upper(*value));
            if (open.size() == 2) {
                begin = l.begin;
                components.push_back(ComponentText{open.back(), "", {}});
            }
        } else if (NameIs(l.line, "END") && value) {
            if (open.empty() || open.back() != Upper(*value)) return std::nullopt;
            open.pop_back();
            if (open.size() == 1) components.back().text = text.substr(begin, l.end - begin);
            if (open.empty()) return components;
        } else if (open.empty()) {
            return std::nullopt;
        } else if (open.size() == 2 && NameIs(l.line, "UID") && value) {
            components.back().uid = std::string(*value);
        }
    }
    return std::nullopt;
}

std::optional<std::string> WithoutDroppedLines(std::string_view text,
                                               const std::vector<std::string>& notes) {
    std::vector<std::string> carried;  // the text's own X-LIC-ERROR lines
    std::vector<std::string> empty;    // names of the lines with empty values
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    Lines lines(text);
    Logical l;
    while (lines.Next(l)) {
        std::optional<std::string_view> value = Value(l.line);
        if (NameIs(l.line, "X-LIC-ERROR") && value) {
            carried.push_back(Plain(*value));
            continue;
        }
        if (value && value->empty() && !NameIs(l.line, "BEGIN") && !NameIs(l.line, "END")) {
            // The parser names every extension property "X".
            std::string name = Upper(Name(l.line));
            empty.push_back(name.rfind("X-", 0) == 0 ? "X" : name);
            continue;
        }
        AppendCrlf(out, text.substr(l.begin, l.end - l.begin));
    }
    constexpr std::string_view kNoValue = "No value for ";
    for (const std::string& note : notes) {
        if (auto c = std::find(carried.begin(), carried.end(), Plain(note)); c != carried.end()) {
            carried.erase(c);
            continue;
        }
        std::size_t end = note.find(" property");
        if (note.rfind(kNoValue, 0) != 0 || end == std::string::npos) return std::nullopt;
        std::string name = note.substr(kNoValue.size(), end - kNoValue.size());
        auto e = std::find(empty.begin(), empty.end(), name);
        if (e == empty.end()) return std::nullopt;
        empty.erase(e);
    }
    if (!carried.empty() || !empty.empty()) return std::nullopt;
    return out;
}

}  // namespace hw::host

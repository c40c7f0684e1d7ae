/*
 * Turns iCalendar text into its appointments' line numbers. Physical lines are split on '\n' with
 * any '\r' dropped, and folded lines are joined into logical lines. Each logical line is split
 * into a name and a value, and BEGIN/END lines are counted as a depth. Properties seen at depth 2
 * inside a VEVENT are kept with the line each began on. Find then answers from those lines.
 */
#include "calendar_lines.h"

#include <cctype>

namespace hw::host {
namespace {

std::string Upper(std::string_view text) {
    std::string out(text);
    // std::toupper needs the byte as unsigned char, so bytes above 127 stay valid arguments.
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A logical line's name (up to the first ';' or ':') and value (after the first
// ':' that stands outside a quoted parameter value).
void Split(std::string_view line, std::string& name, std::string& value) {
    // With neither ';' nor ':', the whole line is the name and the value stays empty.
    size_t end = line.find_first_of(";:");
    name = Upper(line.substr(0, end));
    value.clear();
    bool quoted = false;
    for (size_t i = end == std::string_view::npos ? line.size() : end; i < line.size(); ++i) {
        // In DTSTART;X="a:b":20240101, the ':' inside the quotes is skipped, so the value is
        // 20240101.
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) {
            value = std::string(line.substr(i + 1));
            return;
        }
    }
}

}  // namespace

const EventLines::Line* EventLines::Find(std::string_view name, std::string_view value) const {
    const Line* first = nullptr;
    for (const Line& line : lines) {
        if (line.name != name) continue;
        // An exact value match wins at once; otherwise the first line of that name is the
        // fallback.
        if (line.value == value) return &line;
        if (!first) first = &line;
    }
    return first;
}

std::vector<EventLines> ScanEventLines(std::string_view text) {
    std::vector<EventLines> events;
    // Components open around the current line: 1 inside the calendar, 2 inside
    // one of its appointments, more inside an alarm.
    int depth = 0;
    bool inEvent = false;
    std::string logical, name, value;
    int number = 0, startedAt = 0;
    auto finish = [&] {
        if (logical.empty()) return;
        Split(logical, name, value);
        std::string upperValue = Upper(value);
        if (name == "BEGIN") {
            ++depth;
            if (depth == 2 && upperValue == "VEVENT") {
                inEvent = true;
                events.push_back(EventLines{startedAt, {}});
            }
        } else if (name == "END") {
            // Only the END at depth 2 closes the appointment; an alarm's END at depth 3 leaves it
            // open.
            if (depth == 2) inEvent = false;
            if (depth > 0) --depth;
        } else if (inEvent && depth == 2) {
            events.back().lines.push_back(EventLines::Line{startedAt, name, value});
        }
        logical.clear();
    };
    size_t at = 0;
    // The <= lets empty text pass once; a final empty line is ignored by finish.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        std::string_view line =
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number;
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            // Only the one leading space or tab of the fold is dropped.
            logical.append(line.substr(1));  // a folded line continues the one before
        } else {
            finish();
            logical = std::string(line);
            startedAt = number;
        }
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    // The last logical line has no next line to flush it.
    finish();
    return events;
}

}  // namespace hw::host

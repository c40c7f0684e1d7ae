// Where the appointments of an iCalendar text stand. libical keeps no line
// numbers, so an import that refuses an appointment finds here the line to name:
// for each VEVENT directly inside the calendar, in file order, the line it
// begins on and its own property lines (an alarm's lines inside it are not its
// own), unfolded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hw::host {

struct EventLines {
    struct Line {
        int number = 0;     // 1-based, of the line's first physical line
        std::string name;   // the property's name, upper case
        std::string value;  // what follows the first ':' outside quotes
    };
    int begin = 0;  // the line of BEGIN:VEVENT
    std::vector<Line> lines;

    // The first line of property `name` whose value is `value`, else the first
    // of that name; nullptr when the appointment has none.
    const Line* Find(std::string_view name, std::string_view value = {}) const;
};

std::vector<EventLines> ScanEventLines(std::string_view text);

}  // namespace hw::host

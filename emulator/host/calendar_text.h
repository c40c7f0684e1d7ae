// The text of the components of an iCalendar file, as they were written.
// Writing a large calendar through libical costs more than reading it: the
// store keeps the text each appointment came with and writes that again, so
// an import writes anew only what libical changed on reading.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hw::host {

// One component directly inside the calendar: its kind ("VEVENT",
// "VTIMEZONE" ..., upper case), the value of its own UID line (empty when it
// has none) and its lines from BEGIN to END, line ends included.
struct ComponentText {
    std::string kind;
    std::string uid;
    std::string_view text;
};

// The components directly inside the VCALENDAR that `text` begins with (blank
// lines before it aside), in order; nothing when the text is not one whole
// calendar whose BEGIN and END lines pair up.
std::optional<std::vector<ComponentText>> SliceComponents(std::string_view text);

// A component's `text` with CRLF line ends and without the lines libical's
// parser dropped, as the notes (X-LIC-ERROR) it left in their place say: an
// empty value ("No value for LOCATION property. ..."), and X-LIC-ERROR lines
// the text carries itself, which are read as notes. Nothing when the notes do
// not account for exactly those lines: then only libical can write what it
// read.
std::optional<std::string> WithoutDroppedLines(std::string_view text,
                                               const std::vector<std::string>& notes);

}  // namespace hw::host

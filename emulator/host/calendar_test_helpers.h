// What the calendar's tests write: device wall times, and iCalendar texts
// built from their lines.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace hw::host {

// The device's wall-clock milliseconds of a date and time.
inline std::int64_t Wall(int y, int mo, int d, int h, int mi) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    return std::int64_t(timegm(&t)) * 1000;
}

inline std::string Calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

inline std::string Event(const std::string& lines) {
    return "BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\n";
}

}  // namespace hw::host

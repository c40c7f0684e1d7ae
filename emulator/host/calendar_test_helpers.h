// What the calendar's tests write: device wall times, and iCalendar texts
// built from their lines.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "temp_dir_test.h"

namespace hw::host {

// The device's wall-clock milliseconds of a date and time.
inline std::int64_t Wall(int y, int mo, int d, int h = 0, int mi = 0) {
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

// A fresh directory for the store's calendar.ics, with the host in Berlin's
// zone, as the device's zone the calendar tests are written for.
class CalendarFileTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ::setenv("TZ", ":Europe/Berlin", 1);
        ::tzset();
    }
    std::filesystem::path File() const { return dir_ / "calendar.ics"; }
    void WriteFile(const std::string& text) { std::ofstream(File(), std::ios::binary) << text; }
    std::string ReadFile() const {
        std::ifstream in(File(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

}  // namespace hw::host

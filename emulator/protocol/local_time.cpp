/*
 * Formats millisecond timestamps as text. FormatLocalTime uses the process's local zone and shows
 * milliseconds; FormatWallMinutes reads the value as universal time and stops at minutes.
 */
#include "local_time.h"

#include <cstdio>
#include <ctime>

namespace hw {

std::string FormatLocalTime(std::int64_t ms) {
    time_t seconds = time_t(ms / 1000);
    tm t{};
    localtime_r(&seconds, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, int(ms % 1000));
    return text;
}

std::string FormatWallMinutes(std::int64_t wallMs) {
    time_t seconds = time_t(wallMs / 1000);
    tm t{};
    gmtime_r(&seconds, &t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &t);
    return text;
}

}  // namespace hw

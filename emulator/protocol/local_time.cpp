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

}  // namespace hw

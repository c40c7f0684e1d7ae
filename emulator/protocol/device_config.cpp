/*
 * Reads, checks and writes a device's hardware profile as key = value lines. Parse strips #
 * comments and blanks from each line and hands each pair to Set, which checks the value for its
 * key and stores it. Load feeds Parse a file read with plain system calls, and Save writes what
 * Serialize makes through WritePrivateFile. StandardFolders and BarHeight stand apart from the
 * config: a fixed folder list and a size derived from the screen.
 */
#include "device_config.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <system_error>

#include "private_files.h"

namespace hw {
namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    size_t e = s.find_last_not_of(" \t\r");
    // An all-blank string gives an empty string rather than a substring with bad bounds.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool ParseInt(const std::string& text, long min, long max, long& out) {
    if (text.empty()) return false;
    size_t used = 0;
    try {
        // Base 0 accepts 0x0409 as hex and 010 as octal 8; stol throws on no digits or overflow,
        // caught as a failure.
        out = std::stol(text, &used, 0);
    } catch (...) {
        return false;
    }
    // used must cover the whole text, so 240px is refused, and the value must lie in [min, max].
    return used == text.size() && out >= min && out <= max;
}

// The whole of `file` into `text`. Every device program reads its config as it
// starts: plain reads keep the C++ streams out of that start, whose first use
// (setting up their locale) costs a launcher more than its work before it posts.
bool ReadWhole(const std::filesystem::path& file, std::string& text) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char chunk[4096];
    ssize_t n = 0;
    // EINTR retries the read; the loop ends at end of file (0) or another error (-1).
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(chunk, size_t(n));
    ::close(fd);
    // True only when the file was read to its end.
    return n == 0;
}

bool ParseBool(const std::string& text, bool& out) {
    if (text == "yes" || text == "true" || text == "1") {
        out = true;
        return true;
    }
    if (text == "no" || text == "false" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

}  // namespace

const std::vector<std::string>& StandardFolders() {
    static const std::vector<std::string> folders = {
        "Windows",      "Windows/StartUp", "Windows/Start Menu", "Windows/Start Menu/Programs",
        "My Documents", "Program Files",   "Application Data",   "Temp",
    };
    return folders;
}

std::string DeviceConfig::Serialize() const {
    std::ostringstream out;
    char lang[8];
    // language is written as four hex digits, e.g. 1033 becomes 0x0409, which Set reads back
    // through base 0.
    std::snprintf(lang, sizeof lang, "0x%04x", uiLanguage);
    out << "# Hardware profile of this emulated device.\n"
        << "screen = " << screenWidth << "x" << screenHeight << "\n"
        << "language = " << lang << "\n"
        << "version = " << versionMajor << "." << versionMinor << "." << versionBuild << "\n"
        << "bluetooth = " << (bluetooth ? "yes" : "no") << "\n"
        << "wifi = " << (wifi ? "yes" : "no") << "\n"
        << "sim-pin = " << simPin << "\n"
        << "sim-pin-tries = " << simPinTries << "\n"
        << "radio-delay-ms = " << radioDelayMs << "\n"
        << "event-log-rows = " << eventLogRows << "\n"
        << "storage-card = " << (storageCard ? "yes" : "no") << "\n"
        << "timezone = " << timeZone << "\n"
        << "system-ui = " << (systemUi ? "yes" : "no") << "\n"
        << "phone-lines = " << phoneLines << "\n";
    return out.str();
}

bool DeviceConfig::Set(const std::string& key, const std::string& value, std::string& error) {
    long n = 0;
    if (key == "screen") {
        size_t x = value.find('x');
        long w = 0, h = 0;
        // The text before the first x is the width and after it the height: 240x320 gives 240 and
        // 320.
        if (x == std::string::npos || !ParseInt(value.substr(0, x), 96, 4096, w) ||
            !ParseInt(value.substr(x + 1), 96, 4096, h)) {
            error = "screen must be WIDTHxHEIGHT in pixels, each 96 to 4096 (e.g. 240x320)";
            return false;
        }
        screenWidth = int(w);
        screenHeight = int(h);
    } else if (key == "language") {
        if (!ParseInt(value, 1, 0xFFFF, n)) {
            error = "language must be a LANGID such as 0x0409";
            return false;
        }
        uiLanguage = std::uint16_t(n);
    } else if (key == "version") {
        int ma = 0, mi = 0, bu = 0;
        char tail = 0;
        // The trailing %c catches anything after the build, making sscanf return 4: 5.2.1235
        // passes, 5.2.1235b does not.
        if (std::sscanf(value.c_str(), "%d.%d.%d%c", &ma, &mi, &bu, &tail) != 3 || ma < 0 ||
            mi < 0 || bu < 0) {
            error = "version must be MAJOR.MINOR.BUILD (e.g. 5.2.1235)";
            return false;
        }
        versionMajor = ma;
        versionMinor = mi;
        versionBuild = bu;
    } else if (key == "bluetooth" || key == "wifi" || key == "storage-card" || key == "system-ui") {
        bool b = false;
        if (!ParseBool(value, b)) {
            error = key + " must be yes or no";
            return false;
        }
        (key == "bluetooth"      ? bluetooth
         : key == "wifi"         ? wifi
         : key == "storage-card" ? storageCard
                                 : systemUi) = b;
    } else if (key == "sim-pin") {
        // Empty means a SIM without PIN; otherwise 4 to 8 digits, so 123 and 123456789 are both
        // refused.
        if (value.size() > 8 || value.find_first_not_of("0123456789") != std::string::npos ||
            (!value.empty() && value.size() < 4)) {
            error = "sim-pin must be 4 to 8 digits, or empty for a SIM without PIN";
            return false;
        }
        simPin = value;
    } else if (key == "sim-pin-tries") {
        if (!ParseInt(value, 1, 10, n)) {
            error = "sim-pin-tries must be 1 to 10";
            return false;
        }
        simPinTries = int(n);
    } else if (key == "radio-delay-ms") {
        if (!ParseInt(value, 0, 60000, n)) {
            error = "radio-delay-ms must be 0 to 60000 (milliseconds of device time)";
            return false;
        }
        radioDelayMs = int(n);
    } else if (key == "event-log-rows") {
        if (!ParseInt(value, 1000, 100000000, n)) {
            error = "event-log-rows must be 1000 to 100000000 (entries the event log keeps)";
            return false;
        }
        eventLogRows = n;
    } else if (key == "phone-lines") {
        // Rejects empty line names: a leading or trailing comma, or two in a row, as in a,,b.
        if (value.empty() || value.front() == ',' || value.back() == ',' ||
            value.find(",,") != std::string::npos) {
            error = "phone-lines must be line names separated by commas";
            return false;
        }
        phoneLines = value;
    } else if (key == "timezone") {
        // The name must name a file under /usr/share/zoneinfo, and .. or a leading / cannot lead
        // outside it.
        if (value.empty() || value.find("..") != std::string::npos || value[0] == '/' ||
            !std::filesystem::exists(std::filesystem::path("/usr/share/zoneinfo") / value)) {
            error = "timezone must be a zone name such as Europe/Berlin or UTC";
            return false;
        }
        timeZone = value;
    } else {
        error = "unknown config key '" + key + "'";
        return false;
    }
    return true;
}

std::optional<DeviceConfig> DeviceConfig::Parse(const std::string& text, std::string& error) {
    DeviceConfig config;
    int number = 0;
    for (size_t start = 0; start < text.size();) {
        // A last line without a newline ends at the text's end, since npos becomes text.size().
        size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // Everything after # is dropped, so no value can hold a #.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            error = "config line " + std::to_string(number) + ": expected key = value";
            return std::nullopt;
        }
        std::string key = Trim(line.substr(0, eq));
        std::string why;
        // Unknown keys are skipped so a file with keys this code does not know still loads; a bad
        // value for a known key fails the whole parse with its line number.
        if (!config.Set(key, Trim(line.substr(eq + 1)), why) &&
            why.rfind("unknown config key", 0) != 0) {
            error = "config line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
    }
    // Keys absent from the text keep the values of a default-constructed DeviceConfig.
    return config;
}

std::optional<DeviceConfig> DeviceConfig::Load(const std::filesystem::path& file,
                                               std::string& error) {
    std::string text;
    if (!ReadWhole(file, text)) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    return Parse(text, error);
}

bool DeviceConfig::Save(const std::filesystem::path& file, std::string& error) const {
    // The config holds the SIM's PIN: readable by the owner only.
    return WritePrivateFile(file, Serialize(), error);
}

int BarHeight(int screenWidth, int screenHeight) {
    int side = std::min(screenWidth, screenHeight);
    // Scales 26 pixels per 240 of the shorter side, rounded to nearest: 240x320 gives
    // (6240+120)/240 = 26, 480x640 gives 52; never below 1.
    return std::max(1, (side * 26 + 120) / 240);
}

}  // namespace hw

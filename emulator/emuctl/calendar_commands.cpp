// emuctl calendar: add, import and list the device's appointments.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "client/host_call.h"
#include "emuctl.h"
#include "local_time.h"
#include "utf16.h"

namespace emuctl {
namespace {

const char* kUsage =
    "usage: emuctl calendar add --subject S --start TIME --end TIME\n"
    "                           [--daily | --weekly | --rrule RULE]\n"
    "       emuctl calendar import FILE.ics\n"
    "       emuctl calendar list [--day YYYY-MM-DD]\n"
    "  add     adds an appointment; TIME is 'YYYY-MM-DD HH:MM' device local time.\n"
    "          --daily and --weekly repeat it; --rrule takes an iCalendar rule\n"
    "          such as FREQ=WEEKLY;BYDAY=MO,WE;COUNT=10\n"
    "  import  merges the appointments of an iCalendar file (one with the UID of\n"
    "          an appointment already there replaces it); a file with an error\n"
    "          changes nothing\n"
    "  list    one line per appointment: start, end, subject; recurring ones are\n"
    "          marked with their rule, and their exceptions follow; with --day,\n"
    "          the occurrences of that day as programs see them, at local times\n";

// "YYYY-MM-DD HH:MM" as the device's wall-clock milliseconds.
bool ParseWall(const std::string& text, std::int64_t& ms) {
    int y, mo, d, h, mi;
    char sep = 0, tail = 0;
    // sscanf counts only filled conversions, so 6 means nothing follows the minutes: a trailing
    // character fills tail and makes 7, and a short text gives fewer. The separator may be a space
    // or a T, so 2024-05-01T09:30 is read too.
    if (std::sscanf(text.c_str(), "%d-%d-%d%c%d:%d%c", &y, &mo, &d, &sep, &h, &mi, &tail) != 6 ||
        (sep != ' ' && sep != 'T'))
        return false;
    // Only rough ranges are checked here; a day the month lacks is caught after timegm.
    if (y < 1970 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 ||
        mi > 59)
        return false;
    // timegm reads the fields as UTC, so the wall-clock time becomes milliseconds with no time
    // zone shift applied.
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    std::time_t seconds = timegm(&t);
    // timegm normalizes overflowing fields and writes them back: 2023-02-29 becomes 1 March,
    // tm_mday reads 1 instead of 29, and the text is refused.
    if (t.tm_mday != d) return false;  // 31 April and the like
    ms = std::int64_t(seconds) * 1000;
    return true;
}

// Reads flag and value pairs after the verb in any order; a later --subject, --start or --end
// replaces an earlier one. The repeat may be given only once, by --daily, --weekly or --rrule. The
// rule text goes to the host unchecked here.
int Add(const Args& args) {
    std::string subject, start, end, rule;
    bool haveSubject = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A non-empty rule means a repeat was already given, whichever of the three forms set it.
        if (a == "--daily" || a == "--weekly") {
            if (!rule.empty()) return Fail("calendar add: give one of --daily, --weekly, --rrule");
            rule = a == "--daily" ? "FREQ=DAILY" : "FREQ=WEEKLY";
            continue;
        }
        if (a != "--subject" && a != "--start" && a != "--end" && a != "--rrule")
            return Fail("calendar add: unexpected argument '" + a +
                        "' (see emuctl calendar --help)");
        // The value must exist before it is taken; ++i then skips it so it is not read as a flag.
        if (i + 1 >= args.size())
            return Fail("calendar add: " + a + " needs a value (see emuctl calendar --help)");
        const std::string& value = args[++i];
        if (a == "--subject") {
            subject = value;
            haveSubject = true;
        } else if (a == "--start") {
            start = value;
        } else if (a == "--end") {
            end = value;
        } else {
            if (!rule.empty()) return Fail("calendar add: give one of --daily, --weekly, --rrule");
            rule = value;
        }
    }
    // haveSubject lets an empty subject through as long as the flag was given, whereas an empty
    // start or end counts as missing.
    if (!haveSubject || start.empty() || end.empty())
        return Fail("calendar add: expected --subject S --start TIME --end TIME");
    std::int64_t startMs = 0, endMs = 0;
    if (!ParseWall(start, startMs))
        return Fail("calendar add: expected --start 'YYYY-MM-DD HH:MM', got '" + start + "'");
    if (!ParseWall(end, endMs))
        return Fail("calendar add: expected --end 'YYYY-MM-DD HH:MM', got '" + end + "'");
    // Both times are parsed before the host is asked, so a bad time leaves the calendar untouched.
    // The subject goes as UTF-16, and the uid the host gives the new appointment is printed.
    auto reply =
        platform::CallHost(hw::proto::CalendarAdd{hw::Utf8ToUtf16(subject), startMs, endMs, rule});
    if (!reply) return Fail("calendar add: the host did not answer");
    if (reply->status != 0) return Fail("calendar add: " + reply->error);
    std::printf("added %s\n", reply->uid.c_str());
    return 0;
}

// The largest calendar file sent to the device: it travels in one request,
// whose frame holds 4 MiB.
constexpr std::uintmax_t kMaxImportBytes = 3u << 20;

// Checks the path, then its size against kMaxImportBytes, then reads the whole file and sends its
// bytes unchanged in one CalendarImport.
int Import(const std::string& file) {
    std::error_code ec;
    // The error_code form of status does not throw; an error and a missing file both give the
    // no-such-file message.
    auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status))
        return Fail("calendar import: cannot read " + file + " (no such file)");
    if (!std::filesystem::is_regular_file(status))
        return Fail("calendar import: " + file + " is not a file (give an .ics file)");
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    // When the size cannot be read, ec is set and this check is skipped; the length check after
    // reading still enforces the limit.
    if (!ec && size > kMaxImportBytes)
        return Fail("calendar import: " + file + " is " + std::to_string(size) +
                    " bytes; the device imports files of at most " +
                    std::to_string(kMaxImportBytes) + " bytes (nothing imported)");
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // in is false when the file could not be opened, and text then stays empty. A file that grew
    // past the limit after the size check is refused here.
    if (!in || text.size() > kMaxImportBytes) return Fail("calendar import: cannot read " + file);
    auto reply = platform::CallHost(hw::proto::CalendarImport{text});
    if (!reply) return Fail("calendar import: the host did not answer");
    if (reply->status != 0)
        return Fail("calendar import: " + file + ": " + reply->error + " (nothing imported)");
    std::printf("imported %u appointments\n", reply->count);
    return 0;
}

// "YYYY-MM-DD" as the device's wall-clock milliseconds of its midnight.
bool ParseDay(const std::string& text, std::int64_t& ms) {
    char tail = 0;
    int y, mo, d;
    // The tail conversion makes the count 4 when anything follows the day, so '2024-05-01 09:00'
    // is refused. Ranges and month lengths are left to ParseWall at 00:00, where 2024-02-30 fails.
    if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &mo, &d, &tail) != 3) return false;
    return ParseWall(text + " 00:00", ms);
}

// The host expands the appointments for the day that starts at that midnight. A day with none
// prints a note and still exits 0.
int ListDay(const std::string& text) {
    std::int64_t dayMs = 0;
    if (!ParseDay(text, dayMs))
        return Fail("calendar list: expected --day YYYY-MM-DD, got '" + text + "'");
    auto reply = platform::CallHost(hw::proto::CalendarDay{dayMs});
    if (!reply) return Fail("calendar list: the host did not answer");
    if (reply->status != 0) return Fail("calendar list: the device's calendar.ics cannot be read");
    for (const hw::proto::CalendarDayEntry& e : reply->entries)
        std::printf("%s  %s  %s%s\n", hw::FormatWallMinutes(e.startMs).c_str(),
                    hw::FormatWallMinutes(e.endMs).c_str(), hw::Utf16ToUtf8(e.subject).c_str(),
                    e.recurring ? "  [recurring]" : "");
    if (reply->entries.empty()) std::printf("no appointments on %s\n", text.c_str());
    return 0;
}

// Prints each stored appointment once, with its rule when it recurs, instead of its occurrences.
// Its exceptions follow indented, each keyed by originalMs, the start of the occurrence it
// changes.
int List() {
    auto reply = platform::CallHost(hw::proto::CalendarList{});
    if (!reply) return Fail("calendar list: the host did not answer");
    if (reply->status != 0) return Fail("calendar list: the device's calendar.ics cannot be read");
    for (const hw::proto::CalendarItem& item : reply->items) {
        std::printf("%s  %s  %s%s\n", hw::FormatWallMinutes(item.startMs).c_str(),
                    hw::FormatWallMinutes(item.endMs).c_str(),
                    hw::Utf16ToUtf8(item.subject).c_str(),
                    item.recurring ? ("  [repeats " + item.rule + "]").c_str() : "");
        for (const hw::proto::CalendarException& e : item.exceptions) {
            // A deleted occurrence shows only the time it would have had; a changed one shows its
            // new start, end and subject.
            if (e.deleted)
                std::printf("    except %s: deleted\n",
                            hw::FormatWallMinutes(e.originalMs).c_str());
            else
                std::printf(
                    "    except %s: %s  %s  %s\n", hw::FormatWallMinutes(e.originalMs).c_str(),
                    hw::FormatWallMinutes(e.startMs).c_str(),
                    hw::FormatWallMinutes(e.endMs).c_str(), hw::Utf16ToUtf8(e.subject).c_str());
        }
    }
    return 0;
}

}  // namespace

// Each verb's argument count is checked before ConnectDevice, so a mistyped command fails with its
// own message even when the device is stopped. ConnectDevice prints its own error, hence the bare
// return 1.
int Calendar(const Context& c, const Args& args) {
    if (WantsHelp(args, kUsage)) return 0;
    if (args.empty())
        return Fail("calendar: expected add, import or list (see emuctl calendar --help)");
    const std::string& verb = args[0];
    if (verb != "add" && verb != "import" && verb != "list")
        return Fail("calendar: unknown '" + verb + "' (expected add, import or list)");
    if (verb == "import" && args.size() != 2) return Fail("calendar import: expected one FILE.ics");
    bool day = verb == "list" && args.size() >= 2 && args[1] == "--day";
    if (verb == "list" && day && args.size() != 3)
        return Fail("calendar list: expected --day YYYY-MM-DD");
    // args[1] exists here: the verb is args[0] and the size is not 1.
    if (verb == "list" && !day && args.size() != 1)
        return Fail("calendar list: unexpected argument '" + args[1] + "'");
    if (!ConnectDevice(c)) return 1;
    if (verb == "add") return Add(args);
    if (verb == "import") return Import(args[1]);
    if (day) return ListDay(args[2]);
    return List();
}

}  // namespace emuctl

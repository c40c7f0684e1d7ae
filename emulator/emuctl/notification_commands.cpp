// emuctl notify and notifications.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "emuctl.h"
#include "kernel/device_time.h"
#include "utf.h"
#include "windows.h"

namespace emuctl {
namespace {

// "YYYY-MM-DD HH:MM[:SS[.mmm]]" (or with a T between date and time) in the
// device's local time, or "+SECONDS" from the device's present time.
bool ParseWhen(const std::string& text, SYSTEMTIME& out) {
    // "+90" means the device clock's current time plus 90·10⁹ ns, converted to a SYSTEMTIME. It is
    // rejected when there are no digits, when text trails the number, when the value is negative
    // or NaN (`!(seconds >= 0)` catches NaN), or when it is over 1e9 seconds.
    if (!text.empty() && text[0] == '+') {
        char* end = nullptr;
        double seconds = std::strtod(text.c_str() + 1, &end);
        if (end == text.c_str() + 1 || *end || !(seconds >= 0) || seconds > 1e9) return false;
        std::int64_t ns =
            platform::ReadDeviceClock().deviceNs + std::int64_t(std::llround(seconds * 1e9));
        platform::UnixNsToSystemTime(ns, true, out);
        return true;
    }
    int y, mo, d, h, mi, s = 0, used = 0;
    char sep = 0;
    // The count n leaves out %n, so 6 means date and HH:MM, and 7 means seconds were also given.
    // The second %n overwrites `used` only when the seconds matched, so `used` always marks the
    // end of the last field parsed.
    int n = std::sscanf(text.c_str(), "%d-%d-%d%c%d:%d%n:%d%n", &y, &mo, &d, &sep, &h, &mi, &used,
                        &s, &used);
    if (n < 6 || (sep != ' ' && sep != 'T')) return false;
    // Up to three digits of a second's fraction.
    std::string rest = text.substr(size_t(used));
    int ms = 0;
    if (n == 7 && !rest.empty()) {
        // The fraction must be a dot and 1 to 3 digits, and only after seconds, so a fraction
        // straight after HH:MM fails at 432.
        if (rest[0] != '.' || rest.size() < 2 || rest.size() > 4) return false;
        std::string digits = rest.substr(1);
        if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
        // Padding on the right gives milliseconds: ".5" becomes "500", which is 500 ms, and ".05"
        // becomes "050", which is 50 ms.
        digits.resize(3, '0');
        ms = std::atoi(digits.c_str());
    } else if (!rest.empty()) {
        return false;
    }
    // wDayOfWeek is left 0, and the fields are not range-checked here.
    out = SYSTEMTIME{WORD(y), WORD(mo), 0, WORD(d), WORD(h), WORD(mi), WORD(s), WORD(ms)};
    return true;
}

// The output is always 23 characters, which matches the width of the DUE column in Notifications.
std::string Format(const SYSTEMTIME& t) {
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth,
                  t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    return text;
}

std::string When(const CE_NOTIFICATION_TRIGGER& t) {
    // Time triggers show their start time; event triggers name the event, or give its number when
    // it is not known.
    if (t.dwType != CNT_EVENT) return Format(t.stStartTime);
    switch (t.dwEvent) {
        case NOTIFICATION_EVENT_WAKEUP:
            return "on wake-up";
        case NOTIFICATION_EVENT_TIME_CHANGE:
            return "on time change";
        default:
            return "on event " + std::to_string(t.dwEvent);
    }
}

}  // namespace

int Notify(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl notify --at TIME --app PATH [--args TEXT]\n"
        "  Sets a notification that starts the device program PATH with TEXT as its\n"
        "  command line at TIME: 'YYYY-MM-DD HH:MM[:SS[.mmm]]' device local time, or\n"
        "  +SECONDS from now. Prints its handle.\n";
    if (WantsHelp(args, usage)) return 0;
    std::string at, app, arguments;
    bool haveAt = false, haveApp = false;
    // Options come in pairs in any order, and a repeated option keeps the last value. --args is
    // optional and defaults to an empty command line.
    for (size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return Fail("notify: " + args[i] + " needs a value (see emuctl notify --help)");
        if (args[i] == "--at") {
            at = args[i + 1];
            haveAt = true;
        } else if (args[i] == "--app") {
            app = args[i + 1];
            haveApp = true;
        } else if (args[i] == "--args") {
            arguments = args[i + 1];
        } else {
            return Fail("notify: unexpected argument '" + args[i] + "' (see emuctl notify --help)");
        }
    }
    if (!haveAt || !haveApp)
        return Fail("notify: expected --at TIME and --app PATH (see emuctl notify --help)");
    // Connecting comes before ParseWhen because the +SECONDS form reads the device clock.
    if (!ConnectDevice(c)) return 1;
    SYSTEMTIME when{};
    if (!ParseWhen(at, when))
        return Fail("notify: expected a time 'YYYY-MM-DD HH:MM[:SS[.mmm]]' or +SECONDS, got '" +
                    at + "'");
    std::u16string application = platform::ToUtf16(app);
    std::u16string commandLine = platform::ToUtf16(arguments);
    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = sizeof trigger;
    trigger.dwType = CNT_PERIOD;
    // These point into the local strings, which stay alive across the call below.
    trigger.lpszApplication = application.data();
    trigger.lpszArguments = commandLine.data();
    trigger.stStartTime = when;
    // Start and end are the same instant.
    trigger.stEndTime = when;
    HANDLE handle = CeSetUserNotificationEx(nullptr, &trigger, nullptr);
    if (!handle)
        return Fail("notify: the device refused it (error " + std::to_string(GetLastError()) +
                    "; is '" + at + "' a real date and PATH a device path?)");
    // The handle is printed as an integer, in the same form as the HANDLE column of `emuctl
    // notifications`.
    std::printf("notification %llu at %s\n",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(handle)),
                Format(when).c_str());
    return 0;
}

int Notifications(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl notifications\n"
        "  Lists the pending notifications and event registrations: handle, due time\n"
        "  (device local time) or event, program, argument.\n";
    if (WantsHelp(args, usage)) return 0;
    if (!args.empty()) return Fail("notifications: unexpected argument '" + args[0] + "'");
    if (!ConnectDevice(c)) return 1;
    DWORD count = 0;
    std::vector<HANDLE> handles;
    // The set may grow between the two calls; ask until it fits.
    while (!CeGetUserNotificationHandles(handles.data(), DWORD(handles.size()), &count)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return Fail("notifications: the host did not answer");
        handles.resize(count);
    }
    // Trims the vector in case the set shrank before the call that succeeded.
    handles.resize(count);
    std::printf("%-7s %-23s %s\n", "HANDLE", "DUE", "PROGRAM");
    for (HANDLE h : handles) {
        DWORD needed = 0;
        // This is a size query with no buffer; its result is ignored and only `needed` is used.
        CeGetUserNotification(h, 0, &needed, nullptr);
        std::vector<BYTE> buffer(needed);
        if (!CeGetUserNotification(h, needed, &needed, buffer.data())) continue;  // gone meanwhile
        // The returned buffer begins with the header, and its trigger is reached through pcent.
        const auto* info = reinterpret_cast<const CE_NOTIFICATION_INFO_HEADER*>(buffer.data());
        const CE_NOTIFICATION_TRIGGER& t = *info->pcent;
        std::string program = platform::ToUtf8(platform::View(t.lpszApplication));
        std::string argument = platform::ToUtf8(platform::View(t.lpszArguments));
        // A notification with user-notification data is shown as an alarm with its dialog title.
        if (info->pceun)
            program += " [alarm \"" +
                       platform::ToUtf8(platform::View(info->pceun->pwszDialogTitle)) + "\"]";
        if (!argument.empty()) program += " \"" + argument + "\"";
        std::printf("%-7llu %-23s %s\n",
                    static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(h)),
                    When(t).c_str(), program.c_str());
    }
    return 0;
}

}  // namespace emuctl

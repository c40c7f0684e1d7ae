// A simulated week of the 23-task schedule on the installed program: the
// device clock starts on Monday 2026-12-14 00:00, runs at a high rate until
// the next Monday, and then the device's event log is checked against what the
// schedule says, computed here from the schedule itself:
//  - every task event fires exactly once, with its event code, at its moment
//    (a "notification.fire" of the launcher), and nothing else of the task
//    events fires;
//  - each event that has something to do leaves its mark exactly once, after
//    its firing and before the next event of the same mark: "radio.state" for
//    flight mode, Bluetooth and Wi-Fi, "sound.mode" for the silent and vibrate
//    profiles, "line.forward" for forwarding, "shell.open" for a document,
//    "alarm.box" for an alarm. What has nothing to do (a weekly task on a day
//    not chosen, a radio already in the state asked for) leaves none;
//  - the screening windows reject a call placed inside them and let one
//    outside them ring.
// The real time of the week is the figure for the goal (10 minutes); every
// missing, doubled or unexpected event is listed with its log lines.
//
// At rate 8000 (a week in 76 s) the checks still all held on a busy machine;
// at 16000 an event came while the one five device minutes earlier was still
// counting down (so it was tried again 21.6 s later) and a call's rejection
// took longer than eight device minutes. The default leaves room below that.
//
//   program_week_bench [RATE]      (2000 when not given: a week in about 5 minutes)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_stats.h"
#include "local_time.h"
#include "program_device.h"

namespace {

using hw::bench::ScheduleTask;
using Entry = hw::host::EventLog::Entry;

constexpr int kWeekYear = 2026, kWeekMonth = 12, kFirstDay = 14;  // a Monday
constexpr int kDays = 7;

// What an event leaves in the log when it acts.
struct Mark {
    std::string kind;  // log kind
    std::string text;  // a part of the entry's text
};

struct Expected {
    int slot = 0;
    bool begin = true;
    int kind = 0;
    unsigned code = 0;
    std::int64_t momentMs = 0;  // device time the notification is for
    std::string at;             // the same as the log writes it
    bool exactTime = true;      // false for repetitions, whose time follows the last run
    std::optional<Mark> mark;
    // Filled from the log.
    int fires = 0;
    const Entry* fire = nullptr;
};

std::string FormatMoment(int day, int hour, int minute, int second, int millis) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", kWeekYear, kWeekMonth,
                  day, hour, minute, second, millis);
    return text;
}

bool RuleTakes(const ScheduleTask& t, int day) {
    switch (t.flags & 0x1F) {
        case 1:
        case 2:  // weekly tasks are armed every day; the filter is applied when they run
            return true;
        case 4:
            return t.day == day;
        case 8:
            return t.month == kWeekMonth && t.day == day;
        case 16:
            return t.year == kWeekYear && t.month == kWeekMonth && t.day == day;
        default:
            return false;
    }
}

bool WeekdayChosen(const ScheduleTask& t, int day) {
    if ((t.flags & 0x1F) != 2) return true;
    int fromMonday = (day - kFirstDay) % 7;
    return (t.weekdays & (0x40 >> fromMonday)) != 0;
}

bool HasEnd(int kind) {
    return kind != 0 && kind != 8 && kind != 10 && kind != 11;
}

// The device's state as the program's pre-checks see it.
struct DeviceState {
    bool phone = true, bluetooth = false, wifi = false;
    int ringMode = 3;  // 3 normal, 4 silent, 5 vibrate
};

// What an event does on `state` (changing it), or nothing when its pre-check stops it.
std::optional<Mark> Act(const ScheduleTask& t, bool begin, DeviceState& state) {
    auto radio = [&](bool& on, const std::string& name) -> std::optional<Mark> {
        if (on == begin) return std::nullopt;
        on = begin;
        return Mark{"radio.state", name + (begin ? " on" : " off")};
    };
    switch (t.kind) {
        case 1:
            if (state.phone != begin) return std::nullopt;
            state.phone = !begin;
            return Mark{"radio.state", begin ? "Phone off" : "Phone on"};
        case 2:
            if (!state.phone) return std::nullopt;
            return Mark{"line.forward",
                        begin ? "unconditional to \"" + t.text2 + "\"" : std::string("cancelled")};
        case 4:
        case 5:
            if (begin ? state.ringMode == t.kind : state.ringMode == 3) return std::nullopt;
            state.ringMode = begin ? t.kind : 3;
            return Mark{"sound.mode", begin ? "the shell shows silent" : "the shell shows normal"};
        case 10:
            return Mark{"alarm.box", ": " + t.text2};
        case 11:
            return Mark{"shell.open", t.text1 + "\""};
        case 12:
            return radio(state.bluetooth, "Bluetooth");
        case 13:
            return radio(state.wifi, "Wi-Fi");
        default:
            return std::nullopt;  // 3: only the countdown; 14: checked by calls
    }
}

// Every task event of the week, in the order of their moments.
std::vector<Expected> ExpectedEvents(const std::vector<ScheduleTask>& tasks) {
    std::vector<Expected> all;
    for (int day = kFirstDay; day < kFirstDay + kDays; ++day) {
        for (const ScheduleTask& t : tasks) {
            if ((t.flags & 0x80) || t.kind == 9 || t.kind == 15 || !RuleTakes(t, day)) continue;
            int millis = (t.slot + 1) * 20;
            bool repeat = (t.kind == 10 || t.kind == 11) && (t.flags & 0x20);
            int repeats = repeat ? int(t.extra >> 8 & 0xFF) : 0;
            int interval = repeat ? int(t.extra >> 16) * 60 + int(t.extra & 0xFF) : 0;
            for (int part = 0; part < 2; ++part) {
                bool begin = part == 0;
                if (!begin && !HasEnd(t.kind)) continue;
                int hour = begin ? t.startHour : t.endHour;
                int minute = begin ? t.startMinute : t.endMinute;
                int occurrences = begin && repeats > 1 ? repeats : 1;
                for (int k = 0; k < occurrences; ++k) {
                    Expected e;
                    e.slot = t.slot;
                    e.begin = begin;
                    e.kind = t.kind;
                    int event = 2 * t.slot + (begin ? 0 : 1);
                    unsigned counter = repeats > 1 ? unsigned(k + 1) : 0;
                    e.code = unsigned(t.kind) + 16u * unsigned(event) + 65536u * counter;
                    int m = hour * 60 + minute + k * interval;
                    int second = 0, ms = millis;
                    if (t.kind == 10) {  // armed 11 s early, on the whole second
                        int s = m * 60 - 11;
                        m = s / 60;
                        second = s % 60;
                        ms = 0;
                    }
                    e.momentMs =
                        hw::bench::DeviceMs(kWeekYear, kWeekMonth, day, m / 60, m % 60, second) +
                        ms;
                    e.at = FormatMoment(day, m / 60, m % 60, second, ms);
                    e.exactTime = k == 0;
                    all.push_back(e);
                }
            }
        }
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Expected& a, const Expected& b) { return a.momentMs < b.momentMs; });
    // Marks follow from the device's state in the order the events run.
    DeviceState state;
    for (Expected& e : all) {
        const ScheduleTask& t = tasks[size_t(e.slot)];
        int day =
            kFirstDay +
            int((e.momentMs - hw::bench::DeviceMs(kWeekYear, kWeekMonth, kFirstDay, 0, 0, 0)) /
                86400000);
        if (!WeekdayChosen(t, day)) continue;
        e.mark = Act(t, e.begin, state);
    }
    return all;
}

// A launcher run for a task event: "handle N at TIME: \...\hushwarden.exe "CODE"".
struct Fire {
    const Entry* entry;
    std::string at;
    unsigned code;
};

std::optional<Fire> ParseFire(const Entry& e) {
    if (e.kind != "notification.fire") return std::nullopt;
    size_t at = e.text.find(" at ");
    size_t exe = e.text.find("hushwarden.exe \"");
    if (at == std::string::npos || exe == std::string::npos) return std::nullopt;
    unsigned code = unsigned(std::strtoul(e.text.c_str() + exe + 16, nullptr, 10));
    return Fire{&e, e.text.substr(at + 4, 23), code};
}

std::string Describe(const Expected& e) {
    char text[160];
    std::snprintf(text, sizeof text, "slot %d kind %d %s at %s (code %u)", e.slot, e.kind,
                  e.begin ? "begin" : "end", e.at.c_str(), e.code);
    return text;
}

void Show(const Entry& e) {
    std::printf("      log %s  %-18s %s\n", hw::FormatLocalTime(e.deviceTimeMs).c_str(),
                e.kind.c_str(), e.text.c_str());
}

// A call placed during the run to see a screening window work.
struct CallCheck {
    std::int64_t atMs;
    bool rejected;  // expected
    std::string what;
    bool done = false;
    bool wasRejected = false;
};

double LoadAverage() {
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0;
        std::fclose(f);
    }
    return load;
}

// Bluetooth and Wi-Fi off before the week begins (a switch takes the device's
// radio delay).
void SwitchRadiosOff(hw::bench::ProgramDevice& device) {
    device.Emuctl({"radio", "bluetooth", "off"});
    device.Emuctl({"radio", "wifi", "off"});
    auto switched = [&](const std::string& state) {
        for (const Entry& e : device.LogSince(0))
            if (e.kind == "radio.state" && e.text == state) return true;
        return false;
    };
    for (int i = 0; i < 500 && !(switched("Bluetooth off") && switched("Wi-Fi off")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!switched("Bluetooth off") || !switched("Wi-Fi off"))
        hw::bench::Fail("the radios did not go off before the week");
}

// Calls: inside the daily screening window (12:00-13:00) and after it; at
// 15:40, inside the Saturday window only on Saturday.
std::vector<CallCheck> WeekCalls() {
    std::vector<CallCheck> calls;
    for (int day = kFirstDay; day < kFirstDay + kDays; ++day) {
        std::string date = "12-" + std::to_string(day);
        calls.push_back({hw::bench::DeviceMs(kWeekYear, kWeekMonth, day, 12, 30, 0), true,
                         date + " 12:30 (daily window)"});
        calls.push_back({hw::bench::DeviceMs(kWeekYear, kWeekMonth, day, 13, 30, 0), false,
                         date + " 13:30 (after the daily window)"});
        bool saturday = day - kFirstDay == 5;
        calls.push_back({hw::bench::DeviceMs(kWeekYear, kWeekMonth, day, 15, 40, 0), saturday,
                         date + " 15:40 (" + (saturday ? "Saturday window)" : "no window)")});
    }
    return calls;
}

// Places a call that is due. A rejection comes at once. A call that rings is
// ended after eight device minutes, which the schedule leaves free of events (a
// countdown waits while a call is under way).
void PlaceCall(hw::bench::ProgramDevice& device, CallCheck& c) {
    c.done = true;
    std::int64_t mark = device.LogSince(0).back().id;
    device.Emuctl({"call", "incoming", "5551234"});
    while (!c.wasRejected && hw::bench::DeviceNowMs() < c.atMs + 8 * 60000) {
        for (const Entry& e : device.LogSince(mark))
            if (e.kind == "call.rejected") c.wasRejected = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // (The caller may have hung up already at a high rate.)
    if (!c.wasRejected) device.EmuctlStatus({"call", "end"});
}

// Runs the device clock through the week and two minutes past it (for the
// marks of its last events), placing the calls when they are due. True when
// the program ended during the week.
bool RunWeek(hw::bench::ProgramDevice& device, const PROCESS_INFORMATION& info,
             std::vector<CallCheck>& calls, double rate, std::int64_t weekEnd) {
    device.SetRate(rate);
    bool programEnded = false;
    while (hw::bench::DeviceNowMs() < weekEnd + 120000) {
        std::int64_t now = hw::bench::DeviceNowMs();
        for (CallCheck& c : calls)
            if (!c.done && now >= c.atMs) PlaceCall(device, c);
        if (!programEnded && WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0) {
            programEnded = true;
            std::printf("Hushwarden.exe ENDED during the week at %s\n",
                        hw::FormatLocalTime(hw::bench::DeviceNowMs()).c_str());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    device.SetRate(1);
    return programEnded;
}

// What the firings of the week came to against the expected events.
struct FiringCheck {
    std::vector<Fire> fires;
    int missing = 0, doubled = 0, unexpected = 0;
    std::vector<double> lateSeconds;  // of the events at an exact time
};

// Claims each firing of a task event for the expected event it stands for
// (the hourly triggers, 784 and 800, and the time change, 768, are not the
// schedule's), and lists what did not fire once at its time.
FiringCheck CheckFirings(const std::vector<Entry>& log, std::vector<Expected>& expected,
                         std::int64_t weekEnd) {
    FiringCheck check;
    for (const Entry& e : log) {
        if (e.deviceTimeMs >= weekEnd) break;
        if (auto f = ParseFire(e)) {
            unsigned part = (f->code & 0xFFFF) >> 4;
            if (part < 48) check.fires.push_back(*f);
        }
    }
    std::vector<bool> claimed(check.fires.size(), false);
    for (Expected& e : expected) {
        for (size_t i = 0; i < check.fires.size(); ++i) {
            const Fire& f = check.fires[i];
            if (f.code != e.code || claimed[i]) continue;
            bool sameTime = e.exactTime ? f.at == e.at
                                        : f.entry->deviceTimeMs >= e.momentMs &&
                                              f.entry->deviceTimeMs < e.momentMs + 3600000;
            if (!sameTime) continue;
            claimed[i] = true;
            if (++e.fires == 1) e.fire = f.entry;
        }
    }
    std::printf("Events that did not fire once at their time:\n");
    for (const Expected& e : expected) {
        if (e.fires == 1) {
            if (e.exactTime)
                check.lateSeconds.push_back(double(e.fire->deviceTimeMs - e.momentMs) / 1000);
            continue;
        }
        (e.fires == 0 ? check.missing : check.doubled)++;
        std::printf("  %s fired %d times\n", Describe(e).c_str(), e.fires);
    }
    for (size_t i = 0; i < check.fires.size(); ++i) {
        if (claimed[i]) continue;
        ++check.unexpected;
        std::printf("  unexpected firing:\n");
        Show(*check.fires[i].entry);
    }
    return check;
}

// Marks: for each log kind, the events that leave one cut the log into
// windows; each window holds exactly its event's mark. Marks of events that
// should have none fall into a window and count there as doubled. Returns the
// number of wrong windows; `lateSeconds` gets each good mark's delay.
int CheckMarks(const std::vector<Entry>& log, const std::vector<Expected>& expected,
               std::int64_t weekEnd, std::vector<double>& lateSeconds) {
    int wrongMarks = 0;
    std::printf("Events whose mark is missing, doubled or wrong:\n");
    for (const char* kind :
         {"radio.state", "sound.mode", "line.forward", "shell.open", "alarm.box"}) {
        std::vector<const Expected*> acting;
        for (const Expected& e : expected)
            if (e.mark && e.mark->kind == kind && e.fire) acting.push_back(&e);
        std::stable_sort(acting.begin(), acting.end(), [](const Expected* a, const Expected* b) {
            return a->fire->id < b->fire->id;
        });
        auto counts = [&](const Entry& e) {
            return e.kind == kind && !(e.kind == "alarm.box" && e.text.rfind("shown:", 0) != 0);
        };
        // Marks before the first acting event.
        for (const Entry& e : log) {
            if (!acting.empty() && e.id >= acting.front()->fire->id) break;
            if (e.deviceTimeMs >= weekEnd) break;
            if (!counts(e)) continue;
            ++wrongMarks;
            std::printf("  a %s before any event that makes one:\n", kind);
            Show(e);
        }
        for (size_t i = 0; i < acting.size(); ++i) {
            const Expected& e = *acting[i];
            std::int64_t from = e.fire->id;
            std::int64_t to = i + 1 < acting.size() ? acting[i + 1]->fire->id : INT64_MAX;
            std::vector<const Entry*> inside;
            for (const Entry& l : log)
                if (l.id > from && l.id < to && counts(l) &&
                    (l.deviceTimeMs < weekEnd + 120000 || i + 1 < acting.size()))
                    inside.push_back(&l);
            bool good =
                inside.size() == 1 && inside[0]->text.find(e.mark->text) != std::string::npos;
            if (good) {
                lateSeconds.push_back(double(inside[0]->deviceTimeMs - e.momentMs) / 1000);
                continue;
            }
            ++wrongMarks;
            std::printf("  %s: expected one %s \"%s\", found %zu\n", Describe(e).c_str(), kind,
                        e.mark->text.c_str(), inside.size());
            Show(*e.fire);
            for (const Entry* l : inside) Show(*l);
        }
    }
    return wrongMarks;
}

// The calls against the screening windows; the number answered wrongly.
int CheckCalls(const std::vector<CallCheck>& calls) {
    int wrongCalls = 0;
    std::printf("Calls against the screening windows:\n");
    for (const CallCheck& c : calls) {
        bool right = c.done && c.wasRejected == c.rejected;
        if (!right) ++wrongCalls;
        std::printf("  %-40s %s%s\n", c.what.c_str(), c.wasRejected ? "rejected" : "rang",
                    right ? "" : "  WRONG");
    }
    return wrongCalls;
}

}  // namespace

int main(int argc, char** argv) {
    double rate = argc > 1 ? std::atof(argv[1]) : 2000;
    if (rate <= 0) {
        std::fprintf(stderr, "usage: %s [RATE]\n", argv[0]);
        return 1;
    }
    std::vector<ScheduleTask> tasks = hw::bench::WeekSchedule();
    // Attached to the device, this process reckons in the device's time zone.
    hw::bench::ProgramDevice device;
    std::vector<Expected> expected = ExpectedEvents(tasks);
    device.WriteSchedule(tasks);
    SwitchRadiosOff(device);
    device.SetTime("2026-12-14 00:00:00");
    PROCESS_INFORMATION info = device.StartProgram();
    if (!device.WaitForMainWindow(10)) hw::bench::Fail("the main window was not shown");
    std::int64_t firstId = device.LogSince(0).back().id;
    hw::bench::MemoryFigures memoryStart = hw::bench::ReadMemory(pid_t(info.dwProcessId));
    std::vector<CallCheck> calls = WeekCalls();

    std::int64_t weekEnd = hw::bench::DeviceMs(kWeekYear, kWeekMonth, kFirstDay + kDays, 0, 0, 0);
    double loadBefore = LoadAverage();
    auto realStart = std::chrono::steady_clock::now();
    bool programEnded = RunWeek(device, info, calls, rate, weekEnd);
    double realSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
    double loadAfter = LoadAverage();
    std::vector<Entry> log = device.LogSince(firstId);

    FiringCheck firings = CheckFirings(log, expected, weekEnd);
    std::vector<double> markLateSeconds;
    int wrongMarks = CheckMarks(log, expected, weekEnd, markLateSeconds);
    int wrongCalls = CheckCalls(calls);

    int withMarks = 0;
    for (const Expected& e : expected)
        if (e.mark) ++withMarks;
    std::printf(
        "\nA simulated week of 23 tasks at clock rate %g: %.1f s real (load average %.2f before, "
        "%.2f after)\n",
        rate, realSeconds, loadBefore, loadAfter);
    std::printf(
        "  %zu task events expected, %zu fired; %d missing, %d doubled, %d unexpected firings\n",
        expected.size(), firings.fires.size(), firings.missing, firings.doubled,
        firings.unexpected);
    std::printf("  %d events with a mark in the log, %d marks missing, doubled or wrong\n",
                withMarks, wrongMarks);
    std::printf("  %zu calls, %d answered wrongly by the screening\n", calls.size(), wrongCalls);
    std::printf(
        "  firing after the moment (repetitions aside): median %.2f s, max %.2f s of device time\n",
        hw::bench::Median(firings.lateSeconds), hw::bench::Max(firings.lateSeconds));
    std::printf("  mark after the moment: median %.2f s, max %.2f s of device time\n",
                hw::bench::Median(markLateSeconds), hw::bench::Max(markLateSeconds));
    if (programEnded) {
        std::printf("  the program ended before the week was over\n");
    } else {
        hw::bench::MemoryFigures m = hw::bench::ReadMemory(pid_t(info.dwProcessId));
        std::printf(
            "  resident: %.2f MB (anonymous %.2f MB) at the start, %.2f MB (%.2f MB) after the "
            "week\n",
            memoryStart.vmRss / 1024.0, memoryStart.rssAnon / 1024.0, m.vmRss / 1024.0,
            m.rssAnon / 1024.0);
        device.EndProgram(info);
    }

    int wrongFirings = firings.missing + firings.doubled + firings.unexpected;
    hw::bench::Result("week_real_minutes", realSeconds / 60, "min");
    hw::bench::Result("week_rate", rate, "x");
    hw::bench::Result("week_wrong_events",
                      double(wrongFirings + wrongMarks + wrongCalls + (programEnded ? 1 : 0)),
                      "events");
    hw::bench::Result("week_fire_late_max_s", hw::bench::Max(firings.lateSeconds), "s");
    return 0;
}

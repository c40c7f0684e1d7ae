/*
 * Turns the scratch device's event log into a preview timeline. Firings of notifications that
 * carry the program's event code mark task starts and ends. Other log entries that change the
 * device's state are sorted into lanes and credited to a task. BuildTimeline walks the entries
 * once, keeping the last task event of each lane and the open window of each slot. A screening or
 * forwarding change goes to the open window of its lane; any other change goes to its lane's last
 * event within fifteen minutes. TimelineText and TimelineJson then render the result, describing
 * tasks with TaskKindWords and TaskTimeWords.
 */
#include "preview_timeline.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

#include "local_time.h"
#include "task_kinds.h"
#include "task_table.h"

namespace emuctl {
namespace {

// The event parts that are not a user task's (see the event code's layout).
constexpr int kPartCalendarBegin = 46;
constexpr int kPartCalendarEnd = 47;
constexpr int kPartTimeChanged = 48;
constexpr int kPartHourly = 49;
// Part 48 marks a clock change, and parts 49 and 50 the hourly announcements. Parts below 46 are
// user slots, two per slot, and BuildTimeline ignores anything above 50.
constexpr int kPartHourlyLast = 50;
// A change this long after the last event is no longer that event's doing
// (a countdown, a radio's delay and an announcement are all far shorter).
constexpr std::int64_t kAttributionMs = 15 * 60 * 1000;

// The lane a kind of task shows in; empty for the kinds that act at a moment.
std::string LaneOfKind(int kind) {
    // Kinds that share a lane appear together: the five ring kinds all show as ring mode, and
    // reset and power off both show as resets; unknown kinds go to tasks.
    switch (kind) {
        case TaskKindFlightMode:
            return "phone radio";
        case TaskKindBluetooth:
            return "Bluetooth";
        case TaskKindWifi:
            return "Wi-Fi";
        case TaskKindForwarding:
            return "forwarding";
        case TaskKindScreening:
            return "screening";
        case TaskKindNormal:
        case TaskKindSilent:
        case TaskKindVibrate:
        case TaskKindLoud:
        case TaskKindAutomatic:
            return "ring mode";
        case TaskKindAnnouncement:
            return "announcements";
        case TaskKindAlarm:
            return "alarms";
        case TaskKindReset:
        case TaskKindPowerOff:
            return "resets";
        case TaskKindOpenFile:
            return "programs and files";
        default:
            return "tasks";
    }
}

std::string Folded(std::string text) {
    // Lowercase ASCII copy, used for case-blind substring checks.
    for (char& ch : text) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// The lane of a log entry that records a change of the device's state; empty
// for the entries a preview leaves out.
std::string LaneOfEntry(const hw::host::EventLog::Entry& e) {
    const std::string& k = e.kind;
    if (k == "radio.state") {
        // Radio entries are told apart by the start of their text; Wi-Fi may appear with or
        // without the hyphen.
        if (e.text.rfind("Bluetooth", 0) == 0) return "Bluetooth";
        if (e.text.rfind("Wi-Fi", 0) == 0 || e.text.rfind("WiFi", 0) == 0) return "Wi-Fi";
        if (e.text.find(',') != std::string::npos) return "";  // the states at boot
        return "phone radio";
    }
    if (k == "sound.mode" || k == "sound.settings" || k == "sound.ringer") return "ring mode";
    if (k == "line.forward" || k == "call.forwarded") return "forwarding";
    // A rejected call and a sent text share the screening lane, so both can be credited to an open
    // screening window.
    if (k == "call.rejected" || k == "sms.sent") return "screening";
    if (k == "alarm.box" || k == "alarm.vibrate") return "alarms";
    if (k == "sound.play") return "sounds";
    if (k == "power.reboot" || k == "device.shutdown" || k == "power.off") return "resets";
    if (k == "shell.open") return "programs and files";
    if (k == "process.start") {
        // The program's own processes and the system windows are how the
        // schedule runs, not what it does.
        std::string folded = Folded(e.text);
        // These match anywhere in the lowercased text, so any entry whose path or arguments
        // contain them is left out.
        for (const char* own : {"hushwarden.", "sysui.exe", "helpview.exe"})
            if (folded.find(own) != std::string::npos) return "";
        return "programs and files";
    }
    return "";
}

// The event code a notification for the program carries, or -1. The program
// registers its launcher (Hushwarden.dat, or its copy in \Windows\StartUp
// named after the program) with the code as the argument.
long LauncherCode(const std::string& text) {
    // Example: a text naming the program's launcher and ending in "83" yields 83. The opening is
    // the last space followed by a quote, and the number must run right up to the closing quote,
    // or the result is -1.
    if (Folded(text).find("hushwarden.") == std::string::npos) return -1;
    size_t open = text.rfind(" \"");
    if (open == std::string::npos) return -1;
    char* end = nullptr;
    long code = std::strtol(text.c_str() + open + 2, &end, 10);
    return end && *end == '"' ? code : -1;
}

std::string Two(int n) {
    char text[8];
    // Zero-pads to two digits: 7 gives 07.
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

const PreviewTask* FindTask(const std::vector<PreviewTask>& tasks, int slot) {
    // The first task with the slot wins; nullptr when no task has the slot, in which case
    // TaskWords leaves out the times.
    for (const PreviewTask& t : tasks)
        if (t.slot == slot) return &t;
    return nullptr;
}

std::string TaskWords(const std::vector<PreviewTask>& tasks, int slot, int kind) {
    std::string words = "slot " + std::to_string(slot) + ", " + TaskKindWords(kind);
    if (const PreviewTask* t = FindTask(tasks, slot)) words += ", " + TaskTimeWords(*t);
    return words;
}

}  // namespace

std::string TaskKindWords(int kind) {
    static const char* const words[] = {
        "Power off", "Flight mode", "Call forwarding", "Normal ring",  "Silent", "Vibrate",
        "Loud ring", "Automatic",   "Reset",           "Announcement", "Alarm",  "Open file",
        "Bluetooth", "Wi-Fi",       "Call screening",  "Empty",
    };
    // The indices follow the kind numbers 0 to 15; any other value prints as kind N.
    return kind >= 0 && kind < 16 ? words[kind] : "kind " + std::to_string(kind);
}

std::string TaskTimeWords(const PreviewTask& t) {
    std::string words = Two(t.startHour) + ":" + Two(t.startMinute);
    // Only kinds with an end get a range, e.g. 22:00-07:00.
    if (KindHasEnd(t.kind)) words += "-" + Two(t.endHour) + ":" + Two(t.endMinute);
    // Rules are checked in the order weekly, monthly, yearly, once; flags with none of them set
    // read as daily.
    if (t.flags & kRuleWeekly) {
        // The table runs backwards: bit 0 is Sun and bit 6 is Mon. The loop goes from bit 6 down,
        // so weekdays 0x41 gives weekly Mon Sun.
        static const char* const days[] = {"Sun", "Sat", "Fri", "Thu", "Wed", "Tue", "Mon"};
        words += " weekly";
        for (int bit = 6; bit >= 0; --bit)
            if (t.weekdays & (1 << bit)) words += std::string(" ") + days[bit];
    } else if (t.flags & kRuleMonthly) {
        words += " monthly on day " + std::to_string(t.day);
    } else if (t.flags & kRuleYearly) {
        words += " yearly on " + Two(t.month) + "-" + Two(t.day);
    } else if (t.flags & kRuleOnce) {
        words += " once on " + std::to_string(t.year) + "-" + Two(t.month) + "-" + Two(t.day);
    } else {
        words += " daily";
    }
    // The disabled mark is added whatever the rule.
    if (t.flags & kFlagDisabled) words += " (disabled)";
    return words;
}

Timeline BuildTimeline(const std::vector<hw::host::EventLog::Entry>& entries,
                       const std::vector<PreviewTask>& tasks, std::int64_t fromMs,
                       std::int64_t toMs) {
    // events and bars start empty; tasks are kept for rendering.
    Timeline timeline{fromMs, toMs, tasks, {}, {}};
    struct Current {
        std::int64_t atMs = 0;
        int slot = -1;
        int kind = -1;
        std::string source;
    } current;
    // The last event of each lane: a change belongs to the last event of its
    // own lane, so that an hourly announcement due meanwhile does not take a
    // radio's or a ring mode's change from the task that made it.
    std::map<std::string, Current> lastByLane;
    // Only windows of kinds with an end enter openBars, and a slot is removed when its end
    // arrives.
    std::map<int, size_t> openBars;  // slot -> index in bars
    for (const auto& e : entries) {
        // Both ends of the range are inclusive here, unlike in PlaceCalls.
        if (e.deviceTimeMs < fromMs || e.deviceTimeMs > toMs) continue;
        if (e.kind == "notification.fire") {
            long code = LauncherCode(e.text);
            // Notifications that are not for the program's launcher are skipped.
            if (code < 0) continue;
            // The code packs the kind in its low 4 bits and the part above them: 83 (0x53) gives
            // kind 3 and part 5, which is slot 2's end, since odd parts end a window.
            int kind = int(code & 0xF);
            int part = int((code >> 4) & 0xFFF);
            // Every notification for the program replaces current, even one that adds no event.
            current = {e.deviceTimeMs, -1, kind, ""};
            // A clock change updates current, but it sets no lane and adds no event.
            if (part == kPartTimeChanged) {
                current.source = "the change of the clock";
                continue;
            }
            if (part == kPartHourly || part == kPartHourlyLast) {
                current.source = "hourly announcement";
                current.kind = TaskKindAnnouncement;
                // Hourly announcements only set the announcements lane's last event, so later
                // sounds can be credited to them.
                lastByLane["announcements"] = current;
                continue;
            }
            // Parts above the calendar's that were not handled above are ignored.
            if (part > kPartCalendarEnd) continue;
            // Parts 46 and 47 map to kCalendarSlot, not to slot 23.
            int slot =
                part == kPartCalendarBegin || part == kPartCalendarEnd ? kCalendarSlot : part / 2;
            bool end = part & 1;
            current.slot = slot;
            current.source = slot == kCalendarSlot ? "calendar task, " + TaskKindWords(kind)
                                                   : TaskWords(tasks, slot, kind);
            std::string lane = LaneOfKind(kind);
            lastByLane[lane] = current;
            timeline.events.push_back({e.deviceTimeMs, lane, end ? "task.end" : "task.start",
                                       TaskKindWords(kind) + (end ? " ends" : " starts"), slot,
                                       current.source});
            if (!KindHasEnd(kind)) continue;
            if (!end) {
                // A second start for the same slot points openBars at the new bar, and the earlier
                // bar keeps its end at toMs.
                openBars[slot] = timeline.bars.size();
                // A bar starts out running to toMs and is shortened when its end is seen.
                timeline.bars.push_back({slot, lane, e.deviceTimeMs, toMs});
            } else if (auto open = openBars.find(slot); open != openBars.end()) {
                timeline.bars[open->second].endMs = e.deviceTimeMs;
                openBars.erase(open);
            } else {
                // The window was already open when the preview began.
                timeline.bars.push_back({slot, lane, fromMs, e.deviceTimeMs});
            }
            continue;
        }
        std::string lane = LaneOfEntry(e);
        if (lane.empty()) continue;
        // A call screened or forwarded belongs to the window open for it,
        // however long ago that window began.
        if (lane == "screening" || lane == "forwarding") {
            int windowSlot = -1;
            // When several windows of the lane are open, the one with the highest slot number
            // wins, because the map runs in slot order.
            for (const auto& [slot, bar] : openBars)
                if (timeline.bars[bar].lane == lane) windowSlot = slot;
            if (windowSlot >= 0) {
                const PreviewTask* t = FindTask(tasks, windowSlot);
                timeline.events.push_back({e.deviceTimeMs, lane, e.kind, e.text, windowSlot,
                                           windowSlot == kCalendarSlot || !t
                                               ? "calendar task"
                                               : TaskWords(tasks, windowSlot, t->kind)});
                continue;
            }
        }
        auto recent = [&](const std::string& which) -> const Current* {
            auto it = lastByLane.find(which);
            // The window is 15 minutes, inclusive: a change 14 minutes after its lane's last event
            // is credited to it, one 16 minutes after is not.
            return it != lastByLane.end() && e.deviceTimeMs - it->second.atMs <= kAttributionMs
                       ? &it->second
                       : nullptr;
        };
        const Current* by = nullptr;
        if (lane == "sounds") {
            // A sound is an alarm's or an announcement's, whichever came last.
            const Current* alarm = recent("alarms");
            const Current* spoken = recent("announcements");
            by = alarm && (!spoken || alarm->atMs >= spoken->atMs) ? alarm : spoken;
            // The sound moves to the lane of whichever event was chosen, with ties going to the
            // alarm; with neither recent, it stays in sounds with no task.
            if (by) lane = by == alarm ? "alarms" : "announcements";
        } else {
            by = recent(lane);
        }
        // A change credited to no task gets slot -1 and an empty source.
        timeline.events.push_back(
            {e.deviceTimeMs, lane, e.kind, e.text, by ? by->slot : -1, by ? by->source : ""});
    }
    return timeline;
}

std::string TimelineText(const Timeline& timeline) {
    // The header uses the first 16 characters of each formatted time, and the event lines use the
    // first 19.
    std::string text = "preview from " + hw::FormatLocalTime(timeline.fromMs).substr(0, 16) +
                       " to " + hw::FormatLocalTime(timeline.toMs).substr(0, 16) + "\n";
    if (timeline.events.empty()) text += "  nothing changes\n";
    for (const TimelineEvent& e : timeline.events) {
        char line[160];
        // The lane is padded to 18 columns. The event text is appended outside the buffer, so only
        // the time and lane are bound by its 160 bytes.
        std::snprintf(line, sizeof line, "%s  %-18s ",
                      hw::FormatLocalTime(e.timeMs).substr(0, 19).c_str(), e.lane.c_str());
        text += line + e.text;
        // The task credited with the change follows in brackets, when there is one.
        if (!e.source.empty()) text += "  [" + e.source + "]";
        text += "\n";
    }
    return text;
}

std::string TimelineJson(const Timeline& timeline) {
    using nlohmann::json;
    json tasks = json::array();
    for (const PreviewTask& t : timeline.tasks)
        tasks.push_back({{"slot", t.slot},
                         {"kind", t.kind},
                         {"kindName", TaskKindWords(t.kind)},
                         {"times", TaskTimeWords(t)},
                         {"lane", LaneOfKind(t.kind)},
                         {"text", t.text1}});
    json events = json::array();
    for (const TimelineEvent& e : timeline.events)
        events.push_back({{"timeMs", e.timeMs},
                          {"time", hw::FormatLocalTime(e.timeMs).substr(0, 19)},
                          {"lane", e.lane},
                          {"kind", e.kind},
                          {"text", e.text},
                          {"slot", e.slot},
                          {"task", e.source}});
    json bars = json::array();
    for (const TaskBar& b : timeline.bars)
        bars.push_back(
            {{"slot", b.slot}, {"lane", b.lane}, {"startMs", b.startMs}, {"endMs", b.endMs}});
    // Times are given both as milliseconds and as local text.
    json all = {{"fromMs", timeline.fromMs},
                {"toMs", timeline.toMs},
                {"from", hw::FormatLocalTime(timeline.fromMs).substr(0, 19)},
                {"to", hw::FormatLocalTime(timeline.toMs).substr(0, 19)},
                {"tasks", tasks},
                {"events", events},
                {"bars", bars}};
    // Indented by one space per level, with a trailing newline.
    return all.dump(1) + "\n";
}

}  // namespace emuctl

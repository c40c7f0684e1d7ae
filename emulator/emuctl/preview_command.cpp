// emuctl preview: what the schedule will do over the next days, seen on a
// scratch copy of the device that runs the real program through them.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "advance_device.h"
#include "client/host_call.h"
#include "database.h"
#include "device_config.h"
#include "device_env.h"
#include "emuctl.h"
#include "event_log.h"
#include "local_time.h"
#include "preview_timeline.h"
#include "private_files.h"
#include "registry_store.h"
#include "schedule_format.h"
#include "snapshot_store.h"
#include "socket_io.h"
#include "time_input.h"
#include "utf16.h"
#include "windows.h"

namespace emuctl {
namespace fs = std::filesystem;
namespace {

// One day in milliseconds: 86400000.
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
// Registry key under the current user where the program keeps its settings, including the Schedule
// value.
constexpr const char16_t* kSettingsKey = u"Software\\Tallowmere\\Hushwarden";
// Device path of the program's executable; FindDeviceFile matches it without regard to case.
constexpr const char* kProgram = "\\Program Files\\Hushwarden\\Hushwarden.exe";
// How long a test call rings before its caller gives up, in device time.
constexpr std::int64_t kCallRingMs = 60 * 1000;

// One line of the calls file. atMs is device time in milliseconds, as ParseDeviceTime returns it.
struct TestCall {
    std::int64_t atMs = 0;
    std::string number;  // empty for a withheld number
    std::string name;
};

// The calls file: one call a line, "YYYY-MM-DD HH:MM[:SS] NUMBER [NAME]", the
// number "withheld" for a caller who withholds it; '#' starts a comment.
bool ReadCalls(const fs::path& file, std::vector<TestCall>& calls, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the calls file " + file.string();
        return false;
    }
    // Every line is counted, blank or comment, so error messages point at the right line of the
    // file.
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // Everything from '#' on is dropped, so a blank or comment-only line yields no date and is
        // skipped.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string date, time;
        TestCall call;
        if (!(words >> date)) continue;
        std::string where = file.string() + " line " + std::to_string(number) + ": ";
        // Time and number are both required; a line with only a date is an error.
        if (!(words >> time >> call.number)) {
            error = where + "expected 'YYYY-MM-DD HH:MM NUMBER [NAME]'";
            return false;
        }
        std::string timeError;
        auto ms = hw::ParseDeviceTime(date + " " + time, timeError);
        if (!ms) {
            error = where + timeError;
            return false;
        }
        call.atMs = *ms;
        // The word withheld becomes an empty number, which is how a withheld caller is sent to the
        // device.
        if (call.number == "withheld") call.number.clear();
        // The name is the rest of the line after leading blanks, so it may contain spaces; it is
        // empty when absent.
        std::getline(words >> std::ws, call.name);
        calls.push_back(call);
    }
    // The calls are sorted by time so PlaceCalls can move the device clock forward through them in
    // order.
    std::sort(calls.begin(), calls.end(),
              [](const TestCall& a, const TestCall& b) { return a.atMs < b.atMs; });
    return true;
}

// The file of the device path `devicePath` below `root`, its names matched
// without regard to case as the device matches them; empty when missing.
fs::path FindDeviceFile(const fs::path& root, const std::string& devicePath) {
    // Walks the path one component at a time. Empty parts are skipped, so a leading or doubled
    // backslash has no effect, and a path with no parts returns root itself.
    fs::path at = root;
    std::istringstream parts(devicePath);
    for (std::string part; std::getline(parts, part, '\\');) {
        if (part.empty()) continue;
        fs::path found;
        std::error_code ec;
        // A directory that cannot be read ends its scan with nothing found, which makes the whole
        // result empty.
        for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            // Matching is byte by byte with ASCII case folding; when several entries match, the
            // last one listed wins.
            if (name.size() == part.size() &&
                std::equal(name.begin(), name.end(), part.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                }))
                found = it->path();
        }
        if (found.empty()) return {};
        at = found;
    }
    return at;
}

// Reads the tasks of a schedule file as the program reads them.
bool ReadTasks(const fs::path& file, std::vector<PreviewTask>& tasks, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the schedule " + file.string();
        return false;
    }
    // The whole file is read as bytes, and each pair is joined into one little-endian UTF-16 unit;
    // an odd final byte is dropped.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(std::uint8_t(bytes[2 * i]) | std::uint8_t(bytes[2 * i + 1]) << 8);
    TaskTable table{};
    // The table is reset before parsing and again afterwards, once each task's text has been
    // copied into a std::string.
    ResetTaskTable(table);
    ParseScheduleUnits(units.data(), units.size(), table);
    // Only user slots become tasks and empty slots are skipped; PreviewTask.slot keeps the slot's
    // index, which BuildTimeline matches against event parts.
    for (int slot = 0; slot < kUserTaskSlots; ++slot) {
        const TaskRecord& r = table.slots[slot];
        if (r.kind == TaskKindEmpty) continue;
        PreviewTask t;
        t.slot = slot;
        t.kind = int(r.kind);
        // startTime packs the hour in the high byte and the minute in the low byte: 0x071E gives
        // 07:30.
        t.startHour = r.startTime >> 8;
        t.startMinute = r.startTime & 0xFF;
        t.endHour = r.endHour;
        t.endMinute = r.endMinute;
        t.flags = r.flags;
        t.weekdays = r.weekdays;
        t.year = r.year;
        t.month = r.month;
        t.day = r.day;
        if (r.text1) t.text1 = hw::Utf16ToUtf8(r.text1);
        tasks.push_back(t);
    }
    ResetTaskTable(table);
    return true;
}

// Before the scratch device starts: makes `schedule` the program's schedule
// when one is given, and returns the name of the schedule it will run.
bool ChooseSchedule(const fs::path& deviceDir, const std::string& schedule, std::string& active,
                    std::string& error) {
    // Writes the copy's database directly, so it must run before the scratch device starts.
    auto db = hw::host::Database::Open(hw::DeviceLayout{deviceDir}.Database(), error);
    if (!db) return false;
    hw::host::RegistryStore registry(*db);
    std::int64_t key = 0;
    bool created = false;
    // CreateKey opens the settings key or creates it; whether it was newly created does not matter
    // here.
    if (registry.CreateKey(registry.RootKey(hw::host::RegRoot::CurrentUser), kSettingsKey, key,
                           created) != 0) {
        error = "cannot open the program's settings in the copy: " + db->ErrorMessage();
        return false;
    }
    if (!schedule.empty()) {
        std::u16string name = hw::Utf8ToUtf16(schedule);
        // REG_SZ data is UTF-16 little-endian with a terminating zero unit: a five-character name
        // takes 12 bytes.
        std::vector<std::uint8_t> data((name.size() + 1) * 2, 0);
        for (size_t i = 0; i < name.size(); ++i) {
            data[2 * i] = std::uint8_t(name[i] & 0xFF);
            data[2 * i + 1] = std::uint8_t(name[i] >> 8);
        }
        if (registry.SetValue(key, u"Schedule", REG_SZ, data) != 0) {
            error = "cannot choose the schedule in the copy: " + db->ErrorMessage();
            return false;
        }
        active = schedule;
        return true;
    }
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    // Without --schedule, the value already stored in the copy decides; a missing value, or one of
    // another type, is an error.
    if (registry.QueryValue(key, u"Schedule", type, data) != 0 || type != REG_SZ) {
        error = "the program has no schedule chosen (give one with --schedule NAME.set)";
        return false;
    }
    std::u16string name;
    // Decodes byte pairs until a zero unit or the end of the data; an odd last byte is ignored.
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        char16_t unit = char16_t(data[i] | data[i + 1] << 8);
        if (!unit) break;
        name += unit;
    }
    active = hw::Utf16ToUtf8(name);
    return true;
}

// Waits, up to `seconds` of real time, for the program's main window.
bool ProgramRuns(double seconds) {
    // Polls every 10 ms, so 0.5 seconds means 50 checks and 10 seconds means 1000.
    for (int i = 0; i < int(seconds * 100); ++i) {
        // Looks the window up by its class name.
        if (FindWindowW(u"Hushwarden", nullptr)) return true;
        ::usleep(10000);
    }
    return false;
}

// The scratch device: a folder beside the device, stopped and removed
// whatever way the preview ends.
class ScratchDevice {
public:
    // The folder name is the real device's absolute path with .preview- and this process's id
    // appended, so previews run by separate processes use separate folders.
    ScratchDevice(const Context& real)
        : context_{fs::absolute(real.device).lexically_normal().string() + ".preview-" +
                       std::to_string(::getpid()),
                   real.toolDir} {}
    // Stops the scratch host only when Start was called and the host's socket still accepts a
    // connection. The folder is removed in every case, and errors from the removal are ignored.
    ~ScratchDevice() {
        // A start that failed half way may have left the host running.
        int fd = started_ ? hw::ConnectUnix(hw::DeviceLayout{Device().device}.Socket()) : -1;
        if (fd >= 0) {
            ::close(fd);
            StopDevice(Device(), true);
        }
        std::error_code ec;
        fs::remove_all(folder(), ec);
    }
    const fs::path& folder() const { return context_.device; }
    // The scratch device lives in a device subfolder, leaving room beside it for the state copy.
    Context Device() const { return Context{folder() / "device", context_.toolDir}; }
    bool Start() {
        // Set before starting, so the destructor checks for a host even when the start fails.
        started_ = true;
        return StartDevice(Device(), false, true) == 0;
    }

private:
    Context context_;
    bool started_ = false;
};

// Rings the scratch device with each test call in turn, at its time.
bool PlaceCalls(const std::vector<TestCall>& calls, std::int64_t fromMs, std::int64_t toMs,
                double rate, std::string& error) {
    for (const TestCall& call : calls) {
        // Calls outside the preview's half-open range [fromMs, toMs) are skipped.
        if (call.atMs < fromMs || call.atMs >= toMs) continue;
        // The clock is first advanced to the call's time at the given rate.
        if (!AdvanceDevice(call.atMs, rate, error)) return false;
        auto ring = platform::CallHost(
            hw::proto::CallIncoming{hw::Utf8ToUtf16(call.number), hw::Utf8ToUtf16(call.name)});
        if (!ring) {
            error = "the scratch device did not take the call at " + hw::FormatLocalTime(call.atMs);
            return false;
        }
        // A call the schedule lets through rings until the caller gives up.
        if (!AdvanceDevice(DeviceNowMs() + kCallRingMs, rate, error)) {
            error = "during a test call: " + error;
            return false;
        }
        // Any call still ringing or active after the ring time is ended, so the next test call
        // does not meet one that still rings.
        auto state = platform::CallHost(hw::proto::CallState{});
        if (state && state->state != hw::proto::kCallNone) platform::CallHost(hw::proto::CallEnd{});
    }
    return true;
}

}  // namespace

int Preview(const Context& c, const Args& args) {
    static const char* usage =
        "usage: emuctl preview [--days N] [--schedule NAME.set] [--calls FILE] [--json]\n"
        "                      [--rate R]\n"
        "  Shows what the program's schedule will do over the next days: every change it\n"
        "  makes (radios, ring mode and volumes, forwarding, screening, alarms,\n"
        "  announcements, resets, programs and files opened, calls rejected), each with\n"
        "  its task. A scratch copy of the device runs the days; the device itself is\n"
        "  not touched.\n"
        "  --days N           how many days, 1 to 31 (default 7)\n"
        "  --schedule NAME    the schedule file in \\My Documents\\Hushwarden to run\n"
        "                     (default: the program's own)\n"
        "  --calls FILE       test calls, one a line: 'YYYY-MM-DD HH:MM NUMBER [NAME]'\n"
        "                     (NUMBER 'withheld' for a withheld number)\n"
        "  --json             the timeline as JSON\n"
        "  --output FILE      the timeline into FILE (whole, once it is done) instead\n"
        "  --rate R           runs the scratch device's clock at rate R instead of\n"
        "                     warping it (slower; for comparison)\n";
    if (WantsHelp(args, usage)) return 0;
    int days = 7;
    double rate = kWarpRate;
    std::string schedule, callsFile, output;
    bool json = false;
    // An option that takes a value accepts it only when one follows; otherwise it falls through to
    // the unexpected argument error.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--json") {
            json = true;
        } else if (a == "--days" && hasValue) {
            const std::string& v = args[++i];
            // At most two digits are accepted, so 007 fails the digit check, and 0 and 32 fail the
            // range check.
            days = v.size() <= 2 && v.find_first_not_of("0123456789") == std::string::npos
                       ? std::atoi(v.c_str())
                       : 0;
            if (days < 1 || days > 31)
                return Fail("preview: --days expects a number of days from 1 to 31, got '" + v +
                            "'");
        } else if (a == "--schedule" && hasValue) {
            schedule = args[++i];
            // Only a bare file name is allowed: no path separators, not empty and not starting
            // with a dot, so it names a file directly in the schedule folder.
            if (schedule.find_first_of("/\\") != std::string::npos || schedule.empty() ||
                schedule[0] == '.')
                return Fail("preview: --schedule expects the name of a schedule file, got '" +
                            schedule + "'");
        } else if (a == "--output" && hasValue) {
            output = args[++i];
        } else if (a == "--calls" && hasValue) {
            callsFile = args[++i];
        } else if (a == "--rate" && hasValue) {
            std::string rateError;
            auto r = hw::ParseClockRate(args[++i], rateError);
            if (!r) return Fail("preview: --rate: " + rateError);
            rate = *r;
        } else {
            return Fail("preview: unexpected argument '" + a + "' (see emuctl preview --help)");
        }
    }
    std::string error;
    hw::DeviceLayout layout{c.device};
    // A config file and a successful attach are both required; either failure gives the same
    // message.
    if (!fs::exists(layout.Config()) || !platform::AttachDevice(c.device, u"emuctl", error))
        return Fail("no device in " + c.device.string() + " (create one with: emuctl init)");
    // Attached, times are read in the device's time zone.
    std::vector<TestCall> calls;
    if (!callsFile.empty() && !ReadCalls(callsFile, calls, error)) return Fail("preview: " + error);
    // The program must be installed on the real device, because the scratch copy is taken from it.
    if (FindDeviceFile(layout.Root(), kProgram).empty())
        return Fail("preview: the program is not installed on the device (" +
                    std::string(kProgram) + ")");

    // From here, every return runs ScratchDevice's destructor, which stops the scratch host if
    // needed and removes its folder.
    ScratchDevice scratch(c);
    const Context device = scratch.Device();
    std::fprintf(stderr, "preview: copying the device\n");
    std::string active;
    // The real device's state is saved into a copy folder and restored as the scratch device, and
    // the schedule is chosen in its database, all before it starts.
    if (!SaveDeviceState(c.device, scratch.folder() / "copy", error) ||
        !RestoreDeviceState(scratch.folder() / "copy", device.device, error) ||
        !ChooseSchedule(device.device, schedule, active, error))
        return Fail("preview: " + error);
    std::error_code ec;
    // The intermediate copy is removed once restored; if removal fails, the destructor's removal
    // of the whole folder covers it.
    fs::remove_all(scratch.folder() / "copy", ec);
    fs::path scheduleFile = FindDeviceFile(hw::DeviceLayout{device.device}.Root(),
                                           "My Documents\\Hushwarden\\" + active);
    if (scheduleFile.empty())
        return Fail("preview: there is no schedule '" + active +
                    "' in \\My Documents\\Hushwarden on the device");
    std::vector<PreviewTask> tasks;
    // Tasks are read from the scratch copy's schedule file before the start, so the timeline can
    // describe each slot.
    if (!ReadTasks(scheduleFile, tasks, error)) return Fail("preview: " + error);

    std::fprintf(stderr, "preview: starting the scratch device\n");
    if (!scratch.Start()) return Fail("preview: the scratch device did not start");
    // Attaches to the scratch device, so the host calls that follow go to it.
    if (!platform::AttachDevice(device.device, u"emuctl", error)) return Fail("preview: " + error);
    // The launcher in \Windows\StartUp starts the program at boot; a device
    // where it has not run yet gets it started here.
    if (!ProgramRuns(FindDeviceFile(hw::DeviceLayout{device.device}.Root(),
                                    "Windows\\StartUp\\Hushwarden.exe")
                             .empty()
                         ? 0.5
                         : 10)) {
        // Starts the program directly when its window did not appear: after 10 s when the launcher
        // is present, after 0.5 s when it is not.
        std::u16string program = hw::Utf8ToUtf16(kProgram);
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            nullptr, &info) ||
            !ProgramRuns(10))
            return Fail("preview: the program did not start on the scratch device");
    }
    // The preview begins at the scratch device's current time; a time of 0 is taken to mean no
    // answer.
    const std::int64_t fromMs = DeviceNowMs();
    const std::int64_t toMs = fromMs + days * kDayMs;
    if (!fromMs) return Fail("preview: the scratch device does not answer");
    // Test calls run first, each advancing the clock to its time; the day loop then carries the
    // clock on to toMs.
    if (!PlaceCalls(calls, fromMs, toMs, rate, error)) return Fail("preview: " + error);
    for (int day = 1; day <= days; ++day) {
        // The clock advances one day at a time only to report progress; min keeps the last step at
        // toMs.
        std::int64_t until = std::min(toMs, fromMs + day * kDayMs);
        if (!AdvanceDevice(until, rate, error)) return Fail("preview: " + error);
        std::fprintf(stderr, "preview: day %d of %d done\n", day, days);
    }
    // The clock rate is set back to 1 before the log is read; the reply is not checked.
    platform::CallHost(hw::proto::SetRate{1});

    // The scratch database is opened read-only after the run; its event log holds what the program
    // did.
    auto db = hw::host::Database::OpenReadOnly(hw::DeviceLayout{device.device}.Database(), error);
    if (!db) return Fail("preview: " + error);
    hw::host::EventLog log(*db);
    // BuildTimeline drops entries outside fromMs to toMs and credits each change to a task.
    Timeline timeline = BuildTimeline(log.SinceTime(fromMs, 1000000), tasks, fromMs, toMs);
    const std::string text = json ? TimelineJson(timeline) : TimelineText(timeline);
    if (output.empty()) {
        std::fputs(text.c_str(), stdout);
    } else if (!hw::WritePrivateFile(output, text, error)) {
        return Fail("preview: " + error);
    }
    return 0;
}

}  // namespace emuctl

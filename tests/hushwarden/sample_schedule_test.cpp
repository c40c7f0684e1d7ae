// The sample schedule that the package installs, lived through on a throwaway
// device whose clock warps from one task to the next: every task does what its
// row of the day view shows, as the device's event log tells. Two days:
// Thursday the 24th of December from morning to the next morning (the
// weekdays' silent hours, the yearly task that opens its file, the night's
// call screening, flight mode and the alarm), and a Saturday (the weekend's
// forwarding, and no silent hours).
#include <cstdio>
#include <string>
#include <vector>

#include "local_time.h"
#include "program_fixture.h"

namespace {

using hw::test::ProgramTest;
using Entry = hw::host::EventLog::Entry;

// Callers: one whose number starts with 1555, on the screening task's list
// of allowed callers, and one who is not.
constexpr const char* kAllowedCaller = "+1 555 123 4567";
constexpr const char* kOtherCaller = "+44 20 7946 0000";

const std::string kProgram = "\\Program Files\\Hushwarden\\Hushwarden.exe";
const std::string kPrelude = "\\Program Files\\Hushwarden\\Alarms\\bell.wav";
const std::string kVoice = "\\Program Files\\Hushwarden\\Sound\\";

// One entry the day should leave in the log: its text contains `text`, and
// its local time lies from `from` up to `to`.
struct Mark {
    std::string text, from, to;
};

// A mark of a task due at the full hour `hour` ("YYYY-MM-DD HH"), within that
// hour's first two minutes: the launcher's start, the countdown and a radio's
// delay take seconds of device time, as many as they would at real time.
Mark InHour(const std::string& text, const std::string& hour) {
    return Mark{text, hour + ":00", hour + ":02"};
}

class SampleScheduleDay : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (HasFatalFailure()) return;
        // The day starts with Bluetooth and Wi-Fi off, so that their tasks
        // switch them on (a switch takes the device's radio delay).
        Emuctl({"radio", "bluetooth", "off"});
        Emuctl({"radio", "wifi", "off"});
        ASSERT_TRUE(WaitFor([&] {
            return !Entries("radio.state", "Bluetooth off").empty() &&
                   !Entries("radio.state", "Wi-Fi off").empty();
        }));
    }

    // Starts the program at local time `when`, with the sample the package
    // made the active schedule.
    void StartAt(const std::string& when) {
        SetTime(when);
        StartProgram();
        start_ = device.Log().back().id;
    }

    // Warps the device clock to local time `until`; it runs at real time
    // afterwards, so that a call is placed at a known moment.
    void RunUntil(const std::string& until) {
        ASSERT_TRUE(WarpUntil(until));
        ReadLog();
    }

    // Reads the device's log afresh; Since() looks at what it read.
    void ReadLog() { log_ = device.Log(); }

    // The log since the program started: the entries of `kind` that contain
    // `text`, with local times from `from` up to `to` when given.
    std::vector<Entry> Since(const std::string& kind, const std::string& text,
                             const std::string& from = "", const std::string& to = "~") const {
        std::vector<Entry> found;
        for (const Entry& e : log_) {
            if (e.id <= start_ || e.kind != kind || e.text.find(text) == std::string::npos)
                continue;
            std::string at = hw::FormatLocalTime(e.deviceTimeMs);
            if (at >= from && at < to) found.push_back(e);
        }
        return found;
    }

    // The entries of `kind` that contain `text` are exactly the marks: one
    // in each mark's time, and no others.
    void ExpectExactly(const std::string& kind, const std::string& text,
                       const std::vector<Mark>& marks) {
        SCOPED_TRACE(kind + " \"" + text + "\"");
        std::vector<Entry> all = Since(kind, text);
        EXPECT_EQ(all.size(), marks.size());
        for (const Mark& m : marks) {
            size_t found = 0;
            for (const Entry& e : Since(kind, m.text, m.from, m.to))
                found += e.text.find(text) != std::string::npos;
            EXPECT_EQ(found, 1u) << "\"" << m.text << "\" from " << m.from << " to " << m.to;
        }
        if (all.size() != marks.size())
            for (const Entry& e : all)
                std::printf("  %s %s %s\n", hw::FormatLocalTime(e.deviceTimeMs).c_str(),
                            e.kind.c_str(), e.text.c_str());
    }

    // The hourly announcement on `day`: the time spoken from the voice files
    // at the hours `announced`, and nothing at the hours `quiet`. Hours whose
    // ring mode changes in the same minute are in neither: the change and the
    // announcement ten seconds later race at an hour a second.
    void ExpectAnnouncements(const std::string& day, const std::vector<int>& announced,
                             const std::vector<int>& quiet) {
        auto at = [&](int hour, const char* rest) {
            char text[48];
            std::snprintf(text, sizeof text, "%s %02d:%s", day.c_str(), hour, rest);
            return std::string(text);
        };
        for (int hour : announced)
            EXPECT_FALSE(Since("sound.play", kVoice, at(hour, "00"), at(hour, "55")).empty())
                << "no announcement at " << hour << ":00";
        for (int hour : quiet)
            EXPECT_TRUE(Since("sound.play", kVoice, at(hour, "00"), at(hour, "59:59.999")).empty())
                << "an announcement at " << hour << ":00";
    }

    // An incoming call from `number`, and whether the screening rejected it
    // within `seconds` (of real time, with the clock at real time too). A
    // call that rings is ended by the caller.
    bool Rejected(const std::string& number, double seconds) {
        ReadLog();
        size_t before = Since("call.rejected", "").size();
        Emuctl({"call", "incoming", number});
        bool rejected = WaitFor(
            [&] {
                ReadLog();
                return Since("call.rejected", "").size() > before;
            },
            seconds);
        if (!rejected) Emuctl({"call", "end"});
        return rejected;
    }

    // A notification registered for event code `code` at the local time
    // starting `at`: the event has run and armed its next occurrence.
    bool Armed(const std::string& code, const std::string& at, double seconds) {
        return WaitFor(
            [&] {
                ReadLog();
                for (const Entry& e : Since("notification.set", "\"" + code + "\""))
                    if (e.text.find(" at " + at) != std::string::npos) return true;
                return false;
            },
            seconds);
    }

    std::int64_t start_ = 0;
    std::vector<Entry> log_;
};

TEST_F(SampleScheduleDay, AThursdayBeforeChristmasFromMorningToMorning) {
    StartAt("2026-12-24 07:58:00");
    // The first hourly announcement: the prelude (the bell of the program's
    // Alarms folder), then the time spoken.
    RunUntil("2026-12-24 08:01");
    std::vector<Entry> prelude = Since("sound.play", kPrelude);
    std::vector<Entry> voice = Since("sound.play", kVoice, "2026-12-24 08:00", "2026-12-24 08:01");
    ASSERT_EQ(prelude.size(), 1u);
    ASSERT_FALSE(voice.empty());
    EXPECT_EQ(hw::FormatLocalTime(prelude[0].deviceTimeMs).substr(0, 16), "2026-12-24 08:00");
    EXPECT_LT(prelude[0].id, voice[0].id);

    // Before the screening window every caller gets through.
    RunUntil("2026-12-24 21:30");
    EXPECT_FALSE(Rejected(kOtherCaller, 2)) << "at 21:30";
    // From 22:00 the caller on its list rings and the others are rejected.
    // The window's begin (slot 6, event code 206) has run once it has armed
    // tomorrow's.
    RunUntil("2026-12-24 22:15");
    ASSERT_TRUE(Armed("206", "2026-12-25 22:00:00.140", 15));
    EXPECT_FALSE(Rejected(kAllowedCaller, 2)) << "at 22:15";
    EXPECT_TRUE(Rejected(kOtherCaller, 10)) << "at 22:15";

    // The alarm at 06:45 (armed for 06:44:49).
    RunUntil("2026-12-25 07:55");

    // Bluetooth 08:00-09:00, Wi-Fi 18:00-23:00, flight mode 23:00-07:00.
    ExpectExactly(
        "radio.state", "",
        {InHour("Bluetooth on", "2026-12-24 08"), InHour("Bluetooth off", "2026-12-24 09"),
         InHour("Wi-Fi on", "2026-12-24 18"), InHour("Phone off", "2026-12-24 23"),
         InHour("Wi-Fi off", "2026-12-24 23"), InHour("Phone on", "2026-12-25 07")});
    // Silent 09:00-12:00 on weekdays, vibrate 13:00-14:00: both begin by
    // muting the phone, and vibrate then turns the silent shell to vibrate.
    ExpectExactly("sound.mode", "",
                  {InHour("silent", "2026-12-24 09"), InHour("normal", "2026-12-24 12"),
                   InHour("silent", "2026-12-24 13"), InHour("normal", "2026-12-24 14")});
    ExpectExactly("registry.set", "ShellOverrides\\Mode = dword 1",
                  {InHour("Mode", "2026-12-24 13")});
    // The yearly task of the 24th of December at 12:00 opens the program's
    // shortcut, which starts the program (and finds it running).
    ExpectExactly("process.start", kProgram, {InHour(kProgram, "2026-12-24 12")});
    // The alarm shows its box and rings with its sound (the bell, copied as
    // the clock's sound of slot 4's alarm), without vibrating.
    ExpectExactly("alarm.box", "shown:", {{"Wake up", "2026-12-25 06:44:49", "2026-12-25 06:47"}});
    ExpectExactly("sound.play", "\\Windows\\Alarm8.wav",
                  {{"Alarm8.wav", "2026-12-25 06:44:49", "2026-12-25 06:47"}});
    EXPECT_TRUE(Since("alarm.vibrate", "").empty());
    // The hourly announcement from 08:00 to 20:00, silent while the phone is.
    ExpectAnnouncements("2026-12-24", {8, 15, 16, 17, 18, 19, 20}, {10, 11, 21, 22, 23});
    ExpectAnnouncements("2026-12-25", {}, {0, 1, 2, 3, 4, 5, 6, 7});
    // Forwarding is for the weekend; one caller was rejected, with no SMS.
    EXPECT_TRUE(Since("line.forward", "").empty());
    EXPECT_EQ(Since("call.rejected", "").size(), 1u);
    EXPECT_TRUE(Since("sms.sent", "").empty());
    // The greyed tasks are never armed: the monthly reset (slot 9, code 296)
    // and the switching off on New Year's Day (slot 10, code 320).
    EXPECT_TRUE(Since("notification.set", "\"296\"").empty());
    EXPECT_TRUE(Since("notification.set", "\"320\"").empty());
    EXPECT_NE(FindWindowW(u"Hushwarden", nullptr), nullptr) << "the program ended";
}

TEST_F(SampleScheduleDay, ASaturdayForwardsCallsAndIsNotSilent) {
    StartAt("2026-12-26 07:50:00");
    RunUntil("2026-12-26 10:30");
    // Forwarding 10:00-18:00 at the weekend: a call does not ring.
    ASSERT_TRUE(WaitFor([&] {
        ReadLog();
        return !Since("line.forward", "unconditional").empty();
    }));
    Emuctl({"call", "incoming", kOtherCaller});
    ReadLog();
    EXPECT_EQ(Since("call.forwarded", "to \"+15551234567\"").size(), 1u);
    RunUntil("2026-12-26 18:55");

    ExpectExactly("line.forward", "",
                  {InHour("unconditional to \"+15551234567\"", "2026-12-26 10"),
                   InHour("cancelled", "2026-12-26 18")});
    ExpectExactly("radio.state", "",
                  {InHour("Bluetooth on", "2026-12-26 08"),
                   InHour("Bluetooth off", "2026-12-26 09"), InHour("Wi-Fi on", "2026-12-26 18")});
    // Vibrate every day; the silent hours are for weekdays only.
    ExpectExactly("sound.mode", "",
                  {InHour("silent", "2026-12-26 13"), InHour("normal", "2026-12-26 14")});
    ExpectAnnouncements("2026-12-26", {8, 9, 10, 11, 12, 15, 16, 17, 18}, {});
    EXPECT_TRUE(Since("process.start", kProgram).empty());
    EXPECT_NE(FindWindowW(u"Hushwarden", nullptr), nullptr) << "the program ended";
}

}  // namespace

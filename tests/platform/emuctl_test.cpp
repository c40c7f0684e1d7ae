// emuctl against a throwaway device: each command's main path and its errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

// The steps run in order on one device: the log checks near the end look for the registry writes
// and the process start made above, and `ps` finds the probe only because the run without `--wait`
// left it sleeping.
TEST(Emuctl, CommandsDriveARunningDevice) {
    TestDevice device;
    std::string out;
    ASSERT_EQ(device.Emuctl({"start"}, &out), 0) << out;
    EXPECT_EQ(device.Emuctl({"status"}, &out), 0) << out;
    EXPECT_NE(out.find("running"), std::string::npos) << out;

    // emuctl takes the short HKCU root, and `dump` prints it back as HKEY_CURRENT_USER.
    const std::string key = "HKCU\\Software\\Tallowmere\\Hushwarden";
    // The value is given in hex; `get` prints it as eight hex digits with the decimal after it, so
    // 0x2d comes back as "dword:0000002d (45)".
    EXPECT_EQ(device.Emuctl({"reg", "set", key, "LockTime", "dword", "0x2d"}, &out), 0) << out;
    EXPECT_EQ(device.Emuctl({"reg", "set", key, "Schedule", "sz", "Work.set"}, &out), 0) << out;
    // Binary data is written as comma-separated hex bytes and dumped back in the same form, as
    // hex:01,ff.
    EXPECT_EQ(device.Emuctl({"reg", "set", key, "PINcode", "binary", "01,ff"}, &out), 0) << out;
    EXPECT_EQ(device.Emuctl({"reg", "get", key, "LockTime"}, &out), 0);
    EXPECT_EQ(out, "dword:0000002d (45)\n");
    // Dumping the parent key must show the subkey's section, with its three values in the order
    // they were set.
    EXPECT_EQ(device.Emuctl({"reg", "dump", "HKCU\\Software"}, &out), 0);
    EXPECT_NE(
        out.find(
            "[HKEY_CURRENT_USER\\Software\\Tallowmere\\Hushwarden]\n"
            "\"LockTime\"=dword:0000002d (45)\n\"Schedule\"=\"Work.set\"\n\"PINcode\"=hex:01,ff\n"),
        std::string::npos)
        << out;
    // The platform API sees what emuctl wrote.
    WCHAR text[32];
    // Reads the value through the platform call with a 32-character buffer, which holds "Work.set"
    // and its terminator.
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, u"Software\\Tallowmere\\Hushwarden", u"Schedule",
                                text, 32),
              S_OK);
    EXPECT_EQ(std::u16string(text), u"Work.set");
    EXPECT_EQ(device.Emuctl({"reg", "del", key, "Schedule"}, &out), 0) << out;
    // Once deleted, the value is gone, so `get` exits non-zero.
    EXPECT_NE(device.Emuctl({"reg", "get", key, "Schedule"}, &out), 0);

    EXPECT_EQ(device.Emuctl({"time", "set", "2027-01-02 03:04:05"}, &out), 0) << out;
    EXPECT_EQ(device.Emuctl({"time", "get"}, &out), 0);
    // rfind with position 0 is a starts-with test; the last digit of the seconds is left open
    // because the clock keeps running between `set` and `get`.
    EXPECT_EQ(out.rfind("2027-01-02 03:04:0", 0), 0u) << out;

    device.Install("probe", "\\Windows\\probe.exe");
    // With `--wait`, emuctl's exit code is the program's own, so "exit 4" gives 4.
    EXPECT_EQ(device.Emuctl({"run", "--wait", "\\Windows\\probe.exe", "exit", "4"}, &out), 4)
        << out;
    // Without `--wait`, emuctl returns 0 once the program starts; a 600000 ms sleep keeps it
    // running through `ps` and up to `stop`.
    EXPECT_EQ(device.Emuctl({"run", "\\Windows\\probe.exe", "sleep", "600000"}, &out), 0) << out;
    EXPECT_EQ(device.Emuctl({"ps"}, &out), 0);
    EXPECT_NE(out.find("\\Windows\\probe.exe sleep 600000"), std::string::npos) << out;

    EXPECT_EQ(device.Emuctl({"log"}, &out), 0);
    // The log shows the DWORD in decimal, after a kind column padded with spaces.
    EXPECT_NE(out.find("registry.set     "
                       "HKEY_CURRENT_USER\\Software\\Tallowmere\\Hushwarden\\LockTime = dword 45"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("PINcode = \x01"), std::string::npos) << "binary values are never logged";
    // The boot entry comes before the clock was moved to 03:04, so it drops out of `--since`,
    // while the probe's start, made after `time set`, stays in.
    EXPECT_EQ(device.Emuctl({"log", "--since", "2027-01-02 03:00"}, &out), 0);
    EXPECT_EQ(out.find("device.boot"), std::string::npos) << out;
    EXPECT_NE(out.find("process.start"), std::string::npos) << out;

    EXPECT_EQ(device.Emuctl({"stop"}, &out), 0) << out;
    // After `stop`, `status` exits with 3, and the probe that was still sleeping ends, killed by a
    // signal.
    EXPECT_EQ(device.Emuctl({"status"}, &out), 3) << out;
    EXPECT_TRUE(device.WaitForLog("process.end", "probe.exe killed by signal"));
}

// Every wrong use gives one clear line and a non-zero exit.
TEST(Emuctl, WrongUseGivesOneClearLine) {
    // The host is never started here, so each command that needs a running device fails; `init`
    // fails because the test device already exists.
    TestDevice device;
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"reg", "get", "HKCU\\X"}, "is not running"},
        {{"time", "get"}, "is not running"},
        {{"ps"}, "is not running"},
        {{"stop"}, "is not running"},
        {{"init"}, "a device already exists"},
        {{"init", "--screen", "big"}, "screen must be WIDTHxHEIGHT"},
        {{"reg", "get", "HKXX\\Software"}, "does not start with HKCU"},
        {{"reg", "set", "HKCU\\X"}, "wrong arguments for 'set'"},
        {{"time", "rate", "fast"}, "is not running"},
        {{"log", "--since", "yesterday"}, "--since expects"},
    };
    // Every case needs a non-zero exit, the expected text and exactly one newline in the output.
    for (const Case& c : cases) {
        std::string out;
        EXPECT_NE(device.Emuctl(c.args, &out), 0) << c.args[0];
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
    std::string out;
    // These inputs are only checked once a device is running: February 30, a negative clock rate
    // and a program that is not installed.
    device.StartHost();
    EXPECT_NE(device.Emuctl({"time", "set", "2027-02-30 10:00"}, &out), 0);
    EXPECT_NE(out.find("not a valid time"), std::string::npos) << out;
    EXPECT_NE(device.Emuctl({"time", "rate", "-1"}, &out), 0);
    EXPECT_NE(device.Emuctl({"run", "\\Windows\\nothing.exe"}, &out), 0);
    EXPECT_NE(out.find("no such program"), std::string::npos) << out;

    std::string missing;
    // `--help` on its own succeeds; the loop below then checks that each command's `--help` exits
    // 0 and prints a usage line.
    EXPECT_EQ(device.Emuctl({"--help"}, &missing), 0);
    for (const char* command :
         {"init", "start", "stop", "status", "time", "reg", "ps", "run", "log"}) {
        EXPECT_EQ(device.Emuctl({command, "--help"}, &out), 0) << command;
        EXPECT_NE(out.find("usage: emuctl"), std::string::npos) << command;
    }
}

// Inputs at the edges: each is refused with one line and a non-zero exit at
// once, and the device is as it was (its calendar, its SIM's tries, no
// import or key in the log).
TEST(Emuctl, EdgesAreRefusedWithOneLineAndChangeNothing) {
    TestDevice device;
    device.StartHost();
    const std::filesystem::path files = device.Dir() / "edges";
    // A directory named like a calendar file, so the import gets a path that exists but is not a
    // file.
    std::filesystem::create_directories(files / "folder.ics");
    auto calendar = [](const std::string& event) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n"
               "UID:edge\r\n" +
               event + "END:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    std::ofstream(files / "feb30.ics") << calendar("DTSTART:20270230T100000\r\n");
    // 5u << 20 is 5242880 bytes of 'x', above the 3145728-byte import limit that the message
    // names.
    std::ofstream(files / "huge.ics")
        << calendar("SUMMARY:" + std::string(5u << 20, 'x') + "\r\nDTSTART:20270101T100000\r\n");
    // 2u << 20 is 2097152 bytes, under the file limit, so the import gets as far as the SUMMARY
    // check, which compares it with 65536.
    std::ofstream(files / "long.ics")
        << calendar("SUMMARY:" + std::string(2u << 20, 'x') + "\r\nDTSTART:20270101T100000\r\n");
    std::string out;
    // One event is added first, so the before and after lists compare a calendar that is not
    // empty.
    ASSERT_EQ(device.Emuctl({"calendar", "add", "--subject", "Kept", "--start", "2027-01-04 09:00",
                             "--end", "2027-01-04 10:00"},
                            &out),
              0)
        << out;
    std::string calendarBefore, simBefore;
    ASSERT_EQ(device.Emuctl({"calendar", "list"}, &calendarBefore), 0) << calendarBefore;
    ASSERT_EQ(device.Emuctl({"sim"}, &simBefore), 0) << simBefore;

    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"calendar", "import", (files / "folder.ics").string()}, "is not a file"},
        {{"calendar", "import", (files / "missing.ics").string()}, "no such file"},
        {{"calendar", "import", (files / "feb30.ics").string()},
         "has DTSTART 20270230T100000, a date or time that does not exist"},
        {{"calendar", "import", (files / "huge.ics").string()},
         "the device imports files of at most 3145728 bytes"},
        {{"calendar", "import", (files / "long.ics").string()},
         "has a SUMMARY of 2097152 bytes (the device keeps at most 65536)"},
        {{"key", "home", "--hold", "99999999999"}, "--hold expects milliseconds from 1 to 60000"},
        {{"key", "home", "--hold", "60001"}, "--hold expects milliseconds from 1 to 60000"},
        {{"tap", "10", "10", "--hold", "99999999999"},
         "--hold expects milliseconds from 0 to 60000"},
        {{"sim", "unlock", "12ab"}, "a PIN is 4 to 8 digits, got '12ab' (no try used)"},
        {{"sim", "unlock", "1234567890"}, "a PIN is 4 to 8 digits"},
        {{"sim", "unlock", ""}, "a PIN is 4 to 8 digits"},
    };
    for (const Case& c : cases) {
        const std::string what = c.args[0] + " " + c.args[1];
        EXPECT_NE(device.Emuctl(c.args, &out, 20), 0) << what;
        // Only the first 300 characters of the output are printed on failure.
        EXPECT_NE(out.find(c.says), std::string::npos) << what << ": " << out.substr(0, 300);
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1)
            << what << ": " << out.substr(0, 300);
        // The one line stays short, so no refusal echoes back the megabytes of the large inputs.
        EXPECT_LT(out.size(), 400u) << what;
    }
    std::string calendarAfter, simAfter;
    EXPECT_EQ(device.Emuctl({"calendar", "list"}, &calendarAfter), 0);
    EXPECT_EQ(calendarAfter, calendarBefore);
    EXPECT_EQ(device.Emuctl({"sim"}, &simAfter), 0);
    EXPECT_EQ(simAfter, simBefore);
    // No calendar.import or sim.pin entry may appear: a refused input must not reach the import or
    // use one of the SIM's tries.
    for (const auto& e : device.Log()) {
        EXPECT_NE(e.kind, "calendar.import") << e.text;
        EXPECT_NE(e.kind, "sim.pin") << e.text;
    }
}

// `start` and `boot` come back once the phone is ready for a person: its home
// screen up and, with a SIM that asks for its PIN, the PIN dialog in front.
// A program started right after is not covered by system windows still coming.
TEST(Emuctl, StartAndBootReturnOnceTheSystemWindowsAreUp) {
    hw::DeviceConfig withPin;
    withPin.simPin = "1234";
    hw::DeviceConfig withoutPin;
    // An empty PIN means the SIM asks for none, so the home screen itself should be in front.
    withoutPin.simPin = "";
    struct Case {
        const char* name;
        hw::DeviceConfig config;
        const char* front;  // the foreground window's line in `emuctl windows`
    };
    for (const Case& c : {Case{"SIM PIN asked", withPin, "Dialog"},
                          Case{"no SIM PIN", withoutPin, "DesktopExplorerWindow"}}) {
        SCOPED_TRACE(c.name);
        TestDevice device(c.config, hw::test::SystemUi::On);
        std::string out;
        // Both commands run in turn on the same device, and the foreground check is repeated after
        // each.
        for (const char* command : {"start", "boot"}) {
            ASSERT_EQ(device.Emuctl({command}, &out), 0) << out;
            ASSERT_EQ(device.Emuctl({"windows"}, &out), 0) << out;
            std::string front;
            std::istringstream lines(out);
            // `windows` marks the foreground window's line with "* "; the last such line is kept.
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("* ", 0) == 0) front = line;
            EXPECT_NE(front.find(c.front), std::string::npos) << command << "\n" << out;
        }
        // Stops the device before the next case; the result is not checked.
        device.Emuctl({"stop"}, &out);
    }
}

}  // namespace

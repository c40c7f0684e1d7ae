// emuctl snapshot and init --from-snapshot against throwaway devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "test_device.h"

namespace {

using hw::test::TestDevice;

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The values `regloop` wrote to HKCU\Probe\Loop as the registry holds them:
// index -> value.
std::map<int, int> LoopValues(const TestDevice& device) {
    std::string out;
    EXPECT_EQ(device.Emuctl({"reg", "dump", "HKCU\\Probe\\Loop"}, &out), 0) << out;
    std::map<int, int> values;
    static const std::regex line("\"v[0-9]+_([0-9]+)\"=dword:[0-9a-f]+ \\(([0-9]+)\\)");
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
        values[std::stoi((*it)[1])] = std::stoi((*it)[2]);
    return values;
}

// How many of those writes the event log holds.
size_t LoopWrites(const TestDevice& device) {
    auto log = device.Log();
    return std::count_if(log.begin(), log.end(), [](const auto& e) {
        return e.kind == "registry.set" && e.text.find("Probe\\Loop\\v") != std::string::npos;
    });
}

// A snapshot taken while a program writes the registry as fast as it can is
// one committed state: the values are the first k writes, each whole, and the
// event log holds exactly the k lines written with them. The files, the
// calendar and the registry come back with a restore of the running device,
// which is stopped and started again; another device can be made from it.
TEST(Snapshot, SavedWhileWritingRestoresOneConsistentState) {
    TestDevice device;
    device.Install("probe", "\\Windows\\probe.exe");
    std::string out;
    ASSERT_EQ(device.Emuctl({"start"}, &out), 0) << out;
    const std::filesystem::path note = device.Layout().Root() / "My Documents" / "note.txt";
    std::ofstream(note) << "before";
    ASSERT_EQ(device.Emuctl({"calendar", "add", "--subject", "Kept", "--start", "2027-01-04 09:00",
                             "--end", "2027-01-04 10:00"},
                            &out),
              0)
        << out;
    std::string calendarBefore;
    ASSERT_EQ(device.Emuctl({"calendar", "list"}, &calendarBefore), 0) << calendarBefore;

    constexpr int kWrites = 100000;
    ASSERT_EQ(
        device.Emuctl({"run", "\\Windows\\probe.exe", "regloop", std::to_string(kWrites)}, &out), 0)
        << out;
    // The log, not the registry, is watched meanwhile: a dump of a key that
    // grows as fast as it is read would not end.
    ASSERT_TRUE(hw::test::WaitUntil([&] { return LoopWrites(device) >= 50; }));
    ASSERT_EQ(device.Emuctl({"snapshot", "save", "mid"}, &out), 0) << out;
    EXPECT_NE(out.find("saved snapshot mid"), std::string::npos) << out;

    // Everything changes after the save.
    std::ofstream(note) << "after";
    std::ofstream(device.Layout().Root() / "My Documents" / "later.txt") << "later";
    ASSERT_EQ(device.Emuctl({"calendar", "add", "--subject", "Later", "--start", "2027-01-05 09:00",
                             "--end", "2027-01-05 10:00"},
                            &out),
              0)
        << out;
    ASSERT_EQ(device.Emuctl({"snapshot", "list"}, &out), 0) << out;
    EXPECT_EQ(out.rfind("mid ", 0), 0u) << out;

    ASSERT_EQ(device.Emuctl({"snapshot", "restore", "mid"}, &out), 0) << out;
    EXPECT_NE(out.find("stopped"), std::string::npos) << out;
    EXPECT_NE(out.find("restored snapshot mid"), std::string::npos) << out;
    EXPECT_EQ(device.Emuctl({"status"}, &out), 0) << "restarted after the restore: " << out;

    std::map<int, int> values = LoopValues(device);
    ASSERT_GE(values.size(), 50u);
    EXPECT_LT(values.size(), size_t(kWrites)) << "the save did not meet the loop running";
    int expected = 0;
    for (const auto& [index, value] : values) {
        EXPECT_EQ(index, expected) << "a gap in the writes";
        EXPECT_EQ(value, index);
        ++expected;
    }
    EXPECT_EQ(LoopWrites(device), values.size())
        << "the log and the registry are from different moments";

    EXPECT_EQ(ReadFile(note), "before");
    EXPECT_FALSE(std::filesystem::exists(device.Layout().Root() / "My Documents" / "later.txt"));
    std::string calendarAfter;
    EXPECT_EQ(device.Emuctl({"calendar", "list"}, &calendarAfter), 0);
    EXPECT_EQ(calendarAfter, calendarBefore);

    // A second device made from the snapshot holds the same state.
    const std::filesystem::path copy = device.Dir().string() + "-copy";
    const std::filesystem::path snapshot = device.Dir().string() + ".snapshots/mid";
    EXPECT_EQ(hw::test::RunEmuctl(hw::test::BinDir() / "emuctl", copy,
                                  {"init", "--from-snapshot", snapshot.string()}, &out),
              0)
        << out;
    EXPECT_EQ(ReadFile(copy / "root" / "My Documents" / "note.txt"), "before");
    EXPECT_EQ(ReadFile(copy / "calendar.ics"), ReadFile(device.Dir() / "calendar.ics"));
    EXPECT_EQ(ReadFile(copy / "config"), ReadFile(device.Layout().Config()));
    std::filesystem::remove_all(copy);

    EXPECT_EQ(device.Emuctl({"snapshot", "delete", "mid"}, &out), 0) << out;
    EXPECT_FALSE(std::filesystem::exists(snapshot));
    device.Emuctl({"stop"}, &out);
}

// A stopped device is restored in place and stays stopped; init makes a
// device again from one of its own snapshots by name.
TEST(Snapshot, StoppedDeviceIsRestoredAndRemadeByName) {
    TestDevice device;
    std::string out;
    ASSERT_EQ(device.Emuctl({"start"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"reg", "set", "HKCU\\Kept", "V", "sz", "one"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"stop"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"snapshot", "save", "base"}, &out), 0) << out;

    ASSERT_EQ(device.Emuctl({"start"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"reg", "set", "HKCU\\Kept", "V", "sz", "two"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"stop"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"snapshot", "restore", "base"}, &out), 0) << out;
    EXPECT_EQ(out.find("started"), std::string::npos) << "a stopped device stays stopped: " << out;
    EXPECT_EQ(device.Emuctl({"status"}, &out), 3) << out;

    std::filesystem::remove_all(device.Dir());
    ASSERT_EQ(device.Emuctl({"init", "--from-snapshot", "base"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"start"}, &out), 0) << out;
    EXPECT_EQ(device.Emuctl({"reg", "get", "HKCU\\Kept", "V"}, &out), 0) << out;
    EXPECT_EQ(out, "\"one\"\n");
    device.Emuctl({"stop"}, &out);
}

// Wrong names and missing or existing snapshots give one clear line each and
// change nothing.
TEST(Snapshot, WrongUseGivesOneClearLine) {
    TestDevice device;
    std::string out;
    ASSERT_EQ(device.Emuctl({"snapshot", "save", "kept"}, &out), 0) << out;
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"snapshot", "save", "../escape"}, "'../escape' is not a snapshot name"},
        {{"snapshot", "save", "a/b"}, "'a/b' is not a snapshot name"},
        {{"snapshot", "save", ".."}, "'..' is not a snapshot name"},
        {{"snapshot", "save", ""}, "'' is not a snapshot name"},
        {{"snapshot", "restore", "..\\x"}, "is not a snapshot name"},
        {{"snapshot", "save", "kept"}, "a snapshot 'kept' exists already"},
        {{"snapshot", "restore", "missing"}, "there is no snapshot 'missing'"},
        {{"snapshot", "delete", "missing"}, "there is no snapshot 'missing'"},
        {{"snapshot", "take", "x"}, "expected save NAME, restore NAME, list or delete NAME"},
        {{"init", "--from-snapshot", "missing"}, "there is no snapshot 'missing'"},
        {{"init", "--from-snapshot", "kept"}, "a device already exists"},
        {{"init", "--from-snapshot", "/nowhere/x"}, "/nowhere/x is not a snapshot"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(device.Emuctl(c.args, &out), 0) << c.args[1];
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
    EXPECT_FALSE(std::filesystem::exists(device.Dir().parent_path() / "escape"));
    ASSERT_EQ(device.Emuctl({"snapshot", "list"}, &out), 0) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(out.rfind("kept ", 0), 0u) << out;
}

}  // namespace

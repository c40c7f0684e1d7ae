// The host's request trace: started with --trace (here through emuctl start),
// the host writes a line for every request, with the program that made it and
// the status of its answer by name, to its log (run/host.log); without the
// option it writes none.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_device.h"

namespace {

using hw::test::TestDevice;

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The trace lines of the host's log that hold every one of `parts`.
std::vector<std::string> TraceLines(const std::string& log, const std::vector<std::string>& parts) {
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("trace ", 0) != 0) continue;
        bool all = true;
        for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
        if (all) found.push_back(line);
    }
    return found;
}

TEST(HostTrace, EveryRequestIsTracedWithItsProgramAndItsStatusByName) {
    TestDevice device;
    std::filesystem::path hostLog = device.Layout().Run() / "host.log";
    std::string out;
    ASSERT_EQ(device.Emuctl({"start", "--trace"}, &out), 0) << out;
    const std::string key = "HKCU\\Software\\Traced";
    ASSERT_EQ(device.Emuctl({"reg", "set", key, "Lock", "dword", "1"}, &out), 0) << out;
    EXPECT_NE(device.Emuctl({"reg", "get", key, "Missing"}, &out), 0) << out;

    std::string log;
    EXPECT_TRUE(hw::test::WaitUntil(
        [&] {
            log = ReadFile(hostLog);
            return !TraceLines(log, {"RegQueryValue(", "name=\"Missing\""}).empty();
        },
        5))
        << log;
    std::vector<std::string> set =
        TraceLines(log, {" emuctl: RegSetValue(key=", "name=\"Lock\", type=4, data=<4 bytes>)",
                         " -> ERROR_SUCCESS"});
    EXPECT_EQ(set.size(), 1u) << log;
    EXPECT_EQ(
        TraceLines(log, {" emuctl: RegQueryValue(", "name=\"Missing\"", " -> ERROR_FILE_NOT_FOUND"})
            .size(),
        1u)
        << log;
    EXPECT_FALSE(TraceLines(log, {" emuctl: Hello(version=", " -> ERROR_SUCCESS"}).empty()) << log;

    // Without the option the host traces nothing.
    ASSERT_EQ(device.Emuctl({"stop"}, &out), 0) << out;
    std::ofstream(hostLog, std::ios::trunc).close();
    ASSERT_EQ(device.Emuctl({"start"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"reg", "set", key, "Lock", "dword", "2"}, &out), 0) << out;
    ASSERT_EQ(device.Emuctl({"stop"}, &out), 0) << out;
    log = ReadFile(hostLog);
    EXPECT_TRUE(TraceLines(log, {}).empty()) << log;
}

}  // namespace

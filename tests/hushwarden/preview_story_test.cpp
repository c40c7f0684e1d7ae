// emuctl preview on a device with the program and a small schedule: the day's
// timeline names every change with its task, test calls are screened, and the
// device itself is left exactly as it was.
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "program_fixture.h"

namespace {

using hw::test::ProgramTest;
using hw::test::Task;

// Every file of the device with its bytes, apart from the host's run folder
// and log, which belong to the run rather than to the device.
std::map<std::string, std::string> DeviceFiles(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(dir);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        std::string name = std::filesystem::relative(it->path(), dir).string();
        if (name == "run" || name == "host.log") {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[name] = bytes.str();
    }
    return files;
}

// The first line of `text` that holds every one of `parts`, or "".
std::string LineWith(const std::string& text, const std::vector<std::string>& parts) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        bool all = true;
        for (const std::string& p : parts) all = all && line.find(p) != std::string::npos;
        if (all) return line;
    }
    return "";
}

class PreviewStory : public ProgramTest {};

TEST_F(PreviewStory, ADayOfTheScheduleWithItsTasksAndTheDeviceUntouched) {
#if defined(__SANITIZE_ADDRESS__)
    // The comparison runs the device's clock at a high rate; a sanitized build
    // runs its programs several times slower, so the fast run falls behind its
    // own clock and the comparison says nothing. The release build runs it.
    GTEST_SKIP() << "needs a release build to keep up with an accelerated clock";
#endif
    auto screening = Task(2, 14, 18, 0, 20, 0);
    screening.extra = 3;  // every call
    WriteSchedule({Task(0, 4, 8, 0, 9, 0), Task(1, 12, 10, 0, 11, 0), screening});
    SetTime("2027-01-04 07:00");
    Emuctl({"radio", "bluetooth", "off"});
    ASSERT_TRUE(Logged("radio.state", "Bluetooth off"));
    StartProgram();
    ASSERT_TRUE(Notified("4", "2027-01-04 08:00"));
    device.StopHost();
    const auto before = DeviceFiles(device.Dir());
    ASSERT_TRUE(before.count("device.db"));

    const std::filesystem::path calls = device.Dir().string() + "-calls.txt";
    std::ofstream(calls) << "# two callers\n2027-01-04 18:30 +491715551234\n"
                            "2027-01-04 21:00 +491715550000 Someone\n";
    std::string out;
    int code = device.Emuctl({"preview", "--days", "1", "--calls", calls.string()}, &out, 120);
    ASSERT_EQ(code, 0) << out;

    const std::string silent = "[slot 0, Silent, 08:00-09:00 daily]";
    const std::string bluetooth = "[slot 1, Bluetooth, 10:00-11:00 daily]";
    const std::string screen = "[slot 2, Call screening, 18:00-20:00 daily]";
    struct Expected {
        std::vector<std::string> parts;
    } expected[] = {
        {{"preview from 2027-01-04 07:0", "to 2027-01-05 07:0", ""}},
        {{"2027-01-04 08:00", "ring mode", "Silent starts", silent}},
        {{"2027-01-04 08:0", "ring mode", "silent", silent}},
        {{"2027-01-04 09:00", "Silent ends", silent}},
        {{"2027-01-04 10:0", "Bluetooth", "Bluetooth on", bluetooth}},
        {{"2027-01-04 11:0", "Bluetooth", "Bluetooth off", bluetooth}},
        {{"2027-01-04 18:00", "screening", "Call screening starts", screen}},
        {{"2027-01-04 18:3", "screening", "+491715551234", "with the End key", screen}},
        {{"2027-01-04 20:00", "Call screening ends", screen}},
    };
    for (const Expected& e : expected)
        EXPECT_NE(LineWith(out, e.parts), "") << e.parts[2] << "\n" << out;
    EXPECT_EQ(LineWith(out, {"+491715550000"}), "") << "the call after the window rang\n" << out;

    EXPECT_TRUE(DeviceFiles(device.Dir()) == before) << "the device changed";
    for (const auto& entry : std::filesystem::directory_iterator(device.Dir().parent_path()))
        EXPECT_EQ(entry.path().string().find(device.Dir().string() + ".preview"), std::string::npos)
            << "the scratch device stayed: " << entry.path();
    std::filesystem::remove(calls);
}

TEST_F(PreviewStory, JsonHasTheTasksTheirBarsAndTheChanges) {
    WriteSchedule({Task(0, 13, 9, 0, 10, 0), Task(1, 5, 12, 0, 13, 0)});
    SetTime("2027-01-04 08:50");
    Emuctl({"radio", "wifi", "off"});
    ASSERT_TRUE(Logged("radio.state", "Wi-Fi off"));
    StartProgram();
    ASSERT_TRUE(Notified("13", "2027-01-04 09:00"));
    std::string out;
    ASSERT_EQ(device.Emuctl({"preview", "--days", "1", "--json"}, &out, 120), 0) << out;
    // The progress lines went to stderr, which the test reads too: the JSON
    // starts at its brace.
    auto timeline = nlohmann::json::parse(out.substr(out.find("\n{") + 1), nullptr, false);
    ASSERT_FALSE(timeline.is_discarded()) << out;
    ASSERT_EQ(timeline["tasks"].size(), 2u);
    EXPECT_EQ(timeline["tasks"][0]["kindName"], "Wi-Fi");
    EXPECT_EQ(timeline["tasks"][0]["times"], "09:00-10:00 daily");
    std::map<std::string, int> barsByLane;
    for (const auto& bar : timeline["bars"]) {
        ++barsByLane[bar["lane"]];
        EXPECT_LT(bar["startMs"].get<std::int64_t>(), bar["endMs"].get<std::int64_t>());
    }
    EXPECT_EQ(barsByLane["Wi-Fi"], 1) << out;
    EXPECT_EQ(barsByLane["ring mode"], 1) << out;
    bool wifiOn = false;
    for (const auto& e : timeline["events"])
        wifiOn = wifiOn || (e["text"] == "Wi-Fi on" && e["slot"] == 0);
    EXPECT_TRUE(wifiOn) << out;
}

}  // namespace

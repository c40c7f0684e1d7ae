// The program's end while it is speaking the time: the announcement is stopped
// before the announcer's library goes, the program ends with code 0 every time,
// and none of its timed notifications stays behind to start it again.
#include <sstream>

#include "ids.h"
#include "program_fixture.h"

namespace {

using hw::test::ProgramTest;

class ProgramExit : public ProgramTest {
protected:
    void PostToMain(unsigned command) {
        Emuctl({"post", "Hushwarden", "0x111", std::to_string(command), "0"});
    }
    // The ends of the program so far, as the log tells how each ended.
    std::vector<std::string> Ends() {
        return Entries("process.end", "\\Program Files\\Hushwarden\\Hushwarden.exe");
    }
    // The program's notifications still pending, but for the launcher's run at
    // every wake-up, which stays with the device by design.
    std::vector<std::string> Armed() {
        std::istringstream lines(Emuctl({"notifications"}));
        std::vector<std::string> armed;
        for (std::string line; std::getline(lines, line);)
            if (line.find("hushwarden.exe") != std::string::npos &&
                line.find("AppRunAfterWakeup") == std::string::npos)
                armed.push_back(line);
        return armed;
    }
};

TEST_F(ProgramExit, ExitDuringALongAnnouncementEndsCleanlyAndLeavesNothingArmed) {
    WriteSchedule({});
    // One rule of 25 sounds, whatever the time.
    std::string sequence;
    for (int i = 0; i < 25; ++i) sequence += i ? ",H" : "H";
    std::ofstream(device.Layout().Root() / "Program Files" / "Hushwarden" / "TimeFormat.ini",
                  std::ios::binary | std::ios::trunc)
        << sequence << "\n#\n";
    SetTime("2026-12-16 10:20:00");
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        StartProgram();
        ASSERT_FALSE(Armed().empty()) << "the hourly triggers are armed";
        size_t played = Entries("sound.play").size();
        PostToMain(IDM_SPEAK_NOW);
        ASSERT_TRUE(WaitFor([&] { return Entries("sound.play").size() > played; }));
        // The end comes at another moment of the sound each time.
        std::this_thread::sleep_for(std::chrono::milliseconds(run * 37 % 400));
        PostToMain(IDM_EXIT);
        ASSERT_TRUE(WaitFor([&] { return Ends().size() == size_t(run + 1); }, 20));
        EXPECT_NE(Ends().back().find("exit code 0"), std::string::npos) << Ends().back();
        EXPECT_TRUE(Armed().empty()) << Armed().front();
        EXPECT_LT(Entries("sound.play").size() - played, 25u) << "the announcement was stopped";
    }
}

}  // namespace

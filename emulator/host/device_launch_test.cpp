/*
 * Checks how program paths are completed, the StartUp listing and the placing of ROM programs
 * against a real folder tree in a temporary directory, and also PowerState's sleep, wake and hold
 * counting.
 */
#include "device_launch.h"

#include <gtest/gtest.h>

#include <fstream>

#include "power_state.h"
#include "temp_dir_test.h"

namespace hw::host {
namespace {

TEST(ProgramDevicePathTest, CompletesFolderAndExtension) {
    struct Case {
        std::u16string application;
        std::u16string path;
    };
    const Case cases[] = {
        {u"\\Windows\\StartUp\\hushwarden.exe", u"\\Windows\\StartUp\\hushwarden.exe"},
        {u"\\Program Files\\X\\launcher.dat", u"\\Program Files\\X\\launcher.dat"},
        {u"\\Program Files\\X\\launcher", u"\\Program Files\\X\\launcher.exe"},
        {u"probe.exe", u"\\Windows\\probe.exe"},
        {u"probe", u"\\Windows\\probe.exe"},
        {u"/Windows/probe", u"/Windows/probe.exe"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgramDevicePath(c.application), c.path);
}

class StartUpProgramsTest : public TempDirTest {};

TEST_F(StartUpProgramsTest, ListsFilesInNameOrderWithoutFoldersOrLinks) {
    std::filesystem::path root = dir_ / "root";
    EXPECT_TRUE(StartUpPrograms(root).empty()) << "no folder, no programs";
    // The host folders differ in case from \Windows\StartUp, so finding them shows that the lookup
    // ignores case.
    std::filesystem::path startUp = root / "WINDOWS" / "startup";
    // A folder named like a program and a link that would sort first are both left out, while
    // c.lnk stays: any regular file counts.
    std::filesystem::create_directories(startUp / "folder.exe");
    for (const char* name : {"b.exe", "A.exe", "c.lnk"}) std::ofstream(startUp / name) << "x";
    std::filesystem::create_symlink("/bin/sh", startUp / "0link.exe");
    EXPECT_EQ(StartUpPrograms(root), (std::vector<std::u16string>{u"\\Windows\\StartUp\\A.exe",
                                                                  u"\\Windows\\StartUp\\b.exe",
                                                                  u"\\Windows\\StartUp\\c.lnk"}));
}

class RomProgramTest : public TempDirTest {};

// A program of the ROM is copied from beside the host into the device's
// \Windows (whatever the case of its name there), and a missing build or a
// device without \Windows is said, not hidden.
TEST_F(RomProgramTest, PlacesTheBuiltProgramUnderItsDevicePath) {
    std::filesystem::path rom = dir_ / "bin", root = dir_ / "root";
    std::filesystem::create_directories(rom);
    std::string error;
    // Three stages: with no built file, the error names it; with a built file but no device
    // \Windows, the error mentions Windows; once WINDOWS exists, the copy lands there and its path
    // comes back in that case.
    EXPECT_FALSE(PlaceRomProgram(root, rom, "viewer", u"\\Windows\\viewer.exe", error));
    EXPECT_NE(error.find("viewer"), std::string::npos) << error;

    std::ofstream(rom / "viewer") << "built";
    error.clear();
    EXPECT_FALSE(PlaceRomProgram(root, rom, "viewer", u"\\Windows\\viewer.exe", error));
    EXPECT_NE(error.find("Windows"), std::string::npos) << error;

    std::filesystem::create_directories(root / "WINDOWS");
    EXPECT_EQ(PlaceRomProgram(root, rom, "viewer", u"\\Windows\\viewer.exe", error),
              std::u16string(u"\\WINDOWS\\viewer.exe"));
    std::ifstream copied(root / "WINDOWS" / "viewer.exe");
    std::string text;
    copied >> text;
    EXPECT_EQ(text, "built");
}

TEST(PowerStateTest, SleepRemembersPausedProgramsAndHoldsNeverGoBelowNone) {
    PowerState power;
    EXPECT_TRUE(power.On());
    // Sleep records the paused programs, and Wake hands them back once, leaving none for a second
    // Wake.
    power.Sleep({12, 34});
    EXPECT_FALSE(power.On());
    EXPECT_EQ(power.Wake(), (std::vector<std::uint32_t>{12, 34}));
    EXPECT_TRUE(power.On());
    EXPECT_TRUE(power.Wake().empty()) << "a second wake-up continues nothing";

    // Each Unattended call returns the hold count after it; releases below zero stay at zero, and
    // Reset clears the holds, the paused programs and the sleep.
    EXPECT_EQ(power.Unattended(true), 1u);
    EXPECT_EQ(power.Unattended(true), 2u);
    EXPECT_EQ(power.Unattended(false), 1u);
    EXPECT_EQ(power.Unattended(false), 0u);
    EXPECT_EQ(power.Unattended(false), 0u);
    power.Unattended(true);
    power.Sleep({5});
    power.Reset();
    EXPECT_TRUE(power.On());
    EXPECT_EQ(power.UnattendedHolds(), 0u);
    EXPECT_TRUE(power.Wake().empty());
}

}  // namespace
}  // namespace hw::host

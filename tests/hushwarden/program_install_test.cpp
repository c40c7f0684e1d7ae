// Installing Hushwarden over itself and removing it, on a device where it runs:
// an update keeps every schedule, setting and the PIN and brings the program
// back; a removal ends the program first and leaves nothing of it behind, as a
// listing of the device's files, registry keys and notifications shows.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "program_fixture.h"
#include "settings.h"

namespace {

using hw::test::ProgramTest;
using hw::test::Task;
namespace fs = std::filesystem;

const char* kProgram = "\\Program Files\\Hushwarden\\Hushwarden.exe";

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "(none)";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every value of the settings key: its name, type and bytes.
std::map<std::u16string, std::pair<DWORD, std::string>> SettingsValues() {
    std::map<std::u16string, std::pair<DWORD, std::string>> values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, 0, &key) != ERROR_SUCCESS) return values;
    for (DWORD i = 0;; ++i) {
        WCHAR name[MAX_PATH];
        DWORD nameSize = MAX_PATH, type = 0, size = 0;
        if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        std::string data(size, '\0');
        nameSize = MAX_PATH;
        RegEnumValueW(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                      &size);
        values[name] = {type, data};
    }
    RegCloseKey(key);
    return values;
}

class ProgramInstall : public ProgramTest {
protected:
    fs::path Root() { return device.Layout().Root(); }
    fs::path Schedules() { return Root() / "My Documents" / "Hushwarden"; }

    // How many times the program has started, and how its runs ended.
    size_t Starts() { return Entries("process.start", kProgram).size(); }
    std::vector<std::string> Ends() { return Entries("process.end", kProgram); }
    bool MainWindowShown() {
        HWND main = FindWindowW(u"Hushwarden", nullptr);
        return main && IsWindowVisible(main);
    }
    std::vector<std::string> ArmedLines() {
        std::istringstream lines(Emuctl({"notifications"}));
        std::vector<std::string> armed;
        for (std::string line; std::getline(lines, line);)
            if (line.find("hushwarden.exe") != std::string::npos) armed.push_back(line);
        return armed;
    }
};

TEST_F(ProgramInstall, AnUpdateKeepsEveryScheduleSettingAndThePinAndTheProgramComesBack) {
    // The user has edited the sample, made a schedule of their own and made it
    // the active one, set the options and a protected SIM PIN, as the
    // program's dialogs write them.
    WriteSchedule({Task(0, 3, 7, 30, 8, 0), Task(5, 4, 12, 15, 13, 0)}, "Sample.set", false);
    WriteSchedule({Task(0, 4, 22, 0, 6, 30)}, "Night.set");
    SetDword("EnableAutoLock", 1);
    SetDword("LockTime", 3);
    SetDword("EnableHotKey", 0);
    SetDword("HotkeyValue", 0x74);
    SetDword("HotTimer12", 0);
    SetDword("UnlockPIN", 1);
    ASSERT_TRUE(WritePinCodeSetting(PinFormFromDigits(u"4321")));
    SetTime("2026-12-16 10:00:00");
    StartProgram();
    ASSERT_FALSE(ArmedLines().empty());
    const auto settings = SettingsValues();
    const std::string sample = Bytes(Schedules() / "Sample.set");
    const std::string night = Bytes(Schedules() / "Night.set");
    ASSERT_GE(settings.size(), 9u);

    std::string out = InstallPackage();
    EXPECT_NE(out.find("Install_Init"), std::string::npos) << out;
    EXPECT_NE(out.find("Install_Exit"), std::string::npos) << out;

    // The program closed cleanly for the update and came back.
    ASSERT_TRUE(WaitFor([&] { return Ends().size() == 1; }));
    EXPECT_NE(Ends()[0].find("exit code 0"), std::string::npos) << Ends()[0];
    ASSERT_TRUE(WaitFor([&] { return Starts() == 2 && MainWindowShown(); }))
        << "the program did not come back";
    EXPECT_TRUE(WaitFor([&] { return !ArmedLines().empty(); })) << "its tasks are armed again";

    EXPECT_EQ(SettingsValues(), settings);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, 0, &key), ERROR_SUCCESS);
    EXPECT_EQ(ReadPinCodeSetting(key), PinFormFromDigits(u"4321"));
    RegCloseKey(key);
    EXPECT_EQ(Bytes(Schedules() / "Sample.set"), sample);
    EXPECT_EQ(Bytes(Schedules() / "Night.set"), night);
    // Nothing of the update's work is left lying about.
    EXPECT_FALSE(fs::exists(Root() / "My Documents" / "Sample.set"));
    EXPECT_FALSE(fs::exists(Root() / "My Documents" / "Hushwarden0"));
    EXPECT_NE(device.Emuctl({"reg", "get", "HKCU\\Software\\Hushwarden"}), 0);
}

// What a device holds, as lines: every file and folder, every registry key
// and value name, and every pending notification's program and argument.
std::set<std::string> Snapshot(const hw::test::TestDevice& device) {
    std::set<std::string> lines;
    fs::path root = device.Layout().Root();
    for (const auto& entry : fs::recursive_directory_iterator(root))
        lines.insert("file " + fs::relative(entry.path(), root).string() +
                     (entry.is_directory() ? "/" : ""));
    for (const char* hive : {"HKLM", "HKCU"}) {
        std::string dump;
        device.Emuctl({"reg", "dump", hive}, &dump);
        std::istringstream in(dump);
        std::string key;
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) continue;
            if (line.front() == '[') {
                key = line;
                lines.insert("key " + key);
            } else {
                lines.insert("value " + key + " " + line.substr(0, line.find(" = ")));
            }
        }
    }
    std::string notifications;
    device.Emuctl({"notifications"}, &notifications);
    std::istringstream in(notifications);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line))
        if (line.size() > 32) lines.insert("notification " + line.substr(32));
    return lines;
}

class ProgramRemoval : public ProgramInstall {
protected:
    void SetUp() override {
        device.StartHost();
        // The device as it stands once booted, with the keys a phone has from
        // the factory (the clock's, the installer's list of applications);
        // ours has them only once something writes below them.
        ASSERT_TRUE(device.WaitForLog("process.start", "\\Windows\\sysui.exe"));
        for (auto [root, path] : {std::pair{HKEY_CURRENT_USER, u"Software"},
                                  std::pair{HKEY_LOCAL_MACHINE, u"Software\\Apps"},
                                  std::pair{HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Clock"}}) {
            HKEY key = nullptr;
            DWORD disposition = 0;
            ASSERT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, 0, nullptr, &key, &disposition),
                      ERROR_SUCCESS);
            RegCloseKey(key);
        }
        never = Snapshot(device);
        InstallPackage();
    }
    std::set<std::string> never;
};

TEST_F(ProgramRemoval, RemovalWhileTheProgramRunsEndsItFirstAndLeavesNothingOfIt) {
    SetTime("2026-12-16 10:00:00");
    // The clock entries and sound copies that alarm tasks of the first, a
    // middle and the last slot leave, as the program writes them.
    for (int number : {4, 15, 26}) {
        std::string n = std::to_string(number);
        Emuctl({"reg", "set", "HKLM\\SOFTWARE\\Microsoft\\Clock\\" + n, "AlarmSnd", "sz",
                "Alarm" + n});
        std::ofstream(Root() / "Windows" / ("Alarm" + n + ".wav"), std::ios::binary) << "RIFF";
    }
    StartProgram();
    ASSERT_TRUE(fs::exists(Root() / "Windows" / "StartUp" / "Hushwarden.exe"));
    ASSERT_FALSE(ArmedLines().empty());

    std::string out;
    ASSERT_EQ(device.Emuctl({"uninstall", "Hushwarden"}, &out), 0) << out;
    // The removal asked the program to end and waited for its window to go:
    // the window was gone when the removal returned, and the program ended
    // through its own exit (code 0), not killed.
    EXPECT_FALSE(FindWindowW(u"Hushwarden", nullptr));
    ASSERT_TRUE(WaitFor([&] { return Ends().size() == 1; })) << out;
    EXPECT_NE(Ends()[0].find("exit code 0"), std::string::npos) << Ends()[0];

    std::set<std::string> now = Snapshot(device);
    std::vector<std::string> left, lost;
    std::set_difference(now.begin(), now.end(), never.begin(), never.end(),
                        std::back_inserter(left));
    std::set_difference(never.begin(), never.end(), now.begin(), now.end(),
                        std::back_inserter(lost));
    EXPECT_TRUE(left.empty()) << "left behind: " << testing::PrintToString(left);
    EXPECT_TRUE(lost.empty()) << "taken away: " << testing::PrintToString(lost);
}

}  // namespace

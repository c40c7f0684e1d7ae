// The program's start on devices of different languages and SIMs: the language
// file and its fallback, the error when there is none, and flight mode ending
// with the stored PIN typed into the phone's PIN dialog, or a warning when no
// PIN is stored.
#include "png_io.h"
#include "program_fixture.h"
#include "settings.h"

namespace {

using hw::test::ProgramTest;
using hw::test::ScheduleTask;

hw::DeviceConfig Speaking(std::uint16_t language) {
    hw::DeviceConfig config = hw::test::WithoutSimPinConfig();
    config.uiLanguage = language;
    return config;
}

std::u16string MainTitle() {
    WCHAR title[64] = {};
    if (HWND main = FindWindowW(u"Hushwarden", nullptr)) GetWindowTextW(main, title, 64);
    return title;
}

// Only the English file is left beside the program: German and Japanese devices
// fall back to it without a word.
class LanguageFallback : public ProgramTest, public ::testing::WithParamInterface<std::uint16_t> {
protected:
    LanguageFallback() : ProgramTest(Speaking(GetParam())) {}
};

TEST_P(LanguageFallback, StartsWithTheEnglishTexts) {
    for (const auto& e : std::filesystem::directory_iterator(device.Layout().Root() /
                                                             "Program Files" / "Hushwarden")) {
        std::string name = e.path().filename().string();
        if (name.ends_with(".mui") && name != "Hushwarden.exe.0409.mui")
            std::filesystem::remove(e.path());
    }
    WriteSchedule({});
    StartProgram();
    EXPECT_EQ(MainTitle(), u"Hushwarden");
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageFallback, ::testing::Values(0x0407, 0x0411, 0x0409));

// With the tests' own German and French files in place of the package's, a
// Swiss German and a Swiss French device take theirs, and a Japanese one still
// the English file.
struct LanguageCase {
    std::uint16_t ui;
    const char16_t* title;
};

class LanguageChoice : public ProgramTest, public ::testing::WithParamInterface<LanguageCase> {
protected:
    LanguageChoice() : ProgramTest(Speaking(GetParam().ui)) {}
};

TEST_P(LanguageChoice, LoadsTheFileOfTheDevicesLanguage) {
    for (const char* file : {"Hushwarden.exe.0407.mui", "Hushwarden.exe.040c.mui"})
        std::filesystem::copy_file(std::filesystem::path(HW_TEST_LANGUAGES) / file,
                                   device.Layout().Root() / "Program Files" / "Hushwarden" / file,
                                   std::filesystem::copy_options::overwrite_existing);
    WriteSchedule({});
    StartProgram();
    EXPECT_EQ(MainTitle(), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageChoice,
                         ::testing::Values(LanguageCase{0x0807, u"Hushwarden (Deutsch)"},
                                           LanguageCase{0x100C, u"Hushwarden (Fran\u00e7ais)"},
                                           LanguageCase{0x0411, u"Hushwarden"}));

class NoLanguageFile : public ProgramTest {};

TEST_F(NoLanguageFile, SaysSoAndEnds) {
    std::filesystem::remove(device.Layout().Root() / "Program Files" / "Hushwarden" /
                            "Hushwarden.exe.0409.mui");
    std::string out = Emuctl({"run", "\\Program Files\\Hushwarden\\Hushwarden.exe"});
    // The key reaches the box once it is in front.
    ASSERT_TRUE(WaitFor([] {
        HWND box = FindWindowW(nullptr, u"Error message");
        return box && GetForegroundWindow() == box;
    })) << out
        << Emuctl({"windows"});
    // The box draws its text itself; its caption says whose it is. OK ends the program.
    Emuctl({"key", "action"});
    EXPECT_TRUE(device.WaitForLog("process.end", "Hushwarden.exe exit code 0"));
    EXPECT_EQ(FindWindowW(u"Hushwarden", nullptr), nullptr);
}

// A SIM with a PIN: the program keeps the PIN and types it when the radio
// comes back on at the end of flight mode.
class FlightModeWithPin : public ProgramTest {
protected:
    FlightModeWithPin() : ProgramTest(hw::DeviceConfig{}) {}
};

TEST_F(FlightModeWithPin, TheStoredPinIsTypedIntoThePinDialog) {
    Emuctl({"sim", "unlock", "1234"});  // the user, at boot
    SetDword("UnlockPIN", 1);
    ASSERT_TRUE(WritePinCodeSetting(PinFormFromDigits(u"1234")));
    ScheduleTask flight;
    flight.kind = 1;
    flight.startHour = 23;
    flight.endHour = 7;
    WriteSchedule({flight});
    SetTime("2026-12-16 22:59:50");
    StartProgram();
    SetRate("20");
    ASSERT_TRUE(device.WaitForLog("radio.state", "Phone off", 15));
    SetRate("1");
    SetTime("2026-12-17 06:59:30");  // clear of the settle period that follows the jump
    SetRate("20");
    ASSERT_TRUE(device.WaitForLog("sim.pin", "the SIM asks for its PIN", 20));
    EXPECT_TRUE(device.WaitForLog("sim.pin", "right PIN, the SIM is unlocked", 20));
    std::string out;
    EXPECT_TRUE(WaitFor([&] {
        return (out = Emuctl({"sim"})).find("state      ready") != std::string::npos;
    })) << out;
}

// Without a stored PIN the program says so in a box and ends. The box is read
// whatever stands behind it (the day view, the phone's PIN dialog): its white
// face with its text, not the day view drawn over it.
TEST_F(FlightModeWithPin, WithoutAStoredPinTheWarningShowsItsText) {
    Emuctl({"sim", "unlock", "1234"});
    SetDword("UnlockPIN", 1);
    ScheduleTask flight;
    flight.kind = 1;
    flight.startHour = 23;
    flight.endHour = 7;
    WriteSchedule({flight});
    SetTime("2026-12-16 22:59:50");
    StartProgram();
    SetRate("20");
    ASSERT_TRUE(device.WaitForLog("radio.state", "Phone off", 15));
    SetRate("1");
    SetTime("2026-12-17 06:59:30");
    SetRate("20");
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        box = FindWindowW(u"Dialog", u"Hushwarden Announce:");
        return box && IsWindowVisible(box);
    }));
    SetRate("1");
    RECT place{};
    ASSERT_TRUE(GetWindowRect(box, &place));
    // Once the screen has settled, at least half of the box's face is white
    // and some of it is its dark text.
    std::filesystem::path shot = device.Dir() / "box.png";
    int white = 0, dark = 0, all = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            Emuctl({"screenshot", shot.string()});
            std::string error;
            auto picture = platform::gdi::ReadPng(shot, error);
            if (!picture || !IsWindow(box)) return false;
            white = dark = all = 0;
            for (int y = place.top; y < place.bottom && y < picture->Height(); ++y)
                for (int x = place.left; x < place.right && x < picture->Width(); ++x, ++all) {
                    std::uint32_t p = picture->At(x, y);
                    if (p == 0xFFFFFFu) ++white;
                    if ((p & 0xFF) < 0x40 && ((p >> 8) & 0xFF) < 0x40 && (p >> 16) < 0x40) ++dark;
                }
            return white * 2 > all && dark > 50;
        },
        5))
        << white << " white and " << dark << " dark pixels of " << all;
}

}  // namespace

namespace {

class LibraryDialogs : public ProgramTest {};

// The menu's Options and About run the library's dialogs one after the other:
// each comes in front, its soft key ends it, and the day view is in front again.
TEST_F(LibraryDialogs, OptionsAndAboutComeAndGo) {
    WriteSchedule({});
    StartProgram();
    HWND main = FindWindowW(u"Hushwarden", nullptr);
    const std::pair<const char*, const char*> runs[] = {
        {"1063", "soft2"}, {"1062", "soft1"}, {"1063", "soft2"}};  // options, about, options
    for (auto [command, key] : runs) {
        SCOPED_TRACE(command);
        Emuctl({"post", "Hushwarden", "0x111", command, "0"});
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            dialog = FindWindowW(u"Dialog", nullptr);
            return dialog && GetForegroundWindow() == dialog;
        }));
        Emuctl({"key", key});
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog) && GetForegroundWindow() == main; }));
    }
    EXPECT_TRUE(IsWindowVisible(main));
}

}  // namespace

// The program's prefixed file names on a device: the first character picks the
// folder, and the rest is searched for below it, depth first.
#include "prefixed_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "shell_state.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

// Builds a device tree with one sound file under each prefix's folder. It also sets the storage
// card path and the program folder, which the '#' and '@' prefixes need.
class PrefixedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        // Each file holds only "RIFF"; the tests only need the file to exist.
        for (const char* file :
             {"Application Data/Sounds/app.wav", "Storage Card/My Documents/Music/card.wav",
              "Windows/Extra/win.wav", "My Documents/Deep/Er/mine.wav",
              "Program Files/Hushwarden/Alarms/ring.wav", "Other/loose.wav"}) {
            auto path = device.Layout().Root() / file;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << "RIFF";
        }
        // The '#' prefix searches below this card path.
        wcscpy(g_storageCard, u"\\Storage Card");
        // g_settings points into this fixture's buffer, so TearDown must clear it before the
        // fixture is destroyed.
        g_settings.FilePath = folder;
    }
    void TearDown() override {
        g_storageCard[0] = 0;
        g_settings.FilePath = nullptr;
    }

    // The folder the '@' prefix searches below.
    WCHAR folder[32] = u"\\Program Files\\Hushwarden";
    TestDevice device;
};

TEST_F(PrefixedFiles, EachPrefixSearchesItsFolder) {
    struct Case {
        const char16_t* name;
        const char16_t* found;  // null: not found
    };
    // The '@r*.wav' case shows that wildcards are matched during the search. The '$' result spells
    // its folder "windows" in lowercase, even though the file was made under "Windows".
    const Case cases[] = {
        {u"!app.wav", u"\\Application Data\\Sounds\\app.wav"},
        {u"#card.wav", u"\\Storage Card\\My Documents\\Music\\card.wav"},
        {u"$win.wav", u"\\windows\\Extra\\win.wav"},
        {u"*mine.wav", u"\\My Documents\\Deep\\Er\\mine.wav"},
        {u"@ring.wav", u"\\Program Files\\Hushwarden\\Alarms\\ring.wav"},
        {u"@r*.wav", u"\\Program Files\\Hushwarden\\Alarms\\ring.wav"},  // wildcards
        {u"%loose.wav", u"\\Other\\loose.wav"},  // any other character: from the root
        {u"*app.wav", nullptr},                  // not below its folder
        {u"@missing.wav", nullptr},
        {u"", nullptr},
    };
    for (const Case& c : cases) {
        std::u16string name = c.name;
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        WCHAR path[MAX_PATH] = {};
        // The return value must match whether a path is expected, so a miss returns false and a
        // hit returns true.
        EXPECT_EQ(ResolvePrefixedFile(c.name, path), c.found != nullptr);
        if (c.found) {
            EXPECT_EQ(std::u16string(path), c.found);
        }
    }
}

TEST_F(PrefixedFiles, WithoutACardOrAProgramFolderTheirPrefixesFindNothing) {
    // Clears the two folders, so '#' and '@' have nothing to search below.
    g_storageCard[0] = 0;
    g_settings.FilePath = nullptr;
    WCHAR path[MAX_PATH] = {};
    EXPECT_FALSE(ResolvePrefixedFile(u"#card.wav", path));
    EXPECT_FALSE(ResolvePrefixedFile(u"@ring.wav", path));
}

}  // namespace

// The config file: its lines, the key that bounds the event log (its limits,
// its default and its way through the file), and reading it from disk.
#include "device_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// From the cases, 1000 and 250000 are accepted, while 999, 0, -5, a word and 100000001 are refused
// with an error that names the key.
TEST(DeviceConfigTest, TheEventLogBoundHasItsLimitsAndADefault) {
    struct Case {
        const char* value;
        bool ok;
        long rows;
    } cases[] = {
        {"1000", true, 1000}, {"250000", true, 250000}, {"999", false, 0},       {"0", false, 0},
        {"-5", false, 0},     {"many", false, 0},       {"100000001", false, 0},
    };
    for (const Case& c : cases) {
        hw::DeviceConfig config;
        std::string error;
        EXPECT_EQ(config.Set("event-log-rows", c.value, error), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(config.eventLogRows, c.rows);
            // The accepted value must also come back from Parse of the serialized text, so the
            // writer and reader of this key agree.
            auto again = hw::DeviceConfig::Parse(config.Serialize(), error);
            ASSERT_TRUE(again) << error;
            EXPECT_EQ(again->eventLogRows, c.rows);
        } else {
            EXPECT_NE(error.find("event-log-rows must be"), std::string::npos) << error;
        }
    }
    // A config built with no changes bounds the log at 50000 rows.
    EXPECT_EQ(hw::DeviceConfig{}.eventLogRows, 50000);
}

TEST(DeviceConfigTest, ParsesLinesCommentsAndErrorsByLineNumber) {
    struct Case {
        const char* text;
        bool ok;
        const char* error;  // part of the error, when not ok
        int width;
        std::string pin;
    } cases[] = {
        {"", true, "", 240, "1234"},
        {"screen = 320x240\nsim-pin = 9876\n", true, "", 320, "9876"},
        // No line end after the last line, Windows line ends, blanks and tabs.
        {"screen=176x220\r\n\t sim-pin =  4321", true, "", 176, "4321"},
        {"# a comment\n\n   \nscreen = 480x640 # the big one\n", true, "", 480, "1234"},
        // An empty PIN, and keys newer tools know.
        {"sim-pin =\nfuture-key = 7\n", true, "", 240, ""},
        {"screen = 240x320\nno equals sign\n", false, "config line 2: expected key = value", 0, ""},
        {"\n\n\nscreen = huge\n", false, "config line 4: screen must be", 0, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        auto config = hw::DeviceConfig::Parse(c.text, error);
        // ASSERT ends the test on a mismatch, so `config` is never dereferenced when Parse
        // returned nullopt.
        ASSERT_EQ(config.has_value(), c.ok) << c.text << ": " << error;
        if (c.ok) {
            EXPECT_EQ(config->screenWidth, c.width) << c.text;
            EXPECT_EQ(config->simPin, c.pin) << c.text;
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        }
    }
}

TEST(DeviceConfigTest, LoadsWhatSaveWroteAndSaysWhenItCannotRead) {
    // mkdtemp replaces the XXXXXX in place with a fresh directory name.
    char dirTemplate[] = "/tmp/hw-config-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::filesystem::path dir = dirTemplate;
    hw::DeviceConfig saved;
    saved.screenWidth = 480;
    saved.timeZone = "UTC";
    saved.phoneLines = "Line A,Line B";
    std::string error;
    ASSERT_TRUE(saved.Save(dir / "config", error)) << error;

    auto loaded = hw::DeviceConfig::Load(dir / "config", error);
    ASSERT_TRUE(loaded) << error;
    // Comparing the serialized texts checks every field at once, including the changed width, zone
    // and two phone lines.
    EXPECT_EQ(loaded->Serialize(), saved.Serialize());

    // A missing file and a directory must both fail with the same message naming the path.
    for (const std::filesystem::path& unreadable : {dir / "missing", dir}) {
        error.clear();
        EXPECT_FALSE(hw::DeviceConfig::Load(unreadable, error)) << unreadable;
        EXPECT_EQ(error, "cannot read " + unreadable.string());
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

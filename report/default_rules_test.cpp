// The rule file that ships with the program: what it says at chosen times on
// both clocks, and that every sound it names at any minute of the day was built.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "announce.h"

namespace {

// The shipped rule file read line by line as the library reads it (it is ASCII).
class ShippedRules : public ::testing::Test {
protected:
    // Reads the file the way ReadRuleFile pairs lines, but through getline, which strips the line
    // feed. Each line gets "\n" back so that AddRuleLine's TrimLineEnd sees the same shape fgetws
    // would give. An unpaired last line is dropped by EndRules, and a file with no complete pair
    // fails the ASSERT_NE.
    void SetUp() override {
        std::ifstream file(HW_REPORT_RULES);
        ASSERT_TRUE(file) << HW_REPORT_RULES;
        RuleListBuilder builder;
        BeginRules(&builder);
        std::string line;
        while (std::getline(file, line)) {
            // Each byte becomes one UTF-16 unit, which holds only because the file is ASCII.
            std::u16string wide(line.begin(), line.end());
            AddRuleLine(&builder, (wide + u"\n").c_str());
        }
        rules_ = EndRules(&builder);
        ASSERT_NE(rules_, nullptr);
    }
    // When SetUp failed, rules_ can still be null; FreeRules loops zero times on null.
    void TearDown() override { FreeRules(rules_); }

    // The sounds played for the option word at hour:minute, as "Sound\name".
    std::vector<std::string> Plays(DWORD options, int hour, int minute) {
        // The base folder and prelude path are empty, so the play callback only has to skip the
        // first character to get "Sound\name.wav".
        ReportSettings settings{u"", u"", rules_};
        std::vector<std::string> plays;
        // The members are in the same order as report.cpp's actions: a context, play, sleep and
        // done. Here play records into `plays`, and sleep and done do nothing, so no test waits or
        // posts a message.
        ReportActions actions{&plays,
                              [](void* out, const WCHAR* path) {
                                  std::string narrow;
                                  for (const WCHAR* p = path + 1; *p; ++p)
                                      narrow += char(*p);  // drop the "\"
                                  static_cast<std::vector<std::string>*>(out)->push_back(narrow);
                              },
                              [](void*, DWORD) {}, [](void*) {}};
        // report.cpp passes a null path when kReportSilent is set; here a buffer is always given.
        WCHAR path[kReportPathChars];
        RunTimeReport(&settings, options, hour, minute, path, &actions);
        return plays;
    }

    Rule* rules_ = nullptr;
};

// Builds the expected names: {"its", "7"} gives "Sound\its.wav" and "Sound\7.wav", matching the
// callback's output.
std::vector<std::string> Say(std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const char* n : names) out.push_back(std::string("Sound\\") + n + ".wav");
    return out;
}

TEST_F(ShippedRules, SpeaksNaturallyOnThe24HourClock) {
    struct {
        int hour, minute;
        std::vector<std::string> words;
    } cases[] = {
        {0, 0, Say({"its", "midnight"})},
        {0, 1, Say({"its", "1", "minute", "past", "midnight"})},
        {0, 5, Say({"its", "5", "minutes", "past", "midnight"})},
        {0, 45, Say({"its", "45", "minutes", "past", "midnight"})},
        {7, 0, Say({"its", "7", "oclock"})},
        {9, 5, Say({"its", "9", "oh", "5"})},
        {12, 0, Say({"its", "12", "oclock"})},
        {12, 30, Say({"its", "12", "30"})},
        {15, 0, Say({"its", "15", "hundred", "hours"})},
        {15, 20, Say({"its", "15", "20"})},
        {23, 59, Say({"its", "23", "59"})},
    };
    for (auto& c : cases)
        EXPECT_EQ(Plays(2, c.hour, c.minute), c.words) << c.hour << ":" << c.minute;
}

TEST_F(ShippedRules, SpeaksNaturallyOnThe12HourClock) {
    struct {
        int hour, minute;
        std::vector<std::string> words;
    } cases[] = {
        {0, 0, Say({"its", "12", "oclock"})},  {0, 5, Say({"its", "12", "oh", "5"})},
        {12, 0, Say({"its", "12", "oclock"})}, {12, 30, Say({"its", "12", "30"})},
        {15, 0, Say({"its", "3", "oclock"})},  {15, 20, Say({"its", "3", "20"})},
        {21, 9, Say({"its", "9", "oh", "9"})}, {11, 59, Say({"its", "11", "59"})},
    };
    for (auto& c : cases)
        EXPECT_EQ(Plays(3, c.hour, c.minute), c.words) << c.hour << ":" << c.minute;
}

// Both option words times 1440 minutes is 2880 announcements. Backslashes are turned into slashes
// so std::filesystem resolves each name below HW_REPORT_SHARE.
TEST_F(ShippedRules, EveryMinuteOfTheDaySpeaksWithSoundsThatWereBuilt) {
    const std::filesystem::path share = HW_REPORT_SHARE;
    for (DWORD options : {2u, 3u}) {
        for (int hour = 0; hour < 24; ++hour) {
            for (int minute = 0; minute < 60; ++minute) {
                std::vector<std::string> plays = Plays(options, hour, minute);
                // An ASSERT inside the loops returns from the test, so the first failure ends the
                // run rather than repeating for the other minutes.
                ASSERT_GE(plays.size(), 2u) << hour << ":" << minute;
                for (std::string name : plays) {
                    std::replace(name.begin(), name.end(), '\\', '/');
                    ASSERT_TRUE(std::filesystem::is_regular_file(share / name))
                        << name << " at " << hour << ":" << minute << " options " << options;
                }
            }
        }
    }
}

}  // namespace

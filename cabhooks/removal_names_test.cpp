/*
 * Checks both ends of the 4..26 clock range, and that JoinPath refuses a path one character too
 * long and leaves `out` empty.
 */
#include "removal_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RemovalNames, ClockEntriesAndSoundsCoverEverySlotTheProgramArms) {
    WCHAR key[MAX_PATH], sound[MAX_PATH];
    ClockEntryKey(kFirstClockEntry, key);
    AlarmSoundPath(kLastClockEntry, sound);
    EXPECT_EQ(std::u16string(key), u"SOFTWARE\\Microsoft\\Clock\\4");
    EXPECT_EQ(std::u16string(sound), u"\\Windows\\Alarm26.wav");
    // One entry for each of the 23 task slots.
    EXPECT_EQ(kLastClockEntry - kFirstClockEntry + 1, 23);
}

TEST(RemovalNames, APathThatDoesNotFitIsRefusedWhole) {
    WCHAR out[MAX_PATH];
    EXPECT_TRUE(JoinPath(out, u"\\Windows", u"StartUp"));
    EXPECT_EQ(std::u16string(out), u"\\Windows\\StartUp");
    // 254 characters; with the backslash, "abcd" makes 259 and "abcde" makes 260, which leaves no
    // room for the end.
    std::u16string folder(MAX_PATH - 6, u'a');
    EXPECT_TRUE(JoinPath(out, folder.c_str(), u"abcd"));  // 259 characters and the end
    EXPECT_FALSE(JoinPath(out, folder.c_str(), u"abcde"));
    EXPECT_EQ(out[0], 0);
}

}  // namespace

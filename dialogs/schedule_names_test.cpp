// The names a person may give a schedule in the save-as dialog, and the file
// name each becomes.
#include "schedule_names.h"

#include <gtest/gtest.h>

#include <string>

#include "string_ids.h"

namespace {

// One typed name and the problem CheckScheduleName must report for it.
struct NameCase {
    const char16_t* name;
    ScheduleNameProblem problem;
};

TEST(ScheduleNames, WhatIsWrongWithATypedName) {
    // The cases walk each rule's edges: names close to device names that stay fine, names of only
    // spaces and dots, each separator and "..", device names in any case with extensions or
    // trailing spaces, and every refused character, control units below 32 included.
    const NameCase cases[] = {
        {u"Night", ScheduleNameFine},
        {u"Night shift 2", ScheduleNameFine},
        {u"v1.2", ScheduleNameFine},
        {u".hidden", ScheduleNameFine},
        {u"Night.", ScheduleNameFine},
        {u"CONSOLE", ScheduleNameFine},  // only the device names themselves
        {u"COM0", ScheduleNameFine},
        {u"COM10", ScheduleNameFine},
        {u"LPT", ScheduleNameFine},
        {u"icon", ScheduleNameFine},
        {u"Wochenende \u00fcber", ScheduleNameFine},
        {u"", ScheduleNameEmpty},
        {u"   ", ScheduleNameEmpty},
        {u".", ScheduleNameEmpty},
        {u" . .", ScheduleNameEmpty},
        {u"..", ScheduleNameEmpty},  // only dots: no name at all
        {u"..\\Night", ScheduleNameLeavesFolder},
        {u"Night\\Day", ScheduleNameLeavesFolder},
        {u"\\Windows\\Night", ScheduleNameLeavesFolder},
        {u"Night/Day", ScheduleNameLeavesFolder},
        {u"../Night", ScheduleNameLeavesFolder},
        {u"Night..Day", ScheduleNameLeavesFolder},
        {u"Night..", ScheduleNameLeavesFolder},
        {u"CON", ScheduleNameDevice},
        {u"con", ScheduleNameDevice},
        {u"Prn", ScheduleNameDevice},
        {u"AUX", ScheduleNameDevice},
        {u"NUL", ScheduleNameDevice},
        {u"COM1", ScheduleNameDevice},
        {u"com9", ScheduleNameDevice},
        {u"LPT1", ScheduleNameDevice},
        {u"lpt9", ScheduleNameDevice},
        {u"NUL.txt", ScheduleNameDevice},
        {u"con.set", ScheduleNameDevice},
        {u"COM1.a.b", ScheduleNameDevice},
        {u"AUX .x", ScheduleNameDevice},
        {u"AUX ", ScheduleNameDevice},
        {u"Night<", ScheduleNameRefused},
        {u">", ScheduleNameRefused},
        {u"C:Night", ScheduleNameRefused},
        {u"\"Night\"", ScheduleNameRefused},
        {u"a|b", ScheduleNameRefused},
        {u"Night?", ScheduleNameRefused},
        {u"*", ScheduleNameRefused},
        {u"Night\tDay", ScheduleNameRefused},
        {u"Night\x1f", ScheduleNameRefused},
        {u"\x01", ScheduleNameRefused},
    };
    for (const NameCase& c : cases) {
        // The trace names the failing case; each char16_t is narrowed to char, so units above one
        // byte show only their low byte.
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        EXPECT_EQ(CheckScheduleName(c.name), c.problem);
    }
    // A null pointer is reported as an empty name.
    EXPECT_EQ(CheckScheduleName(nullptr), ScheduleNameEmpty);
}

TEST(ScheduleNames, EveryProblemHasItsOwnMessage) {
    // A fine name has no message, so 0 tells the caller there is nothing to show.
    EXPECT_EQ(ScheduleNameMessage(ScheduleNameFine), 0u);
    EXPECT_EQ(ScheduleNameMessage(ScheduleNameEmpty), UINT(IDS_NAME_EMPTY));
    EXPECT_EQ(ScheduleNameMessage(ScheduleNameLeavesFolder), UINT(IDS_NAME_LEAVES_FOLDER));
    EXPECT_EQ(ScheduleNameMessage(ScheduleNameDevice), UINT(IDS_NAME_DEVICE));
    EXPECT_EQ(ScheduleNameMessage(ScheduleNameRefused), UINT(IDS_NAME_REFUSED));
}

// room is the count handed to ScheduleFileName, the terminator included.
struct FileNameCase {
    const char16_t* name;
    int room;
    const char16_t* file;  // nullptr: does not fit
};

TEST(ScheduleNames, TheFileNameEndsInSetOnce) {
    // The extension is found in any case of letters but not as the start of a longer one, and room
    // 10 is exactly enough for the nine units of "Night.set" while 9 is too little, whether or not
    // ".set" is added.
    const FileNameCase cases[] = {
        {u"Night", 64, u"Night.set"},     {u"Night.set", 64, u"Night.set"},
        {u"Night.SET", 64, u"Night.SET"}, {u"Night.settings", 64, u"Night.settings.set"},
        {u"v1.2", 64, u"v1.2.set"},       {u".set", 64, u".set.set"},
        {u"Night", 10, u"Night.set"},  // nine characters and the terminator
        {u"Night", 9, nullptr},           {u"Night.set", 9, nullptr},
    };
    for (const FileNameCase& c : cases) {
        // Sized for the largest room used, 64, so no case can write past it.
        WCHAR out[64] = {};
        BOOL fits = ScheduleFileName(c.name, out, c.room);
        EXPECT_EQ(fits != FALSE, c.file != nullptr) << c.room;
        // The text is compared only when the name fits.
        if (c.file) {
            EXPECT_EQ(std::u16string(out), c.file);
        }
    }
}

}  // namespace

// Schedule files on a throwaway device: the bytes the writer leaves on disk, the
// reader over real files (its buffer boundaries included), and the opening rules.
#include "schedule_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/temp_device_test.h"
#include "library_state.h"
#include "schedule_test_support.h"

namespace {

using schedule_test::Describe;
using schedule_test::Lines;
using schedule_test::OwnedTable;
using schedule_test::Parse;

// The file's bytes: UTF-16LE, no byte-order mark.
std::string Bytes(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        // Each unit goes out low byte first: u'@' (0x0040) becomes the bytes 0x40 then 0x00.
        bytes += char(unit & 0xFF);
        bytes += char(unit >> 8);
    }
    return bytes;
}

// Each test gets the schedule folder on the throwaway device and a freshly reset live table.
// TearDown resets the table again and frees the active name, so no test leaves either to the next.
class ScheduleFileTest : public platform::testing::TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        // The folder must exist, because opening a file inside a missing folder fails (see the
        // last test).
        std::filesystem::create_directories(Host("My Documents/Hushwarden"));
        ResetTaskTable(liveTable);
    }
    void TearDown() override {
        ResetTaskTable(liveTable);
        free(activeScheduleName);
        activeScheduleName = nullptr;
        TempDeviceTest::TearDown();
    }
    void SetActiveName(const char16_t* name) {
        free(activeScheduleName);
        // nullptr stands for "no active name", the case in which SaveScheduleFile writes nothing.
        activeScheduleName = name ? CopyTaskText(name) : nullptr;
    }
};

TEST_F(ScheduleFileTest, SavedFileIsTheFormatByteForByte) {
    liveTable.slots[0].kind = 1;
    // startTime keeps the hour times 256 plus the minute, so 23:00 is 5888, the fourth line of the
    // record.
    liveTable.slots[0].startTime = 23 * 256;
    liveTable.slots[0].endHour = 7;
    SetActiveName(u"night.set");
    SaveScheduleFile(nullptr);
    // Kind 1 uses no texts, so the record is the marker and 12 number lines; the flags line reads
    // 1 because that is what the reset table holds.
    EXPECT_EQ(ReadHost("My Documents/Hushwarden/night.set"),
              Bytes(Lines({u"@v510", u"|->", u"0", u"1", u"0", u"5888", u"7", u"0", u"0", u"1",
                           u"0", u"0", u"0", u"0", u"->|"})));

    // Saving again replaces the file without asking.
    ResetTaskTable(liveTable);
    // After the reset every slot is empty, so the replaced file holds only header and trailer.
    SaveScheduleFile(nullptr);
    EXPECT_EQ(ReadHost("My Documents/Hushwarden/night.set"), Bytes(Lines({u"@v510", u"->|"})));
}

TEST_F(ScheduleFileTest, FullScheduleGoesThroughTheFileUnchanged) {
    // 23 tasks with long texts: more than one read buffer's worth of bytes.
    for (int slot = 0; slot < kUserTaskSlots; ++slot) {
        TaskRecord& r = liveTable.slots[slot];
        // Kinds 14 and 10 both use text1 and text2, so every text goes through the file.
        r.kind = slot % 2 ? 14 : 10;
        r.endKind = 3;
        // For slot 5 this gives 5 * 256 + 5 = 1285.
        r.startTime = WORD((slot % 24) * 256 + slot);
        r.endHour = WORD(slot);
        r.endMinute = 59;
        r.flags = BYTE(1 << (slot % 5));
        r.weekdays = BYTE(slot * 5);
        r.year = 2030;
        r.month = 12;
        r.day = BYTE(slot + 1);
        // The high 16 bits are used: slot 22 gives 0x160003, 1441795, which checks that extra
        // keeps all 32 bits.
        r.extra = 0x10000u * DWORD(slot) + 3;
        // Slot 0 gets a text exactly as long as a record holds, so the cut on reading leaves every
        // text whole.
        std::u16string text(kMaxTaskText - slot, char16_t(u'A' + slot));
        r.text1 = CopyTaskText(text.c_str());
        // Non-ASCII units pass through the file as raw UTF-16 units.
        r.text2 = CopyTaskText(u"\u00e9t\u00e9 \u6642");
    }
    SetActiveName(u"full.set");
    SaveScheduleFile(nullptr);

    OwnedTable loaded;
    LoadScheduleFile(nullptr, loaded.table, u"full.set");
    for (int slot = 0; slot < kUserTaskSlots; ++slot)
        EXPECT_EQ(Describe(loaded[slot]), Describe(liveTable.slots[slot])) << slot;
    // Slot 23 is neither written nor read, so it stays empty after loading.
    EXPECT_EQ(loaded[23].kind, TaskKindEmpty);

    // The file reader and the in-memory reader agree.
    std::string bytes = ReadHost("My Documents/Hushwarden/full.set");
    // More than two buffers' worth of bytes means the reader refills its buffer at least twice in
    // mid-file.
    ASSERT_GT(bytes.size(), sizeof(ScheduleFile::buffer) * 2);
    // The byte count is halved, so a stray odd byte would be ignored here as it is by the file
    // reader.
    std::u16string units(bytes.size() / 2, u'\0');
    memcpy(units.data(), bytes.data(), units.size() * 2);
    OwnedTable parsed;
    Parse(units, parsed.table);
    for (int slot = 0; slot < kUserTaskSlots; ++slot)
        EXPECT_EQ(Describe(parsed[slot]), Describe(loaded[slot])) << slot;
}

TEST_F(ScheduleFileTest, LoadingEmptiesTheTableFirstAndWithoutAFileLeavesItEmpty) {
    // One record for slot 2 of kind 12, which uses no texts, so the record has no text lines.
    WriteHost("My Documents/Hushwarden/one.set",
              Bytes(Lines({u"@v510", u"|->", u"2", u"12", u"3", u"0", u"0", u"0", u"0", u"1", u"0",
                           u"0", u"0", u"0", u"->|"})));
    struct Case {
        const char16_t* name;
        int filledSlot;  // -1: the table stays empty
    };
    const Case cases[] = {
        {u"one.set", 2},
        {u"missing.set", -1},
        {nullptr, -1},
        // A name that makes the path too long for its buffer opens nothing.
        {u"one.set\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\"
         u"..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\"
         u"..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\"
         u"..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\one.set",
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? std::string(schedule_test::Narrow(c.name)) : "(none)");
        OwnedTable table;
        // Every slot, slot 23 included, starts filled with a kind and a text, so the test sees
        // that loading clears them all.
        for (TaskRecord& r : table.table.slots) {
            r.kind = 4;
            r.text1 = CopyTaskText(u"old");
        }
        LoadScheduleFile(nullptr, table.table, c.name);
        for (int slot = 0; slot < kTaskTableSlots; ++slot) {
            // Only the slot the file names gets kind 12; in the failure cases all 24 slots end up
            // empty.
            EXPECT_EQ(table[slot].kind, slot == c.filledSlot ? 12 : TaskKindEmpty) << slot;
            // The old texts are gone everywhere, and slot 2 gets no new one because kind 12 has no
            // text lines.
            EXPECT_EQ(table[slot].text1, nullptr);
        }
    }
}

TEST_F(ScheduleFileTest, WithoutAnActiveNameNothingIsSaved) {
    liveTable.slots[0].kind = 0;
    SetActiveName(nullptr);
    SaveScheduleFile(nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(Host("My Documents/Hushwarden")));
}

TEST_F(ScheduleFileTest, ReaderReportsWhetherTheLineEndedWithItsLineFeed) {
    // A single byte at the end is no unit.
    WriteHost("My Documents/Hushwarden/lines.set", Bytes(u"ab\r\n\r\n|->\ntail") + "x");
    ScheduleFile* file =
        OpenScheduleFile(u"\\My Documents\\Hushwarden\\lines.set", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, nullptr);
    struct Line {
        BOOL delivered;
        std::u16string text;
    };
    // "tail" comes back with FALSE because it ended at the end of the file; the next call finds no
    // unit at all and gives FALSE with an empty line.
    for (const Line& expected : {Line{TRUE, u"ab"}, Line{TRUE, u""}, Line{TRUE, u"|->"},
                                 Line{FALSE, u"tail"}, Line{FALSE, u""}}) {
        EXPECT_EQ(ReadScheduleLine(file), expected.delivered);
        EXPECT_EQ(std::u16string(textBuffer), expected.text);
    }
    CloseScheduleFile(file);
    CloseScheduleFile(nullptr);  // no file: nothing happens
}

TEST_F(ScheduleFileTest, CreatingANewFileMakesItOrFailsWithoutItsFolder) {
    // The file is not there yet, so CREATE_NEW makes it without asking the user.
    ScheduleFile* fresh =
        OpenScheduleFile(u"\\My Documents\\Hushwarden\\new.set", GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(fresh, nullptr);
    // The live table is empty after SetUp, so only header and trailer are written.
    WriteScheduleRecords(fresh);
    CloseScheduleFile(fresh);
    EXPECT_EQ(ReadHost("My Documents/Hushwarden/new.set"), Bytes(Lines({u"@v510", u"->|"})));

    // The folder "Missing" does not exist, so creating the file fails and nullptr comes back.
    EXPECT_EQ(OpenScheduleFile(u"\\My Documents\\Missing\\x.set", GENERIC_WRITE, CREATE_NEW),
              nullptr);
}

}  // namespace

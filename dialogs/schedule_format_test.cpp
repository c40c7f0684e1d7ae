// The schedule file format without files: what the writer produces for a table
// and what the reader makes of a file's text, as tables of cases.
#include "schedule_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "schedule_test_support.h"

namespace {

using schedule_test::Describe;
using schedule_test::Format;
using schedule_test::Lines;
using schedule_test::OwnedTable;
using schedule_test::Parse;

// Arguments take flags before weekdays, as the record does, while the file's lines carry weekdays
// before flags; texts start null.
TaskRecord Record(LONG kind, LONG endKind, WORD startTime, WORD endHour, WORD endMinute, BYTE flags,
                  BYTE weekdays, WORD year, BYTE month, BYTE day, DWORD extra) {
    TaskRecord r{};
    r.kind = kind;
    r.endKind = endKind;
    r.startTime = startTime;
    r.endHour = endHour;
    r.endMinute = endMinute;
    r.flags = flags;
    r.weekdays = weekdays;
    r.year = year;
    r.month = month;
    r.day = day;
    r.extra = extra;
    return r;
}

TEST(ScheduleWriterTest, WritesTheFormatLineByLine) {
    struct Case {
        const char* name;
        std::function<void(OwnedTable&)> fill;
        std::u16string expected;
    };
    // 300 characters, longer than a record holds, to show the cut.
    const std::u16string longText(300, u'x');
    const Case cases[] = {
        {"empty table", [](OwnedTable&) {}, Lines({u"@v510", u"->|"})},
        {"flight mode every day 23:00 to 07:00 in slot 0",
         [](OwnedTable& t) { t[0] = Record(1, 0, 23 * 256, 7, 0, 1, 0, 0, 0, 0, 0); },
         Lines({u"@v510", u"|->", u"0", u"1", u"0", u"5888", u"7", u"0", u"0", u"1", u"0", u"0",
                u"0", u"0", u"->|"})},
        {"announcement without texts has two empty text lines",
         [](OwnedTable& t) { t[4] = Record(9, 3, 0x0800, 20, 0, 2, 0x7F, 0, 0, 0, 0); },
         Lines({u"@v510", u"|->", u"4", u"9", u"3", u"2048", u"20", u"0", u"127", u"2", u"0", u"0",
                u"0", u"0", u"", u"", u"->|"})},
        {"open a file: text1 only",
         [](OwnedTable& t) {
             // 0x0600 is 6:00, printed as 1536; kind 11 uses only text1, so "not saved" never
             // reaches the file.
             t[1] = Record(11, 3, 0x0600, 0, 0, 0x10, 0, 2027, 5, 31, 0);
             t[1].text1 = CopyTaskText(u"#work.set");
             t[1].text2 = CopyTaskText(u"not saved");
         },
         Lines({u"@v510", u"|->", u"1", u"11", u"3", u"1536", u"0", u"0", u"0", u"16", u"2027",
                u"5", u"31", u"0", u"#work.set", u"->|"})},
        {"Wi-Fi window: no text lines even with texts",
         [](OwnedTable& t) {
             // 0x0930 is 09:48, printed as 2352; weekdays 0x3E prints as 62 before flags 0xC2 as
             // 194.
             t[22] = Record(12, 3, 0x0930, 17, 45, 0xC2, 0x3E, 0, 0, 0, 0);
             t[22].text1 = CopyTaskText(u"dropped");
         },
         Lines({u"@v510", u"|->", u"22", u"12", u"3", u"2352", u"17", u"45", u"62", u"194", u"0",
                u"0", u"0", u"0", u"->|"})},
        {"screening with SMS reply; the largest extra; empty slots between are left out",
         [](OwnedTable& t) {
             // 0x10002 prints as 65538; kind 14 also uses text2, which is null and so becomes an
             // empty line.
             t[2] = Record(14, 3, 0, 23, 59, 1, 0, 0, 0, 0, 0x10002);
             t[2].text1 = CopyTaskText(u"+4930,+4989");
             // endMinute 0xFFFF prints as 65535; the null text1 and the empty text2 both become
             // empty lines.
             t[7] = Record(10, 3, 0x0700, 0, 0xFFFF, 0x24, 0, 0, 0, 0, 0xFFFFFFFF);
             t[7].text2 = CopyTaskText(u"");
         },
         Lines({u"@v510",       u"|->",   u"2",   u"14", u"3",  u"0", u"23",
                u"59",          u"0",     u"1",   u"0",  u"0",  u"0", u"65538",
                u"+4930,+4989", u"",      u"|->", u"7",  u"10", u"3", u"1792",
                u"0",           u"65535", u"0",   u"36", u"0",  u"0", u"0",
                u"4294967295",  u"",      u"",    u"->|"})},
        {"negative kinds as signed numbers; a text cut to the longest a record holds",
         [&](OwnedTable& t) {
             // %d prints the kinds as -2 and -1; neither kind uses a text, so the record has no
             // text lines.
             t[3] = Record(-2, -1, 0, 0, 0, 1, 0, 0, 0, 0, 0);
             t[5] = Record(2, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0);
             // Kind 2 uses both texts: the null text1 gives an empty line and text2 is cut to
             // kMaxTaskText characters.
             t[5].text2 = CopyTaskText(longText.c_str());
         },
         Lines({u"@v510",
                u"|->",
                u"3",
                u"-2",
                u"-1",
                u"0",
                u"0",
                u"0",
                u"0",
                u"1",
                u"0",
                u"0",
                u"0",
                u"0",
                u"|->",
                u"5",
                u"2",
                u"3",
                u"0",
                u"0",
                u"0",
                u"0",
                u"1",
                u"0",
                u"0",
                u"0",
                u"0",
                u"",
                longText.substr(0, kMaxTaskText),
                u"->|"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedTable table;
        c.fill(table);
        EXPECT_EQ(Format(table.table), c.expected);
    }
}

TEST(ScheduleReaderTest, ReadsBothVersionsAndEveryEdgeCase) {
    struct Case {
        const char* name;
        std::u16string file;
        // The slots the file fills, with their expected contents; all other slots
        // must stay empty.
        std::function<void(OwnedTable&)> expected;
    };
    const std::u16string longText(300, u'y');
    // 282 characters. The tail past 259, blanks and the "5", must be dropped rather than become
    // the next field, and _wtoi reads 7.
    const std::u16string longNumber = u"7" + std::u16string(280, u' ') + u"5";
    const Case cases[] = {
        {"empty file of the current version", Lines({u"@v510", u"->|"}), [](OwnedTable&) {}},
        {"no bytes at all", u"", [](OwnedTable&) {}},
        {"current version, all fields",
         Lines({u"@v510", u"|->", u"0", u"1", u"0", u"5888", u"7", u"0", u"0", u"1", u"0", u"0",
                u"0", u"0", u"->|"}),
         [](OwnedTable& t) { t[0] = Record(1, 0, 5888, 7, 0, 1, 0, 0, 0, 0, 0); }},
        {"announcement with two empty texts",
         Lines({u"@v510", u"|->", u"4", u"9", u"3", u"2048", u"20", u"0", u"127", u"2", u"0", u"0",
                u"0", u"0", u"", u"", u"->|"}),
         [](OwnedTable& t) {
             // Empty text lines give empty texts, not null ones.
             t[4] = Record(9, 3, 2048, 20, 0, 2, 127, 0, 0, 0, 0);
             t[4].text1 = CopyTaskText(u"");
             t[4].text2 = CopyTaskText(u"");
         }},
        {"records fill the slots they name, in any order",
         Lines({u"@v510", u"|->", u"5", u"12", u"3",   u"1", u"2",  u"3",  u"4", u"2",
                u"0",     u"0",   u"0", u"0",  u"|->", u"2", u"13", u"3",  u"0", u"0",
                u"0",     u"0",   u"1", u"0",  u"0",   u"0", u"0",  u"->|"}),
         [](OwnedTable& t) {
             // Slot 5's lines map to startTime 1, endHour 2, endMinute 3, weekdays 4 and flags 2;
             // slot 2 comes later in the file but lands in its own slot.
             t[5] = Record(12, 3, 1, 2, 3, 2, 4, 0, 0, 0, 0);
             t[2] = Record(13, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0);
         }},
        {"older version: hour and minute, date rule number, texts, no header",
         Lines({u"|->", u"3", u"10", u"3", u"7", u"30", u"8", u"15", u"0", u"1", u"2026", u"4",
                u"9", u"bell.wav", u"Wake up", u"->|"}),
         [](OwnedTable& t) {
             // Hour 7 and minute 30 give 7 * 256 + 30 = 1822, and date rule 1 gives flags 2.
             t[3] = Record(10, 3, 1822, 8, 15, 2, 0, 2026, 4, 9, 0);
             t[3].text1 = CopyTaskText(u"bell.wav");
             t[3].text2 = CopyTaskText(u"Wake up");
         }},
        {"older version after some other first line; rule numbers 8 and -1 leave no bit",
         Lines({u"Hushwarden", u"|->", u"0", u"4", u"3", u"22", u"0",   u"6", u"30", u"127",
                u"8",          u"0",   u"0", u"0", u"",  u"",   u"|->", u"1", u"5",  u"3",
                u"1",          u"0",   u"2", u"0", u"0", u"-1", u"0",   u"0", u"0",  u"",
                u"",           u"|->", u"2", u"5", u"3", u"0",  u"0",   u"0", u"0",  u"0",
                u"4",          u"0",   u"0", u"0", u"",  u""}),
         [](OwnedTable& t) {
             // The first line "Hushwarden" fixes version 500. Rule numbers 8 and -1 leave flags 0,
             // rule 4 gives 16; slot 1's hour 1 gives startTime 256.
             t[0] = Record(4, 3, 22 * 256, 6, 30, 0, 127, 0, 0, 0, 0);
             t[1] = Record(5, 3, 256, 2, 0, 0, 0, 0, 0, 0, 0);
             t[2] = Record(5, 3, 0, 0, 0, 16, 0, 0, 0, 0, 0);
             for (int s = 0; s < 3; ++s) {
                 t[s].text1 = CopyTaskText(u"");
                 t[s].text2 = CopyTaskText(u"");
             }
         }},
        {"slot indexes outside 0..22 skip their record whole",
         Lines({u"@v510", u"|->", u"23",  u"1",  u"0",   u"5888", u"7", u"0",   u"0",     u"1",
                u"0",     u"0",   u"0",   u"0",  u"|->", u"-1",   u"1", u"|->", u"99999", u"2",
                u"3",     u"0",   u"0",   u"0",  u"0",   u"1",    u"0", u"0",   u"0",     u"0",
                u"+49",   u"x",   u"|->", u"22", u"8",   u"3",    u"0", u"0",   u"0",     u"0",
                u"1",     u"0",   u"0",   u"0",  u"0",   u"->|"}),
         [](OwnedTable& t) { t[22] = Record(8, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0); }},
        {"a record that ends early keeps its other fields",
         Lines({u"@v510", u"|->", u"6", u"4", u"3", u"1800", u"|->", u"8", u"->|"}),
         [](OwnedTable& t) {
             // Slot 6's record stops after startTime, so the rest keeps the reset values; slot 8
             // gets only its slot line and is spelled out as an untouched slot.
             t[6] = Record(4, 3, 1800, 0, 0, 1, 0, 0, 0, 0, 0);
             t[8] = Record(15, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0);
         }},
        {"a later record of the same slot replaces its fields and texts",
         Lines({u"@v510", u"|->", u"1", u"11", u"3",          u"0",  u"0",         u"0",
                u"0",     u"1",   u"0", u"0",  u"0",          u"0",  u"first.set", u"|->",
                u"1",     u"11",  u"3", u"60", u"0",          u"0",  u"0",         u"1",
                u"0",     u"0",   u"0", u"0",  u"second.set", u"->|"}),
         [](OwnedTable& t) {
             // The second record replaces startTime 0 with 60 and the text "first.set" with
             // "second.set".
             t[1] = Record(11, 3, 60, 0, 0, 1, 0, 0, 0, 0, 0);
             t[1].text1 = CopyTaskText(u"second.set");
         }},
        {"numbers: blanks, signs, trailing text, no digits, cut to the field's width",
         Lines({u"@v510", u"|->", u" 9", u"+14", u"-1", u"70000", u"12abc", u"x", u"256", u"0x80",
                u"65537", u"257", u"-1", u"4294967295", u"", u"", u"->|"}),
         [](OwnedTable& t) {
             // " 9" is slot 9. Then "+14" gives 14, "70000" gives 4464, "12abc" 12, "x" 0, "256"
             // weekdays 0, "0x80" flags 0, "65537" year 1, "257" month 1, "-1" day 255, and
             // "4294967295" is expected as 0xFFFFFFFF.
             t[9] = Record(14, -1, WORD(70000), 12, 0, 0, 0, 1, 1, 255, 0xFFFFFFFF);
             t[9].text1 = CopyTaskText(u"");
             t[9].text2 = CopyTaskText(u"");
         }},
        {"a text that is a marker is read as the marker",
         Lines({u"@v510", u"|->", u"0", u"11", u"3", u"0", u"0", u"0", u"0", u"1", u"0", u"0", u"0",
                u"0", u"->|", u"|->", u"1", u"12", u"->|"}),
         [](OwnedTable& t) { t[0] = Record(11, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0); }},
        {"a line break inside a text ends the text; the rest is the next field",
         u"@v510\r\n|->\r\n0\r\n2\r\n3\r\n0\r\n0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n"
         u"Call\nme\r\n->|\r\n",
         [](OwnedTable& t) {
             // The bare line feed after "Call" ends text1, so "me" becomes text2.
             t[0] = Record(2, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0);
             t[0].text1 = CopyTaskText(u"Call");
             t[0].text2 = CopyTaskText(u"me");
         }},
        {"lines past 259 characters: the rest is dropped, never the next field",
         Lines({u"@v510", u"|->", u"0", u"2", u"3", longNumber, u"0", u"0", u"0", u"1", u"0", u"0",
                u"0", u"0", longText, u"+4917", u"->|"}),
         [&](OwnedTable& t) {
             // startTime comes from the cut number line, where _wtoi reads 7.
             t[0] = Record(2, 3, 7, 0, 0, 1, 0, 0, 0, 0, 0);
             t[0].text1 = CopyTaskText(longText.substr(0, kMaxTaskText).c_str());
             t[0].text2 = CopyTaskText(u"+4917");
         }},
        {"lines past 14 in a record are ignored; carriage returns anywhere are skipped",
         u"@v510\r\n|->\r\n3\r\n9\r\r\n3\r\n0\r\n0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\n"
         u"pre\r.wav\r\n12\r\n13\r\n14\r\n->|\r\n",
         [](OwnedTable& t) {
             // "9\r\r" reads as 9 and "pre\r.wav" as "pre.wav"; "12" is text2, and "13" and "14"
             // are fields 15 and 16, which are ignored.
             t[3] = Record(9, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0);
             t[3].text1 = CopyTaskText(u"pre.wav");
             t[3].text2 = CopyTaskText(u"12");
         }},
        {"no trailer: what was read stays, a last line without its line feed does not count",
         u"@v510\r\n|->\r\n4\r\n1\r\n3\r\n60\r\n2",
         [](OwnedTable& t) { t[4] = Record(1, 3, 60, 0, 0, 1, 0, 0, 0, 0, 0); }},
        {"after the trailer nothing is read", Lines({u"@v510", u"->|", u"|->", u"0", u"1"}),
         [](OwnedTable&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedTable got, expected;
        // The calendar slot is never read into.
        got[23].kind = 4;
        got[23].year = 2031;
        expected[23].kind = 4;
        expected[23].year = 2031;
        c.expected(expected);
        Parse(c.file, got.table);
        for (int slot = 0; slot < kTaskTableSlots; ++slot)
            EXPECT_EQ(Describe(got[slot]), Describe(expected[slot])) << "slot " << slot;
    }
}

// Empty texts must be non-null, so that "empty text" stays distinct from "no text".
TEST(ScheduleReaderTest, EmptyTextIsNotNone) {
    OwnedTable table;
    Parse(Lines({u"@v510", u"|->", u"0", u"9", u"3", u"0", u"0", u"0", u"0", u"1", u"0", u"0", u"0",
                 u"0", u"", u"", u"->|"}),
          table.table);
    ASSERT_NE(table[0].text1, nullptr);
    ASSERT_NE(table[0].text2, nullptr);
    EXPECT_EQ(table[0].text1[0], 0);
}

TEST(ScheduleLineTest, OverlongLineKeepsItsFirst259Characters) {
    WCHAR line[kMaxScheduleLine + 1];
    ScheduleLineBuilder builder;
    BeginScheduleLine(builder, line);
    // All 1000 units return FALSE because none is a line feed; only the first 259 are kept.
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(AddScheduleUnit(builder, WCHAR(u'a' + i % 26)));
    EXPECT_EQ(builder.length, kMaxScheduleLine);
    EXPECT_EQ(line[kMaxScheduleLine], 0);
    // Index 258 holds 'a' + 258 % 26 = 'a' + 24, which is 'y'.
    EXPECT_EQ(line[kMaxScheduleLine - 1], WCHAR(u'a' + (kMaxScheduleLine - 1) % 26));
    EXPECT_FALSE(AddScheduleUnit(builder, u'\r'));
    // Even with the line full, a carriage return is skipped and a line feed still ends the line.
    EXPECT_TRUE(AddScheduleUnit(builder, u'\n'));
}

}  // namespace

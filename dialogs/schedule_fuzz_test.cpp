// A bounded random-mutation fuzz of the schedule reader: valid files of both
// versions are damaged in many ways, deterministically from fixed seeds, and
// read. Whatever the input, the reader must stay inside the table's slots and
// its line buffer (the sanitizer build checks every access), leave the calendar
// slot alone, keep texts within their limit, and produce a table that the
// writer and the reader carry over unchanged.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "schedule_format.h"
#include "schedule_test_support.h"

namespace {

using schedule_test::Describe;
using schedule_test::Format;
using schedule_test::Lines;
using schedule_test::OwnedTable;
using schedule_test::Parse;

std::vector<std::u16string> Seeds() {
    std::vector<std::u16string> seeds;
    seeds.push_back(Lines(
        {u"@v510",       u"|->",  u"0",    u"1",  u"0",  u"5888", u"7",         u"0",  u"0",
         u"1",           u"0",    u"0",    u"0",  u"0",  u"|->",  u"5",         u"14", u"3",
         u"0",           u"23",   u"59",   u"0",  u"1",  u"0",    u"0",         u"0",  u"65538",
         u"+4930,+4989", u"Busy", u"|->",  u"22", u"11", u"3",    u"1536",      u"0",  u"0",
         u"0",           u"16",   u"2027", u"5",  u"31", u"0",    u"#work.set", u"->|"}));
    seeds.push_back(Lines({u"|->", u"3", u"10",   u"3", u"7", u"30",       u"8",       u"15",
                           u"0",   u"1", u"2026", u"4", u"9", u"bell.wav", u"Wake up", u"|->",
                           u"4",   u"9", u"3",    u"8", u"0", u"20",       u"0",       u"127",
                           u"0",   u"0", u"0",    u"0", u"",  u"",         u"->|"}));
    seeds.push_back(Lines({u"@v510", u"->|"}));
    return seeds;
}

// Units that matter to the format, so that mutations often make markers,
// numbers and line ends rather than noise only.
const char16_t kInteresting[] = u"\r\n|->@v5109-+ x";

std::u16string Mutate(std::u16string text, std::mt19937& random) {
    auto pick = [&](size_t n) { return n ? size_t(random() % n) : 0; };
    int steps = 1 + int(random() % 8);
    for (int s = 0; s < steps; ++s) {
        size_t at = pick(text.size() + 1);
        switch (random() % 7) {
            case 0:  // one unit replaced by anything
                if (!text.empty()) text[pick(text.size())] = char16_t(random());
                break;
            case 1:  // a unit of the format inserted
                text.insert(at, 1, kInteresting[pick(sizeof kInteresting / 2 - 1)]);
                break;
            case 2:  // a range removed
                text.erase(at, pick(40));
                break;
            case 3: {  // a range repeated, so records and lines come twice
                std::u16string piece = text.substr(at, pick(120));
                text.insert(pick(text.size() + 1), piece);
                break;
            }
            case 4:  // an over-long line
                text.insert(at, std::u16string(200 + pick(400), char16_t(u'0' + pick(10))));
                break;
            case 5:  // a large or negative number
                text.insert(at, random() % 2 ? u"-2147483648" : u"99999999999");
                break;
            case 6:  // the end cut off, possibly in the middle of a line
                text.resize(at);
                break;
        }
    }
    return text;
}

bool SameSavedContent(const TaskRecord& a, const TaskRecord& b) {
    auto text = [](const WCHAR* t) { return std::u16string(t ? t : u""); };
    if (a.kind != b.kind || a.endKind != b.endKind || a.startTime != b.startTime ||
        a.endHour != b.endHour || a.endMinute != b.endMinute || a.flags != b.flags ||
        a.weekdays != b.weekdays || a.year != b.year || a.month != b.month || a.day != b.day ||
        a.extra != b.extra)
        return false;
    if (KindUsesText1(a.kind) && text(a.text1) != text(b.text1)) return false;
    if (KindUsesText2(a.kind) && text(a.text2) != text(b.text2)) return false;
    return true;
}

TEST(ScheduleFuzzTest, DamagedFilesNeverBreakTheReader) {
    const std::vector<std::u16string> seeds = Seeds();
    std::mt19937 random(0x5eed);
    constexpr int kIterations = 20000;
    for (int i = 0; i < kIterations; ++i) {
        std::u16string input = Mutate(seeds[i % seeds.size()], random);
        OwnedTable table;
        table[23].kind = 6;
        table[23].extra = 0xC0FFEE;
        Parse(input, table.table);

        ASSERT_EQ(table[23].kind, 6) << "iteration " << i;
        ASSERT_EQ(table[23].extra, 0xC0FFEEu) << "iteration " << i;
        ASSERT_EQ(table[23].text1, nullptr) << "iteration " << i;
        for (int slot = 0; slot < kUserTaskSlots; ++slot)
            for (const WCHAR* t : {table[slot].text1, table[slot].text2}) {
                if (t) {
                    ASSERT_LE(wcslen(t), size_t(kMaxTaskText)) << "iteration " << i;
                }
            }

        // Saving what was read and reading it again changes no saved field.
        OwnedTable again;
        Parse(Format(table.table), again.table);
        for (int slot = 0; slot < kUserTaskSlots; ++slot) {
            if (table[slot].kind == TaskKindEmpty) continue;
            ASSERT_TRUE(SameSavedContent(table[slot], again[slot]))
                << "iteration " << i << " slot " << slot << "\n read " << Describe(table[slot])
                << "\n again " << Describe(again[slot]);
        }
    }
}

}  // namespace

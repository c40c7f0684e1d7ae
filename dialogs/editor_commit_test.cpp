// The task editor's commit of one slot: which differences mark it changed,
// and what is copied regardless.
#include "editor_commit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "schedule_test_support.h"

namespace {

using schedule_test::Describe;

// A daily alarm at 0x0700 that ends at 8:28, with all seven weekday bits set and extra 0. Each
// case changes the fields it names from this record.
TaskRecord Base() {
    TaskRecord r{};
    r.kind = TaskKindAlarm;
    r.endKind = TaskKindNormal;
    r.startTime = 0x0700;
    r.endHour = 8;
    r.endMinute = 28;
    r.flags = kRuleDaily;
    r.weekdays = 0x7f;
    r.year = 2026;
    r.month = 12;
    r.day = 17;
    r.extra = 0;
    return r;
}

using Edit = std::function<void(TaskRecord&)>;

// One table row: a name for failure messages, an edit applied to both records, an edit applied to
// the working record only, and whether CommitSlot must report a change.
struct CommitCase {
    const char* what;
    Edit both;  // applied to the live and the working record
    Edit edit;  // then to the working record only
    bool changed;
};

const Edit kAsIs = [](TaskRecord&) {};
// Replaces the whole flags byte, so the repeat bit is set only where a case passes it.
Edit Rule(BYTE flags) {
    return [flags](TaskRecord& r) { r.flags = flags; };
}

// Paired false and true rows show that extra, weekdays and the date count only when the kind, the
// repeat bit or the rule uses them. The last row shows that an empty text2 differs from none.
const CommitCase kCases[] = {
    {"nothing", kAsIs, kAsIs, false},
    {"kind", kAsIs, [](TaskRecord& r) { r.kind = TaskKindOpenFile; }, true},
    {"end kind only", kAsIs, [](TaskRecord& r) { r.endKind = TaskKindSilent; }, false},
    {"start", kAsIs, [](TaskRecord& r) { r.startTime = 0x0701; }, true},
    {"end hour", kAsIs, [](TaskRecord& r) { r.endHour = 9; }, true},
    {"end minute", kAsIs, [](TaskRecord& r) { r.endMinute = 2; }, true},
    {"disabled", kAsIs, [](TaskRecord& r) { r.flags |= kFlagDisabled; }, true},
    {"date rule", kAsIs, Rule(kRuleWeekly), true},
    {"extra without repeat", kAsIs, [](TaskRecord& r) { r.extra = 0x0201; }, false},
    {"extra with repeat", Rule(kRuleDaily | kFlagRepeat), [](TaskRecord& r) { r.extra = 0x0201; },
     true},
    {"extra of screening", [](TaskRecord& r) { r.kind = TaskKindScreening; },
     [](TaskRecord& r) { r.extra = 0x10002; }, true},
    {"weekdays of a daily task", kAsIs, [](TaskRecord& r) { r.weekdays = 0x41; }, false},
    {"weekdays of a weekly task", Rule(kRuleWeekly), [](TaskRecord& r) { r.weekdays = 0x41; },
     true},
    {"date of a daily task", kAsIs, [](TaskRecord& r) { r.day = 3; }, false},
    {"date of a weekly task", Rule(kRuleWeekly), [](TaskRecord& r) { r.year = 2030; }, false},
    {"day of a monthly task", Rule(kRuleMonthly), [](TaskRecord& r) { r.day = 3; }, true},
    {"year of a monthly task", Rule(kRuleMonthly), [](TaskRecord& r) { r.year = 2027; }, true},
    {"month of a yearly task", Rule(kRuleYearly), [](TaskRecord& r) { r.month = 1; }, true},
    {"year of a once task", Rule(kRuleOnce), [](TaskRecord& r) { r.year = 2027; }, true},
    {"text1 added", kAsIs, [](TaskRecord& r) { r.text1 = CopyTaskText(u"@bell.wav"); }, true},
    {"text2 empty instead of none", kAsIs, [](TaskRecord& r) { r.text2 = CopyTaskText(u""); },
     true},
};

TEST(EditorCommitTest, WhichDifferencesMarkASlotChanged) {
    for (const CommitCase& c : kCases) {
        TaskRecord live = Base();
        c.both(live);
        // A shallow copy. Base has no texts, so any text pointer in working comes from that case's
        // own edit.
        TaskRecord working = live;
        c.edit(working);
        // A snapshot taken before CommitSlot overwrites live. It is the expectation for every
        // field that must not be copied.
        TaskRecord before = live;
        EXPECT_EQ(CommitSlot(live, working), c.changed) << c.what;
        // A difference that counts is copied, with the live record's own copies
        // of the texts; one that does not (a field the rule or kind does not
        // use) leaves the live field, except the end kind, which is always
        // copied.
        TaskRecord expected = c.changed ? working : before;
        expected.endKind = working.endKind;
        EXPECT_EQ(Describe(live), Describe(expected)) << c.what;
        // When working has a text1, live must hold a different pointer, which shows that
        // CommitSlot copied the text rather than sharing it.
        if (working.text1) {
            EXPECT_NE(live.text1, working.text1) << c.what;
        }
        // Because CommitSlot gave live its own copies, each record releases only the texts it
        // owns.
        ReleaseTaskTexts(live);
        ReleaseTaskTexts(working);
    }
}

// Equal text contents do not count as a change. Live still receives fresh copies, so working's
// texts stay working's own.
TEST(EditorCommitTest, EqualTextsDoNotCountAndStayTheWorkingTablesOwn) {
    TaskRecord working = Base();
    working.text1 = CopyTaskText(u"@bell.wav");
    working.text2 = CopyTaskText(u"Wake up");
    TaskRecord live = Base();
    live.text1 = CopyTaskText(u"@bell.wav");
    live.text2 = CopyTaskText(u"Wake up");
    EXPECT_FALSE(CommitSlot(live, working));
    EXPECT_NE(live.text1, working.text1);
    EXPECT_EQ(std::u16string(live.text2), u"Wake up");
    ReleaseTaskTexts(live);
    ReleaseTaskTexts(working);
}

}  // namespace

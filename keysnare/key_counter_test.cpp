// The hook's counting: which key events end a reported single press, that every
// event of every key the user presses moves the stroke time, and that keys a
// program pressed (keybd_event) are not the user's.
#include "key_counter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kKey = 0x73;
constexpr DWORD kOther = 0x35;

struct Event {
    WPARAM message;
    DWORD vk;
    bool injected = false;
};
constexpr Event Down{WM_KEYDOWN, kKey}, Up{WM_KEYUP, kKey};
constexpr Event OtherDown{WM_KEYDOWN, kOther}, OtherUp{WM_KEYUP, kOther};
// The same keys pressed by a program: the screening's End key, the hand-on of a
// single press.
constexpr Event InjectedDown{WM_KEYDOWN, kKey, true}, InjectedUp{WM_KEYUP, kKey, true};
constexpr Event InjectedOtherDown{WM_KEYDOWN, kOther, true};

struct CountCase {
    const char* name;
    int reportEnabled;
    int passNext;  // HotkeyPassed before the events
    std::vector<Event> events;
    std::string reports;  // per event: 'R' reported, '.' not
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

class KeysnareCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(KeysnareCountTest, ReportsExactlyTheSinglePresses) {
    const CountCase& c = GetParam();
    KeyCounter counter;
    counter.reportEnabled = c.reportEnabled;
    counter.key = kKey;
    counter.passNext = c.passNext;
    std::string reports;
    DWORD now = 1000, lastUserEvent = 0;
    for (const Event& e : c.events) {
        now += 37;
        reports += CountKeyEvent(counter, now, e.message, e.vk, e.injected) ? 'R' : '.';
        if (!e.injected) lastUserEvent = now;
        EXPECT_EQ(counter.lastStroke, lastUserEvent) << "only the user's keys move the stroke time";
    }
    EXPECT_EQ(reports, c.reports);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeysnareCountTest,
    ::testing::Values(
        CountCase{"SinglePress", 1, 0, {Down, Up, Down, Up}, ".R.R"},
        CountCase{"AutoRepeatReportsNothing", 1, 0, {Down, Down, Down, Up, Down, Up}, ".....R"},
        CountCase{"PassedPressIsNotReportedOnlyOnce", 1, 1, {Down, Up, Down, Up}, "...R"},
        CountCase{"HeldKeyUsesUpThePassedPress", 1, 1, {Down, Down, Up, Down, Up}, "....R"},
        CountCase{"OtherKeysDoNotCount",
                  1,
                  0,
                  {OtherDown, OtherUp, Down, OtherDown, OtherUp, Up},
                  ".....R"},
        CountCase{"ReleaseWithoutPress", 1, 0, {Up, Down, Up}, "..R"},
        CountCase{"ReportingOff", 0, 0, {Down, Up, OtherDown, OtherUp}, "...."},
        // Two screened calls 0.4 s apart: two End presses of the program's own.
        CountCase{"InjectedPressesAreNotReported",
                  1,
                  0,
                  {InjectedDown, InjectedUp, InjectedDown, InjectedUp, InjectedOtherDown},
                  "....."},
        CountCase{"InjectedPressesDoNotSplitTheUsersPress",
                  1,
                  0,
                  {InjectedDown, Down, InjectedUp, InjectedDown, InjectedUp, Up},
                  ".....R"},
        // A single press handed on: the program's own press uses up the pass,
        // and the user's next press is reported again.
        CountCase{
            "InjectedPressUsesUpThePass", 1, 1, {InjectedDown, InjectedUp, Down, Up}, "...R"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

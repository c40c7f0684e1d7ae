// The sequence check on its own: recorded messages made by hand, no device.
#include "message_sequence.h"

#include <gtest/gtest.h>

#include "message_names.h"

namespace {

using hw::test::Delivery;
using hw::test::ExpectedMessage;
using hw::test::kAnyOrder;
using hw::test::kOptional;
using hw::test::MatchesSequence;
using hw::test::RecordedMessage;

// Builds a recorded message with no handle, so its window is only the given label; the parameters
// default to zero and the delivery to Either.
RecordedMessage Seen(const char* window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                     Delivery delivery = Delivery::Either) {
    return {nullptr, window, message, wParam, lParam, delivery};
}

// One table row: the text printed when the row fails, the expectation, the recording, and whether
// MatchesSequence must succeed.
struct Case {
    const char* what;
    std::vector<ExpectedMessage> expected;
    std::vector<RecordedMessage> seen;
    bool matches;
};

// Brace entries fill ExpectedMessage in member order (message, window, wParam, lParam), so
// {WM_KEYDOWN, "top", 0x26} checks wParam but leaves lParam free. Designated entries reach the
// delivery, flags and mask. The row where the first fitting entry is the wrong choice needs
// backtracking: WM_APP with no wParam also fits the wParam-1 message, and only giving it the
// wParam-2 message lets both entries match.
const Case kCases[] = {
    {"an exact match",
     {{WM_KEYDOWN, "top", 0x26}, {WM_CHAR, "top", '2'}, {WM_KEYUP, "top", 0x26}},
     {Seen("top", WM_KEYDOWN, 0x26), Seen("top", WM_CHAR, '2'), Seen("top", WM_KEYUP, 0x26)},
     true},
    {"nothing expected, nothing seen", {}, {}, true},
    {"a missing entry", {{WM_CREATE}, {WM_SHOWWINDOW}}, {Seen("top", WM_CREATE)}, false},
    {"an extra entry at the end",
     {{WM_CREATE}},
     {Seen("top", WM_CREATE), Seen("top", WM_SIZE)},
     false},
    {"an extra entry in the middle",
     {{WM_CREATE}, {WM_SHOWWINDOW}},
     {Seen("top", WM_CREATE), Seen("top", WM_SIZE), Seen("top", WM_SHOWWINDOW)},
     false},
    {"the right messages in the wrong order",
     {{WM_DESTROY}, {WM_NCDESTROY}},
     {Seen("top", WM_NCDESTROY), Seen("top", WM_DESTROY)},
     false},
    {"an optional entry missing",
     {{WM_CREATE}, {.message = WM_ACTIVATE, .flags = kOptional}, {WM_SHOWWINDOW}},
     {Seen("top", WM_CREATE), Seen("top", WM_SHOWWINDOW)},
     true},
    {"an optional entry present",
     {{WM_CREATE}, {.message = WM_ACTIVATE, .flags = kOptional}, {WM_SHOWWINDOW}},
     {Seen("top", WM_CREATE), Seen("top", WM_ACTIVATE), Seen("top", WM_SHOWWINDOW)},
     true},
    {"an optional entry twice is once too many",
     {{.message = WM_ACTIVATE, .flags = kOptional}},
     {Seen("top", WM_ACTIVATE), Seen("top", WM_ACTIVATE)},
     false},
    {"an optional entry that matches the next one's message",
     {{.message = WM_TIMER, .wParam = 1, .flags = kOptional}, {.message = WM_TIMER, .wParam = 2}},
     {Seen("top", WM_TIMER, 2)},
     true},
    {"an any-order run in another order",
     {{WM_PAINT},
      {.message = WM_APP, .flags = kAnyOrder},
      {.message = WM_APP + 1, .flags = kAnyOrder},
      {.message = WM_APP + 2, .flags = kAnyOrder},
      {WM_TIMER}},
     {Seen("top", WM_PAINT), Seen("top", WM_APP + 2), Seen("top", WM_APP), Seen("top", WM_APP + 1),
      Seen("top", WM_TIMER)},
     true},
    {"an any-order run does not mix with the entries around it",
     {{WM_PAINT},
      {.message = WM_APP, .flags = kAnyOrder},
      {.message = WM_APP + 1, .flags = kAnyOrder}},
     {Seen("top", WM_APP), Seen("top", WM_PAINT), Seen("top", WM_APP + 1)},
     false},
    {"an any-order run with an entry missing",
     {{.message = WM_APP, .flags = kAnyOrder}, {.message = WM_APP + 1, .flags = kAnyOrder}},
     {Seen("top", WM_APP + 1)},
     false},
    {"an any-order run with an optional entry missing",
     {{.message = WM_APP, .flags = kAnyOrder | kOptional},
      {.message = WM_APP + 1, .flags = kAnyOrder}},
     {Seen("top", WM_APP + 1)},
     true},
    {"an any-order run where the first fitting entry is the wrong choice",
     {{.message = WM_APP, .flags = kAnyOrder},
      {.message = WM_APP, .wParam = 1, .flags = kAnyOrder}},
     {Seen("top", WM_APP, 1), Seen("top", WM_APP, 2)},
     true},
    {"a wrong wParam", {{WM_KEYDOWN, "top", 0x26}}, {Seen("top", WM_KEYDOWN, 0x28)}, false},
    {"no wParam expected: any wParam",
     {{WM_KEYDOWN, "top"}},
     {Seen("top", WM_KEYDOWN, 0x28)},
     true},
    {"a wrong lParam",
     {{WM_LBUTTONDOWN, "top", 0, MAKELONG(5, 10)}},
     {Seen("top", WM_LBUTTONDOWN, 0, MAKELONG(5, 11))},
     false},
    {"lParam compared under its mask",
     {{.message = WM_KEYDOWN, .lParam = 1 << 30, .lParamMask = 1 << 30}},
     {Seen("top", WM_KEYDOWN, 0x26, (1 << 30) | 0x1F0001)},
     true},
    {"lParam under its mask, the bit clear",
     {{.message = WM_KEYDOWN, .lParam = 1 << 30, .lParamMask = 1 << 30}},
     {Seen("top", WM_KEYDOWN, 0x26, 0x1F0001)},
     false},
    {"the wrong window", {{WM_SETFOCUS, "child"}}, {Seen("top", WM_SETFOCUS)}, false},
    {"no window expected: any window", {{WM_SETFOCUS}}, {Seen("top", WM_SETFOCUS)}, true},
    {"sent where sent is expected",
     {{.message = WM_APP, .delivery = Delivery::Sent}},
     {Seen("top", WM_APP, 0, 0, Delivery::Sent)},
     true},
    {"posted where sent is expected",
     {{.message = WM_APP, .delivery = Delivery::Sent}},
     {Seen("top", WM_APP, 0, 0, Delivery::Posted)},
     false},
    {"sent where posted is expected",
     {{.message = WM_APP, .delivery = Delivery::Posted}},
     {Seen("top", WM_APP, 0, 0, Delivery::Sent)},
     false},
    {"unknown delivery where posted is expected",
     {{.message = WM_APP, .delivery = Delivery::Posted}},
     {Seen("top", WM_APP)},
     false},
    {"either takes sent and posted",
     {{WM_APP}, {WM_APP}},
     {Seen("top", WM_APP, 0, 0, Delivery::Sent), Seen("top", WM_APP, 0, 0, Delivery::Posted)},
     true},
};

// Only each row's pass or fail is compared, and the row's text names the one that went wrong.
TEST(MessageSequence, MatchesAsItsFlagsAllow) {
    for (const Case& c : kCases)
        EXPECT_EQ(bool(MatchesSequence(c.seen, c.expected)), c.matches) << c.what;
}

TEST(MessageSequence, FailurePrintsBothSequencesByNameAndMarksTheFirstDifference) {
    // Only the last message's window differs ("top" where "child" is expected), so the first two
    // entries match and the mark falls on seen #2; '5' prints as 0x35, its character code.
    auto result = MatchesSequence(
        {Seen("child", WM_KEYDOWN, 0x35, 1, Delivery::Posted), Seen("child", WM_CHAR, '5'),
         Seen("top", WM_KEYUP, 0x35, 0, Delivery::Sent)},
        {{WM_KEYDOWN, "child", 0x35}, {WM_CHAR, "child", '5'}, {WM_KEYUP, "child", 0x35}});
    // Stops the test if the check succeeds, because the message of a success would mean nothing in
    // the comparison below.
    ASSERT_FALSE(result);
    // Expected entries print only what they check, so they show no lParam. Recorded ones always
    // print both parameters, plus their delivery unless it is Either.
    EXPECT_STREQ(result.message(),
                 "the messages differ from seen #2 on\n"
                 "expected:\n"
                 "    0  child WM_KEYDOWN wParam 0x35\n"
                 "    1  child WM_CHAR wParam 0x35\n"
                 "    2  child WM_KEYUP wParam 0x35\n"
                 "seen:\n"
                 "    0  child WM_KEYDOWN wParam 0x35 lParam 0x1 posted\n"
                 "    1  child WM_CHAR wParam 0x35 lParam 0x0\n"
                 "  > 2  top WM_KEYUP wParam 0x35 lParam 0x0 sent\n");

    // With nothing recorded, the optional timer may be skipped but WM_APP+3 cannot. Furthest stays
    // 0, the size of the empty recording, so the missing-messages form is printed.
    result = MatchesSequence(
        {}, {{.message = WM_TIMER, .delivery = Delivery::Posted, .flags = kOptional | kAnyOrder},
             {WM_APP + 3}});
    ASSERT_FALSE(result);
    // The delivery prints before the flags, and an entry with no window prints "*".
    EXPECT_STREQ(result.message(),
                 "messages are missing after the last one seen\n"
                 "expected:\n"
                 "    0  * WM_TIMER posted optional any-order\n"
                 "    1  * WM_APP+3\n"
                 "seen:\n"
                 "    (nothing)\n");
}

// Covers each branch of MessageName: names from the table, the WM_APP and WM_USER offsets with
// WM_APP itself as +0, and padded hex for numbers in neither range.
TEST(MessageSequence, NamesComeFromOneTable) {
    struct NameCase {
        UINT message;
        const char* name;
    };
    const NameCase cases[] = {
        {WM_CREATE, "WM_CREATE"},   {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_COMMAND, "WM_COMMAND"},
        {WM_HOTKEY, "WM_HOTKEY"},   {WM_APP, "WM_APP+0"},       {WM_APP + 3, "WM_APP+3"},
        {WM_USER + 1, "WM_USER+1"}, {0x0099, "0x0099"},         {0xC123, "0xC123"},
    };
    for (const NameCase& c : cases) EXPECT_EQ(hw::test::MessageName(c.message), c.name);
}

TEST(MessageRecorder, KeepsTheWantedMessagesUnderTheirWindowsLabels) {
    hw::test::MessageRecorder recorder;
    recorder.Ignore({WM_GETTEXT});
    // The handles are made-up values; the recorder only stores, compares and prints them and never
    // passes them to the platform.
    HWND top = reinterpret_cast<HWND>(0x10), other = reinterpret_cast<HWND>(0x20);
    // Recorded before the window has a label; Messages looks labels up at read time, which is why
    // it still comes out as "top".
    recorder.Record(top, WM_CREATE, 0, 0);
    recorder.Label(top, "top");  // after its first message: still named in it
    // Dropped by Ignore, so the expected sequence has no WM_GETTEXT.
    recorder.Record(top, WM_GETTEXT, 16, 0);
    recorder.Record(other, WM_SETFOCUS, 0, 0);
    // The labelled overload stores a null handle, so this record keeps the label "hook" it was
    // given.
    recorder.Record("hook", WM_KEYDOWN, 0x71, 0);
    EXPECT_TRUE(MatchesSequence(recorder.Messages(),
                                {{WM_CREATE, "top"}, {WM_SETFOCUS}, {WM_KEYDOWN, "hook", 0x71}}));
    // The other window got no label, so it is described by its handle in hex.
    EXPECT_EQ(Describe(recorder.Messages()[1]), "0x20 WM_SETFOCUS wParam 0x0 lParam 0x0");
    EXPECT_EQ(recorder.Messages()[0].delivery, Delivery::Either)
        << "a call within the thread, outside the test's loop";

    // Clear keeps the Ignore set and the labels. Only then narrows recording further, so WM_CHAR
    // is dropped and WM_KEYUP alone is kept, as Size confirms.
    recorder.Clear();
    recorder.Only({WM_KEYDOWN, WM_KEYUP});
    recorder.Record(top, WM_CHAR, '1', 0);
    recorder.Record(top, WM_KEYUP, '1', 0);
    EXPECT_TRUE(MatchesSequence(recorder.Messages(), {{WM_KEYUP, "top", '1'}}));
    EXPECT_EQ(recorder.Size(), 1u);

    recorder.Reset();  // a later test's window may have the same handle
    // Reset dropped the Only set, so WM_CHAR is recorded again. It also dropped the label "top",
    // so the record's window stays empty.
    recorder.Record(top, WM_CHAR, '1', 0);
    EXPECT_TRUE(MatchesSequence(recorder.Messages(), {{WM_CHAR}}));
    EXPECT_EQ(recorder.Messages()[0].window, "");
}

}  // namespace

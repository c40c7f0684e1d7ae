/*
 * Checks the launcher's two tables directly, without a window or the registry. It checks that
 * command lines become the right codes (names, numbers, blank and rejected words), and that each
 * code posts the right WM_COMMAND and parameter.
 */
#include "command_code.h"

#include <gtest/gtest.h>

#include <string>

#include "ids.h"

namespace {

TEST(CommandCodeTest, CommandLineGivesItsCode) {
    struct Case {
        const char16_t* line;
        LONG code;
    };
    // For example, u"  800 17" gives 800: leading spaces are skipped and reading stops at the
    // space after the digits.
    const Case cases[] = {
        {u"", -1},
        {u"   ", -1},
        {u"AppRunAfterWakeup", 7777},
        {u"ViruzUdaz", 8888},
        {u"AppRunAtTime", 9999},
        {u"AppRunAtTime later", 9999},        // the first word counts
        {u"AppRunAtTimes", kCodeNotANumber},  // no name, no number
        {u"viruzudaz", kCodeNotANumber},      // names are compared exactly
        {u"1", 1},
        {u"0", 0},
        {u"65536", 65536},
        {u"  800 17", 800},
        {u"12abc", kCodeNotANumber},
        {u"-5", kCodeNotANumber},
        {u"abc", kCodeNotANumber},
        {u"4294967295", -1},  // an unsigned code wraps as the phone's reading does
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE takes narrow text, so each char16_t is narrowed to char; that is exact here
        // because every line is ASCII.
        SCOPED_TRACE(std::string(c.line, c.line + std::u16string(c.line).size()));
        EXPECT_EQ(CommandCodeFromLine(c.line), c.code);
    }
    // A null line is treated like an empty one.
    EXPECT_EQ(CommandCodeFromLine(nullptr), -1);
}

TEST(CommandCodeTest, EveryCodeOfTheTablePostsItsCommand) {
    struct Case {
        LONG code;
        WORD command;
        LPARAM lParam;
    };
    const Case cases[] = {
        {768, IDM_TIME_CHANGED, 0},
        {784, IDM_TIMED_ANNOUNCE, 0},
        {800, IDM_TIMED_ANNOUNCE, 1},
        {7777, IDM_UNATTENDED, 0},
        {8888, IDM_SPEAK_NOW, 0},
        {9999, IDM_TIMED_EVENT, 9999},
        {1, IDM_TIMED_EVENT, 1},
        {0, IDM_TIMED_EVENT, 0},
        // Only the low 16 bits choose the command; the whole code is the parameter.
        {65536, IDM_TIMED_EVENT, 65536},
        {65536 + 768, IDM_TIME_CHANGED, 0},
        {0x30000 + 800, IDM_TIMED_ANNOUNCE, 1},
        {0x12345, IDM_TIMED_EVENT, 0x12345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // For 65536 + 768, the low 16 bits are 768, so the time-changed command is posted, with
        // parameter 0.
        PostedCommand posted = CommandForCode(c.code);
        EXPECT_EQ(posted.command, c.command);
        EXPECT_EQ(posted.lParam, c.lParam);
    }
}

}  // namespace

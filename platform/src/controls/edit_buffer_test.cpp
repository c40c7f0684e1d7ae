/*
 * Drives EditBuffer through its public members only. Table cases set the flags and limit, load
 * text with SetText, place the selection with Select, perform one action, and then check the
 * returned bool, the text and the caret. The other tests chain calls on one buffer, so each
 * expectation depends on the state left by the calls before it.
 */
#include "edit_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::controls {
namespace {

TEST(EditBuffer, TypingReplacesTheSelectionWithinTheRules) {
    struct Case {
        // anchor and caret go straight to Select, so -1 means no selection or the end of the text.
        const char16_t* start;
        int anchor, caret;
        bool digits;
        int limit;
        char16_t typed;
        bool accepted;
        const char16_t* result;
        int caretAfter;
    };
    // For {"1234", 1, 3}, the "23" between indices 1 and 3 becomes "x" and the caret follows it at
    // 2; for {"1234", 0, 4} at limit 4, selecting everything frees the room for "5".
    const Case cases[] = {
        {u"", -1, -1, false, 100, u'a', true, u"a", 1},
        {u"1234", -1, 2, false, 100, u'x', true, u"12x34", 3},
        {u"1234", 1, 3, false, 100, u'x', true, u"1x4", 2},
        {u"12", -1, -1, true, 100, u'a', false, u"12", 2},
        {u"12", -1, -1, true, 100, u'7', true, u"127", 3},
        {u"1234", -1, -1, true, 4, u'5', false, u"1234", 4},
        {u"1234", 0, 4, true, 4, u'5', true, u"5", 1},
        {u"ab", -1, -1, false, 100, u'\n', false, u"ab", 2},
    };
    for (const Case& c : cases) {
        EditBuffer b;
        b.digitsOnly = c.digits;
        b.limit = c.limit;
        // The limit is set before SetText because SetText cuts the text to it.
        b.SetText(c.start);
        b.Select(c.anchor, c.caret);
        EXPECT_EQ(b.Type(c.typed), c.accepted) << "typing into " << b.Text().size();
        EXPECT_EQ(b.Text(), c.result);
        EXPECT_EQ(b.Caret(), c.caretAfter);
    }
}

TEST(EditBuffer, DeletingAndMovingAroundTheCaret) {
    EditBuffer b;
    // SetText leaves the caret at 5, so DeleteBack removes the "o".
    b.SetText(u"hello");
    EXPECT_TRUE(b.DeleteBack());
    EXPECT_EQ(b.Text(), u"hell");
    // The caret goes from 4 to 2, and DeleteForward removes the "l" at index 2.
    b.Move(-2, false);
    EXPECT_TRUE(b.DeleteForward());
    EXPECT_EQ(b.Text(), u"hel");
    EXPECT_FALSE(EditBuffer().DeleteBack());
    b.Select(0, -1);
    b.Move(-1, false);
    EXPECT_EQ(b.Caret(), 0) << "a selection collapses to the side moved to";
    // The anchor stays at 0 while the caret extends to 2, so DeleteBack then removes "he".
    b.Move(2, true);
    EXPECT_EQ(b.SelectionStart(), 0);
    EXPECT_EQ(b.SelectionEnd(), 2);
    EXPECT_TRUE(b.DeleteBack());
    EXPECT_EQ(b.Text(), u"l");
    // Moving nine left from the caret at 1 overshoots, and MoveTo clamps it to 0.
    b.Move(-9, false);
    EXPECT_EQ(b.Caret(), 0);
}

TEST(EditBuffer, PastingKeepsOnlyWhatFitsAndLinesMoveByColumn) {
    EditBuffer b;
    b.digitsOnly = true;
    b.limit = 5;
    // The filter leaves "123456" and the limit of 5 keeps "12345".
    EXPECT_TRUE(b.Replace(u"12-34-56"));
    EXPECT_EQ(b.Text(), u"12345");

    EditBuffer m;
    m.multiline = true;
    // "first line" spans 0..10 with its LF at 10, "ab" spans 11..13 with its LF at 13, and "third
    // line" starts at 14.
    m.SetText(u"first line\nab\nthird line");
    m.Select(-1, 4);
    m.MoveLine(1, false);
    EXPECT_EQ(m.Caret(), 13) << "column 4 does not exist on \"ab\": its end";
    // From 13 the column is 2, so the next line gives 14 + 2 = 16.
    m.MoveLine(1, false);
    EXPECT_EQ(m.Caret(), 16);
    // Five lines up stops after two at the first line, keeping column 2.
    m.MoveLine(-5, false);
    EXPECT_EQ(m.Caret(), 2);
    // End stops at 10, before the LF.
    m.End(false);
    EXPECT_EQ(m.Caret(), 10);
}

// A line break typed in a multi-line field is CR LF, and the caret treats
// it as one character: it never stops between the two, and one Back or Delete
// takes both.
TEST(EditBuffer, ALineBreakIsCarriageReturnAndLineFeedAndOneStep) {
    struct Case {
        const char16_t* text;
        int caret;
        const char* action;
        const char16_t* textAfter;
        int caretAfter;
    };
    // In "ab\r\ncd", down from column 1 lands at 4 + 1 = 5, and up from 6 keeps column 2 on the
    // first line.
    const Case cases[] = {
        {u"ab", 1, "newline", u"a\r\nb", 3},
        {u"a\r\nb", 3, "left", u"a\r\nb", 1},
        {u"a\r\nb", 1, "right", u"a\r\nb", 3},
        {u"a\r\nb", 3, "back", u"ab", 1},
        {u"a\r\nb", 1, "delete", u"ab", 1},
        {u"a\nb", 2, "back", u"ab", 1},  // a lone line feed stays one character
        {u"a\r\nb", 0, "end", u"a\r\nb", 1},
        {u"ab\r\ncd", 1, "down", u"ab\r\ncd", 5},
        {u"ab\r\ncd", 6, "up", u"ab\r\ncd", 2},
    };
    for (const Case& c : cases) {
        EditBuffer b;
        b.multiline = true;
        b.SetText(c.text);
        b.Select(-1, c.caret);
        std::string action = c.action;
        // Moves return nothing, so done stays true for them.
        bool done = true;
        if (action == "newline") done = b.NewLine();
        if (action == "left") b.Move(-1, false);
        if (action == "right") b.Move(1, false);
        if (action == "back") done = b.DeleteBack();
        if (action == "delete") done = b.DeleteForward();
        if (action == "end") b.End(false);
        if (action == "down") b.MoveLine(1, false);
        if (action == "up") b.MoveLine(-1, false);
        EXPECT_TRUE(done) << action << " at " << c.caret;
        EXPECT_EQ(b.Text(), c.textAfter) << action << " at " << c.caret;
        EXPECT_EQ(b.Caret(), c.caretAfter) << action << " at " << c.caret;
    }
}

TEST(EditBuffer, ALineBreakNeedsRoomForBothCharactersAndSeveralLines) {
    EditBuffer single;
    single.SetText(u"ab");
    EXPECT_FALSE(single.NewLine());
    EXPECT_EQ(single.Text(), u"ab");

    EditBuffer full;
    full.multiline = true;
    full.limit = 3;
    full.SetText(u"ab");
    // Limit 3 with "ab" leaves room for only one unit, and a CR LF needs two.
    EXPECT_FALSE(full.NewLine()) << "half a line break is never typed";
    EXPECT_EQ(full.Text(), u"ab");
    full.Select(0, 2);
    EXPECT_TRUE(full.NewLine()) << "over a selection there is room";
    EXPECT_EQ(full.Text(), u"\r\n");

    EditBuffer numbers;
    numbers.multiline = true;
    numbers.digitsOnly = true;
    numbers.SetText(u"12");
    // The caret ends after the CR LF at 4, so "3" is appended after it.
    EXPECT_TRUE(numbers.NewLine()) << "numbers go one to a line";
    EXPECT_FALSE(numbers.Type(u'a'));
    EXPECT_TRUE(numbers.Type(u'3'));
    EXPECT_EQ(numbers.Text(), u"12\r\n3");
}

}  // namespace
}  // namespace platform::controls

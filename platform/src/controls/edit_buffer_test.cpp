#include "edit_buffer.h"

#include <gtest/gtest.h>

namespace platform::controls {
namespace {

TEST(EditBuffer, TypingReplacesTheSelectionWithinTheRules) {
    struct Case {
        const char16_t* start;
        int anchor, caret;
        bool digits;
        int limit;
        char16_t typed;
        bool accepted;
        const char16_t* result;
        int caretAfter;
    };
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
        b.SetText(c.start);
        b.Select(c.anchor, c.caret);
        EXPECT_EQ(b.Type(c.typed), c.accepted) << "typing into " << b.Text().size();
        EXPECT_EQ(b.Text(), c.result);
        EXPECT_EQ(b.Caret(), c.caretAfter);
    }
}

TEST(EditBuffer, DeletingAndMovingAroundTheCaret) {
    EditBuffer b;
    b.SetText(u"hello");
    EXPECT_TRUE(b.DeleteBack());
    EXPECT_EQ(b.Text(), u"hell");
    b.Move(-2, false);
    EXPECT_TRUE(b.DeleteForward());
    EXPECT_EQ(b.Text(), u"hel");
    EXPECT_FALSE(EditBuffer().DeleteBack());
    b.Select(0, -1);
    b.Move(-1, false);
    EXPECT_EQ(b.Caret(), 0) << "a selection collapses to the side moved to";
    b.Move(2, true);
    EXPECT_EQ(b.SelectionStart(), 0);
    EXPECT_EQ(b.SelectionEnd(), 2);
    EXPECT_TRUE(b.DeleteBack());
    EXPECT_EQ(b.Text(), u"l");
    b.Move(-9, false);
    EXPECT_EQ(b.Caret(), 0);
}

TEST(EditBuffer, PastingKeepsOnlyWhatFitsAndLinesMoveByColumn) {
    EditBuffer b;
    b.digitsOnly = true;
    b.limit = 5;
    EXPECT_TRUE(b.Replace(u"12-34-56"));
    EXPECT_EQ(b.Text(), u"12345");

    EditBuffer m;
    m.multiline = true;
    m.SetText(u"first line\nab\nthird line");
    m.Select(-1, 4);
    m.MoveLine(1, false);
    EXPECT_EQ(m.Caret(), 13) << "column 4 does not exist on \"ab\": its end";
    m.MoveLine(1, false);
    EXPECT_EQ(m.Caret(), 16);
    m.MoveLine(-5, false);
    EXPECT_EQ(m.Caret(), 2);
    m.End(false);
    EXPECT_EQ(m.Caret(), 10);
}

}  // namespace
}  // namespace platform::controls

// The tags of an appointment's subject, as a table of subjects.
#include "calendar_tags.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TagCase {
    std::u16string subject;
    LONG kind;
    LONG secondKind;
};

TEST(ParseTagsTest, FindsTheKindAndTheKindAfterTheWindow) {
    const TagCase cases[] = {
        {u"Lunch #s#", 4, 3},
        {u"#p# battery saver", 0, TaskKindEmpty},
        {u"Sleep #f#", 1, TaskKindEmpty},
        // Flight mode rules out the silent tag, whichever stands first.
        {u"#s# and #f#", 1, TaskKindEmpty},
        {u"#f# and #s#", 1, TaskKindEmpty},
        // Of two ring tags the one standing first is the kind.
        {u"Meeting #m# then #s#", 5, 4},
        {u"Meeting #s# then #m#", 4, 5},
        {u"#cf#0123456#", 2, TaskKindEmpty},
        {u"Gym #cf#+49 170 1234# #s#", 2, TaskKindEmpty},
        {u"Call screening xp 0301234 0407788", 14, 3},
        {u"#o#\\My Documents\\day.set# #w#", 11, 13},
        {u"#r#", 8, 3},
        {u"#n# #l# #a#", 3, 6},
        {u"#b#", 12, 3},
        // Tags are case-sensitive.
        {u"Lunch #S#", TaskKindEmpty, TaskKindEmpty},
        {u"Lunch XP", TaskKindEmpty, TaskKindEmpty},
        {u"Lunch", TaskKindEmpty, TaskKindEmpty},
        {u"", TaskKindEmpty, TaskKindEmpty},
        // Only the first two tags in table order count ("#s#" and "#a#"; "#b#"
        // is not looked for), and of those the one standing first decides.
        {u"#b# #a# #s#", 7, 4},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(std::string(c.subject.begin(), c.subject.end()));
        LONG second = -1;
        EXPECT_EQ(ParseTags(c.subject.c_str(), &second), c.kind);
        EXPECT_EQ(second, c.secondKind);
    }
}

TEST(ParseTagsTest, ANullSubjectHasNoTag) {
    LONG second = -1;
    EXPECT_EQ(ParseTags(nullptr, &second), TaskKindEmpty);
    EXPECT_EQ(second, TaskKindEmpty);
    EXPECT_EQ(ParseTags(u"#s#", nullptr), 4);
}

}  // namespace

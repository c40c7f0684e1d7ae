// The values calendar subjects carry after their tags: the forwarding number
// after "#cf#" and the file after "#o#", each closed by the next "#".
#include <gtest/gtest.h>

#include <string>

#include "task_execution.h"

namespace {

struct Case {
    const char16_t* subject;
    bool ok;
    const char16_t* value;
};

std::string Narrow(const char16_t* s) {
    std::string out;
    for (; s && *s; ++s) out += char(*s);
    return out;
}

TEST(CalendarValues, TheNumberAfterTheForwardingTag) {
    const Case cases[] = {
        {u"Meeting #cf#5551234#", true, u"5551234"},
        {u"#cf#+49 171 555#rest", true, u"+49 171 555"},
        {u"Meeting", true, u""},                               // no tag: no number
        {u"Meeting #cf#", true, u""},                          // nothing after it
        {u"Meeting #cf#5551234", false, u""},                  // not closed
        {u"Meeting #cf##", false, u""},                        // closed at once
        {u"#cf#123456789012345678901234567890#", false, u""},  // 30 characters do not fit
        {u"#cf#12345678901234567890123456789#", true, u"12345678901234567890123456789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.subject));
        WCHAR number[30] = u"x";
        EXPECT_EQ(CalendarForwardNumber(c.subject, number), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::u16string(number), c.value);
        }
    }
}

TEST(CalendarValues, TheFileAfterTheOpenTag) {
    const Case cases[] = {
        {u"Work #o#Work.set#", true, u"Work.set"},
        {u"#o#notes.txt# and more", true, u"notes.txt"},
        {u"No tag", true, u""},
        {u"Short #o#", true, u""},    // fewer than four characters from the tag
        {u"Short #o#x", false, u""},  // one character, not closed
        {u"#o##", false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.subject));
        WCHAR name[MAX_PATH] = u"x";
        EXPECT_EQ(CalendarFileName(c.subject, name), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::u16string(name), c.value);
        }
    }
    std::u16string longName = u"#o#" + std::u16string(MAX_PATH, u'a') + u"#";
    WCHAR name[MAX_PATH];
    EXPECT_FALSE(CalendarFileName(longName.c_str(), name)) << "a name that does not fit";
}

}  // namespace

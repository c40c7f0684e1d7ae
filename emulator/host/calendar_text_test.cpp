// The text of a calendar's components as it was written, and that text less
// the lines libical's parser dropped.
#include "calendar_text.h"

#include <gtest/gtest.h>

namespace hw::host {
namespace {

// Flattens a SliceComponents result into "kind(uid) " pairs so that each case is one string
// comparison; a nullopt prints as "not one calendar", and an empty list as the empty string, as
// for a calendar with no components.
std::string Kinds(const std::optional<std::vector<ComponentText>>& parts) {
    if (!parts) return "not one calendar";
    std::string text;
    for (const ComponentText& p : *parts) text += p.kind + "(" + p.uid + ") ";
    return text;
}

// The first case expects only the components directly under VCALENDAR: STANDARD and VALARM stay
// inside their parents, the alarm's UID does not replace "a", the VTIMEZONE has no UID and prints
// "()", and lowercase lines whose quoted parameter holds a colon still give VEVENT(b). The failing
// cases are a mismatched END, a missing END:VCALENDAR, a line before BEGIN:VCALENDAR, a top-level
// VTODO and empty text.
TEST(CalendarTextTest, SlicesTheComponentsDirectlyInsideTheCalendar) {
    struct Case {
        std::string text;
        std::string kinds;
    } cases[] = {
        {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:X\r\nBEGIN:STANDARD\r\n"
         "END:STANDARD\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:a\r\nBEGIN:VALARM\r\nUID:alarm\r\n"
         "END:VALARM\r\nEND:VEVENT\r\nbegin:vevent\r\nuid;x-p=\"q:r\":b\r\nend:vevent\r\n"
         "END:VCALENDAR\r\n",
         "VTIMEZONE() VEVENT(a) VEVENT(b) "},
        // Bare line ends, blank lines before it, a folded UID, text after it.
        {"\n\nBEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:lo\n ng\nEND:VEVENT\nEND:VCALENDAR\nrest",
         "VEVENT(long) "},
        {"BEGIN:VCALENDAR\r\nEND:VCALENDAR", ""},
        {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nEND:VTODO\r\nEND:VCALENDAR\r\n", "not one calendar"},
        {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nEND:VEVENT\r\n", "not one calendar"},
        {"VERSION:2.0\r\nBEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", "not one calendar"},
        {"BEGIN:VTODO\r\nEND:VTODO\r\n", "not one calendar"},
        {"", "not one calendar"},
    };
    // Streaming the input after a failure shows which case broke.
    for (const Case& c : cases) EXPECT_EQ(Kinds(SliceComponents(c.text)), c.kinds) << c.text;
}

TEST(CalendarTextTest, AComponentsTextRunsFromItsBeginToItsEndLine) {
    std::string text =
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\n SUMMARY:x\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\nUID:b\nEND:VEVENT\nEND:VCALENDAR\r\n";
    auto parts = SliceComponents(text);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 2u);
    // Each slice keeps the line ends it was written with and includes its END line's ending; the
    // space-led continuation line stays as it was.
    EXPECT_EQ((*parts)[0].text, "BEGIN:VEVENT\r\nUID:a\r\n SUMMARY:x\r\nEND:VEVENT\r\n");
    EXPECT_EQ((*parts)[1].text, "BEGIN:VEVENT\nUID:b\nEND:VEVENT\n");
}

TEST(CalendarTextTest, TheLinesTheParserDroppedAreLeftOutWhenItsNotesAccountForThem) {
    const std::string kEmptyLocation = "No value for LOCATION property. Removing entire property:";
    // An X-LIC-ERROR line already in the text, folded onto a second line and with an escaped
    // comma; the fourth case's first note is its message unfolded and unescaped.
    const std::string kCarried =
        "X-LIC-ERROR;X-LIC-ERRORTYPE=VALUE-PARSE-ERROR:No value for URL prop\\,erty. Removing\r\n"
        "  entire property:\r\n";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> notes;
        // The expected result: the text with the accounted-for lines removed and every line ended
        // by CRLF, or nullopt when the notes and the lines in the text do not pair up, as in the
        // last four cases.
        std::optional<std::string> written;
    } cases[] = {
        {"no notes: the text as it is",
         "BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:long\r\n  folded\r\nEND:VEVENT\r\n",
         {},
         "BEGIN:VEVENT\r\nUID:a\r\nSUMMARY:long\r\n  folded\r\nEND:VEVENT\r\n"},
        {"no notes, bare line ends",
         "BEGIN:VEVENT\nUID:a\nEND:VEVENT",
         {},
         "BEGIN:VEVENT\r\nUID:a\r\nEND:VEVENT\r\n"},
        {"empty values, an extension's named X, an alarm's too",
         "BEGIN:VEVENT\r\nUID:a\r\nLOCATION:\r\nlocation;language=en:\r\nX-WHERE:\r\n"
         "BEGIN:VALARM\r\nDESCRIPTION:\r\nEND:VALARM\r\nEND:VEVENT\r\n",
         {kEmptyLocation, kEmptyLocation, "No value for X property. Removing entire property:",
          "No value for DESCRIPTION property. Removing entire property:"},
         "BEGIN:VEVENT\r\nUID:a\r\nBEGIN:VALARM\r\nEND:VALARM\r\nEND:VEVENT\r\n"},
        {"a note the text carries, folded and escaped",
         "BEGIN:VEVENT\r\nUID:a\r\n" + kCarried + "LOCATION:\r\nEND:VEVENT\r\n",
         {"No value for URL prop,erty. Removing entire property:", kEmptyLocation},
         "BEGIN:VEVENT\r\nUID:a\r\nEND:VEVENT\r\n"},
        {"an empty value the parser kept",
         "BEGIN:VEVENT\r\nUID:a\r\nLOCATION:\r\nEND:VEVENT\r\n",
         {"No value for SUMMARY property. Removing entire property:"},
         std::nullopt},
        {"a note about a line that is not empty",
         "BEGIN:VEVENT\r\nUID:a\r\nDTEND:garbage\r\nEND:VEVENT\r\n",
         {"Can't parse as DATE-TIME value in DTEND property. Removing entire property:"},
         std::nullopt},
        {"an empty line without its note",
         "BEGIN:VEVENT\r\nUID:a\r\nLOCATION:\r\nEND:VEVENT\r\n",
         {"x"},
         std::nullopt},
        {"a carried note that was not read",
         "BEGIN:VEVENT\r\nUID:a\r\n" + kCarried + "END:VEVENT\r\n",
         {},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The SCOPED_TRACE above names the failing case, since the expected values alone look
        // alike.
        EXPECT_EQ(WithoutDroppedLines(c.text, c.notes), c.written);
    }
}

}  // namespace
}  // namespace hw::host

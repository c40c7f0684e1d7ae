// What an announcement plays for each option word and time, and how a rule's
// sequence turns into sound files, recorded through the announcement's actions.
#include "announce.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Paths are only compared as text, so this folder need not exist; Sound() and kBell spell out the
// names built from it.
const std::u16string kBase = u"\\Program Files\\Hushwarden";
const std::u16string kPrelude = u"\\Windows\\Default.wav";

// A rule list built from "sequence", "condition" line pairs.
class Rules {
public:
    explicit Rules(const std::vector<std::u16string>& lines) {
        RuleListBuilder builder;
        BeginRules(&builder);
        for (const auto& line : lines) AddRuleLine(&builder, line.c_str());
        first_ = EndRules(&builder);
    }
    ~Rules() { FreeRules(first_); }
    // Copying is deleted because each copy's destructor would free the same list.
    Rules(const Rules&) = delete;
    Rules& operator=(const Rules&) = delete;
    const Rule* First() const { return first_; }

private:
    Rule* first_;
};

// Records what the announcement does, in order: "play PATH", "sleep MS", "done".
struct Recorder {
    std::vector<std::string> events;

    // Casts each character to char, which is enough for the ASCII paths these tests use.
    static std::string Narrow(const WCHAR* s) {
        std::string out;
        for (; *s; ++s) out += char(*s);
        return out;
    }
    ReportActions Actions() {
        // The Recorder is the context, so it must outlive the actions. The lambdas capture
        // nothing, so they convert to the plain function pointers ReportActions holds.
        return ReportActions{
            this,
            [](void* self, const WCHAR* path) {
                static_cast<Recorder*>(self)->events.push_back("play " + Narrow(path));
            },
            [](void* self, DWORD ms) {
                static_cast<Recorder*>(self)->events.push_back("sleep " + std::to_string(ms));
            },
            [](void* self) { static_cast<Recorder*>(self)->events.push_back("done"); }};
    }
};

std::string Sound(const std::string& name) {
    return "play \\Program Files\\Hushwarden\\Sound\\" + name;
}
const std::string kBell = "play \\Program Files\\Hushwarden\\Alarms\\bell.wav";
const std::string kPreludePlay = "play \\Windows\\Default.wav";

// The two rules of the documented example.
const std::vector<std::u16string> kExample = {u"H,#oclock.wav", u"M = 0", u"H,( M ),#minutes.wav",
                                              u"#"};

struct ReportCase {
    const char* name;
    DWORD options;
    int hour;
    int minute;
    std::vector<std::string> events;
};

class TimeReportTable : public ::testing::TestWithParam<ReportCase> {};

// Each case runs the example rules with a real path buffer, so every run is complete and must
// return 1.
TEST_P(TimeReportTable, PlaysInOrder) {
    const ReportCase& c = GetParam();
    Rules rules(kExample);
    ReportSettings settings{kBase.c_str(), kPrelude.c_str(), rules.First()};
    Recorder recorder;
    ReportActions actions = recorder.Actions();
    WCHAR path[kReportPathChars];
    EXPECT_EQ(RunTimeReport(&settings, c.options, c.hour, c.minute, path, &actions), 1u);
    EXPECT_EQ(recorder.events, c.events);
}

// Options are bit sums: 9 is twelve-hour plus hourly, 11 adds speech, 10 is spoken on the 24-hour
// clock, 2 and 3 are immediate, and 4 and 15 hold the silent bit. At 15:00 option 9 turns the hour
// into 3, so three bells follow the prelude. At 0:00 option 8 rings no bell but 9 rings twelve.
// Option 3 at 0:00 says 12 and picks the M = 0 rule. Cases without bit 8 never record "done".
INSTANTIATE_TEST_SUITE_P(
    Table, TimeReportTable,
    ::testing::Values(
        ReportCase{"BellModeAtThree", 9, 15, 0, {kPreludePlay, kBell, kBell, kBell, "done"}},
        ReportCase{"SpokenOnTheHourTwelveHour",
                   11,
                   15,
                   0,
                   {kPreludePlay, Sound("3.wav"), Sound("oclock.wav"), "done"}},
        ReportCase{"SpokenOnTheHour24Hour",
                   10,
                   15,
                   0,
                   {kPreludePlay, Sound("15.wav"), Sound("oclock.wav"), "done"}},
        ReportCase{"HourlyOffTheHourHasNoPrelude",
                   8,
                   15,
                   20,
                   {Sound("15.wav"), Sound("20.wav"), Sound("minutes.wav"), "done"}},
        ReportCase{"HourlyOffTheHourSpeaksEvenWithoutBit2",
                   9,
                   15,
                   20,
                   {Sound("3.wav"), Sound("20.wav"), Sound("minutes.wav"), "done"}},
        ReportCase{"NowAtMidnightFivePostsNothing",
                   2,
                   0,
                   5,
                   {Sound("0.wav"), Sound("5.wav"), Sound("minutes.wav")}},
        ReportCase{
            "NowTwelveHourAtMidnightIsTwelve", 3, 0, 0, {Sound("12.wav"), Sound("oclock.wav")}},
        ReportCase{"NowTwelveHourAfternoon",
                   3,
                   13,
                   5,
                   {Sound("1.wav"), Sound("5.wav"), Sound("minutes.wav")}},
        ReportCase{"SilentWaitsThenReports", 4, 15, 0, {"sleep 15000", "done"}},
        ReportCase{"SilentWinsOverEveryOtherBit", 15, 15, 0, {"sleep 15000", "done"}},
        ReportCase{"BellAtMidnightRingsNothing", 8, 0, 0, {kPreludePlay, "done"}},
        ReportCase{"BellAtMidnightTwelveHourRingsTwelve",
                   9,
                   0,
                   0,
                   {kPreludePlay, kBell, kBell, kBell, kBell, kBell, kBell, kBell, kBell, kBell,
                    kBell, kBell, kBell, "done"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty preludePath is skipped; at 2:00 on the 24-hour clock two bells ring.
TEST(TimeReport, WithoutPreludeTheBellStillRings) {
    Rules rules(kExample);
    ReportSettings settings{kBase.c_str(), u"", rules.First()};
    Recorder recorder;
    ReportActions actions = recorder.Actions();
    WCHAR path[kReportPathChars];
    RunTimeReport(&settings, 8, 2, 0, path, &actions);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{kBell, kBell, "done"}));
}

// With no rules, SpeakTime plays nothing. The first run (10, 15:00) gives only the prelude and
// done, and the second (9, 1:00) adds one bell. The third (2, 7:30) is immediate, so it records
// nothing.
TEST(TimeReport, WithoutRulesOnlyPreludeBellAndEndWork) {
    ReportSettings settings{kBase.c_str(), kPrelude.c_str(), nullptr};
    Recorder recorder;
    ReportActions actions = recorder.Actions();
    WCHAR path[kReportPathChars];
    RunTimeReport(&settings, 10, 15, 0, path, &actions);
    RunTimeReport(&settings, 9, 1, 0, path, &actions);
    RunTimeReport(&settings, 2, 7, 30, path, &actions);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{kPreludePlay, "done", kPreludePlay, kBell, "done"}));
}

// Options 8 and 11 return 0 after waiting and posting the end, and 2 returns 0 with no events.
// Option 4 returns 1 because the silent check comes before the buffer check.
TEST(TimeReport, AMissingPathBufferStillEndsAnHourlyAnnouncement) {
    Rules rules(kExample);
    ReportSettings settings{kBase.c_str(), kPrelude.c_str(), rules.First()};
    struct {
        DWORD options;
        DWORD code;
        std::vector<std::string> events;
    } cases[] = {{8, 0, {"sleep 15000", "done"}},
                 {11, 0, {"sleep 15000", "done"}},
                 {2, 0, {}},
                 {4, 1, {"sleep 15000", "done"}}};
    for (auto& c : cases) {
        Recorder recorder;
        ReportActions actions = recorder.Actions();
        EXPECT_EQ(RunTimeReport(&settings, c.options, 15, 0, nullptr, &actions), c.code)
            << c.options;
        EXPECT_EQ(recorder.events, c.events) << c.options;
    }
}

struct SequenceCase {
    const char* name;
    std::u16string sequence;
    int hour;
    int minute;
    bool twelveHour;
    std::vector<std::string> plays;
};

class SequenceTable : public ::testing::TestWithParam<SequenceCase> {};

// SpeakTime is called directly, so the hour is not reduced first: 12 stays 12, and only
// expressions that end on H are reduced.
TEST_P(SequenceTable, Plays) {
    const SequenceCase& c = GetParam();
    Rules rules({c.sequence, u"#"});
    ReportSettings settings{kBase.c_str(), kPrelude.c_str(), rules.First()};
    Recorder recorder;
    ReportActions actions = recorder.Actions();
    WCHAR path[kReportPathChars];
    EXPECT_TRUE(SpeakTime(&settings, c.hour, c.minute, c.twelveHour, path, &actions));
    EXPECT_EQ(recorder.events, c.plays);
}

// At 12:07 twelve-hour, "( H + 1 )" is 13 and becomes 1. "( H + M )" ends on M and stays 19, while
// "( M + H )" ends on H, so 19 becomes 7. "( H - 13 )" is -1 brought to 11, and "( 5 )" names no
// H, so it stays 5. On the 24-hour clock -1 plays as "-1.wav". At 9:45, "( M / 0 )" keeps 45 and
// "( H * 100 + M )" gives 945. "xhalf.wav" loses its x, and "##.wav" keeps its second #.
INSTANTIATE_TEST_SUITE_P(
    Table, SequenceTable,
    ::testing::Values(
        // At 12:xx on the twelve-hour clock H is 12, but an expression of H is
        // reduced again: ( H ) plays 0.wav.
        SequenceCase{
            "TwelveHourExpressionOfH", u"H,( H )", 12, 7, true, {Sound("12.wav"), Sound("0.wav")}},
        SequenceCase{
            "TwelveHourReductionOnlyWhenHIsLast",
            u"( H + 1 ),( H + M ),( M + H ),( H - 13 ),( 5 )",
            12,
            7,
            true,
            {Sound("1.wav"), Sound("19.wav"), Sound("7.wav"), Sound("11.wav"), Sound("5.wav")}},
        SequenceCase{"NoReductionOn24HourClock",
                     u"( H ),( H + 1 ),( H - 13 )",
                     12,
                     7,
                     false,
                     {Sound("12.wav"), Sound("13.wav"), Sound("-1.wav")}},
        SequenceCase{"ComputedNumbers",
                     u"( 60 - M ),( M / 0 ),( H * 100 + M )",
                     9,
                     45,
                     false,
                     {Sound("15.wav"), Sound("45.wav"), Sound("945.wav")}},
        SequenceCase{
            "EmptyItemsAreSkipped", u",,H,,M,", 9, 5, false, {Sound("9.wav"), Sound("5.wav")}},
        SequenceCase{"AnyOtherFirstCharacterIsAMarker",
                     u"#its.wav,!past.wav,xhalf.wav,##.wav",
                     9,
                     5,
                     false,
                     {Sound("its.wav"), Sound("past.wav"), Sound("half.wav"), Sound("#.wav")}},
        // No trimming: a space is a marker too, and the rest is a name.
        SequenceCase{"ItemsAreNotTrimmed",
                     u"H, M, ( M )",
                     9,
                     5,
                     false,
                     {Sound("9.wav"), Sound("M"), Sound("( M )")}},
        // Only the first character of H and M items counts.
        SequenceCase{"HourAndMinuteItemsIgnoreTheRest",
                     u"Hello,Minutes",
                     9,
                     5,
                     false,
                     {Sound("9.wav"), Sound("5.wav")}},
        SequenceCase{"BareMarkerNamesTheFolder", u"#", 9, 5, false, {Sound("")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rules are tried in order: at 1:10 the first holds, and at 2:10 H = 1 fails but M < 30 holds. At
// 6:40 only H > 5 holds. At 3:40 none holds, so SpeakTime returns FALSE and plays nothing.
TEST(SpeakTime, TheFirstRuleThatHoldsWinsAndNoneSpeaksNothing) {
    Rules rules({u"#a.wav", u"H = 1", u"#b.wav", u"M < 30", u"#c.wav", u"H > 5"});
    ReportSettings settings{kBase.c_str(), kPrelude.c_str(), rules.First()};
    WCHAR path[kReportPathChars];
    struct {
        int hour, minute;
        std::vector<std::string> plays;
    } cases[] = {{1, 10, {Sound("a.wav")}},
                 {2, 10, {Sound("b.wav")}},
                 {6, 40, {Sound("c.wav")}},
                 {3, 40, {}}};
    for (auto& c : cases) {
        Recorder recorder;
        ReportActions actions = recorder.Actions();
        EXPECT_EQ(bool(SpeakTime(&settings, c.hour, c.minute, FALSE, path, &actions)),
                  !c.plays.empty());
        EXPECT_EQ(recorder.events, c.plays) << c.hour << ":" << c.minute;
    }
}

// The 241-character base plus the 7 characters of "\Sound\" make a 248-character prefix. "9.wav"
// brings it to 253, within the 259 usable characters. "a-long-word-sound.wav" (21) would make 269,
// so it is skipped, while the M item after it still plays.
TEST(SpeakTime, ANameThatDoesNotFitThePathBufferIsSkipped) {
    std::u16string base = u"\\" + std::u16string(240, u'x');  // 241 characters
    Rules rules({u"H,#a-long-word-sound.wav,M", u"#"});
    ReportSettings settings{base.c_str(), kPrelude.c_str(), rules.First()};
    Recorder recorder;
    ReportActions actions = recorder.Actions();
    WCHAR path[kReportPathChars];
    SpeakTime(&settings, 9, 5, FALSE, path, &actions);
    // "\Sound\9.wav" fits into 259 characters, "\Sound\a-long-word-sound.wav" does not.
    ASSERT_EQ(recorder.events.size(), 2u);
    // 5 for "play ", 241 for the base and 12 for "\Sound\9.wav".
    EXPECT_EQ(recorder.events[0].size(), 5 + 241 + 12u);
    EXPECT_TRUE(recorder.events[1].ends_with("\\Sound\\5.wav"));
}

}  // namespace

/*
 * Turns the option word and the local time into an ordered series of ReportActions calls.
 * RunTimeReport chooses between a silent wait, the hourly prelude with bells, and speech.
 * SpeakTime takes the first rule whose condition holds and splits its sequence at commas, and
 * PlayItem sends each item to PlayNumber or PlayNamed. Every file name is built in the one
 * caller-supplied path buffer, which is rewritten for each sound.
 */
#include "announce.h"

#include "condition.h"

namespace {

void PlayNumber(const ReportSettings* settings, int number, WCHAR* path,
                const ReportActions* actions) {
    // _snwprintf returns a negative count when the name does not fit in kReportPathChars; the
    // sound is then skipped rather than played under a cut-off name.
    if (_snwprintf(path, kReportPathChars, u"%s\\Sound\\%d.wav", settings->baseFolder, number) < 0)
        return;
    actions->play(actions->context, path);
}

// A named sound: the item without its marker character, below the Sound folder.
void PlayNamed(const ReportSettings* settings, const WCHAR* name, int length, WCHAR* path,
               const ReportActions* actions) {
    int prefix = _snwprintf(path, kReportPathChars, u"%s\\Sound\\", settings->baseFolder);
    // The name ends at a comma, not at a terminator, so it is copied by hand. The >= keeps one
    // slot for the terminator: a 248-character prefix takes a 5-character name (253) but skips a
    // 21-character one (269).
    if (prefix < 0 || prefix + length >= kReportPathChars) return;
    for (int i = 0; i < length; ++i) path[prefix + i] = name[i];
    path[prefix + length] = 0;
    actions->play(actions->context, path);
}

void PlayItem(const ReportSettings* settings, const WCHAR* item, int length, int hour, int minute,
              BOOL twelveHour, WCHAR* path, const ReportActions* actions) {
    // Only the first character decides, so "Hello" plays the hour and " M" is the named sound "M".
    switch (item[0]) {
        case u'(': {
            // The cursor ends with this item, so an expression without ")" stops at the comma
            // instead of reading the next item.
            TokenCursor cursor = MakeCursor(item, length);
            Token open;
            NextToken(&cursor, &open);  // the "(" itself
            ExpressionValue v = EvaluateExpression(&cursor, hour, minute);
            // At hour 12, "( H - 13 )" gives -1 and is reduced to 11, while "( H + M )" ends on M
            // and plays 19 unreduced.
            int number = v.value;
            // An hour computed on the twelve-hour clock is reduced again; a
            // negative remainder is brought into 0..11 so that it names a sound.
            if (twelveHour && v.hourLast) number = (number % 12 + 12) % 12;
            PlayNumber(settings, number, path, actions);
            break;
        }
        case u'H':
            PlayNumber(settings, hour, path, actions);
            break;
        case u'M':
            PlayNumber(settings, minute, path, actions);
            break;
        default:
            // Drops the marker character: "#its.wav" plays its.wav, and a bare "#" leaves an empty
            // name, which is the Sound folder itself.
            PlayNamed(settings, item + 1, length - 1, path, actions);
            break;
    }
}

void PlayBells(const ReportSettings* settings, int count, WCHAR* path,
               const ReportActions* actions) {
    if (_snwprintf(path, kReportPathChars, u"%s\\Alarms\\bell.wav", settings->baseFolder) < 0)
        return;
    // One bell per hour, so hour 0 on the 24-hour clock rings none.
    for (int i = 0; i < count; ++i) actions->play(actions->context, path);
}

}  // namespace

const Rule* ChooseRule(const Rule* rules, int hour, int minute) {
    // The first match in list order wins; a null list gives null.
    for (const Rule* rule = rules; rule; rule = rule->next)
        if (EvaluateCondition(rule->condition, hour, minute)) return rule;
    return nullptr;
}

BOOL SpeakTime(const ReportSettings* settings, int hour, int minute, BOOL twelveHour, WCHAR* path,
               const ReportActions* actions) {
    const Rule* rule = ChooseRule(settings->rules, hour, minute);
    if (!rule) return FALSE;
    const WCHAR* item = rule->sequence;
    while (*item) {
        const WCHAR* end = item;
        while (*end && *end != u',') ++end;
        if (end > item)
            PlayItem(settings, item, int(end - item), hour, minute, twelveHour, path, actions);
        // item steps past a comma only when there is one; on the terminator the loop ends.
        item = *end ? end + 1 : end;
    }
    // TRUE once a rule matched, even if nothing was played.
    return TRUE;
}

DWORD RunTimeReport(const ReportSettings* settings, DWORD options, int hour, int minute,
                    WCHAR* path, const ReportActions* actions) {
    // This is checked before the buffer, so a silent run returns 1 even with a null path.
    if (options & kReportSilent) {
        actions->sleep(actions->context, kSilentReportMs);
        actions->reportDone(actions->context);
        return 1;
    }
    if (options & kReportTwelveHour) {
        // 0 and 12 both become 12, and 15 becomes 3; conditions and H items both see this hour.
        hour %= 12;
        if (hour == 0) hour = 12;
    }
    // With no buffer, an hourly announcement still waits and posts its end as a silent one does;
    // the result 0 reports the missing buffer.
    if (!path) {
        if (options & kReportOnTheHour) {
            actions->sleep(actions->context, kSilentReportMs);
            actions->reportDone(actions->context);
        }
        return 0;
    }
    BOOL twelveHour = (options & kReportTwelveHour) ? TRUE : FALSE;
    // Prelude and bells come only at minute 0 of an hourly announcement; otherwise the rules are
    // spoken whatever the speak bit says.
    if ((options & kReportOnTheHour) && minute == 0) {
        if (settings->preludePath && settings->preludePath[0])
            actions->play(actions->context, settings->preludePath);
        if (options & kReportSpeak)
            SpeakTime(settings, hour, minute, twelveHour, path, actions);
        else
            PlayBells(settings, hour, path, actions);
    } else {
        SpeakTime(settings, hour, minute, twelveHour, path, actions);
    }
    // Announcements without the hourly bit never post their end.
    if (options & kReportOnTheHour) actions->reportDone(actions->context);
    return 1;
}

/*
 * Checks a typed schedule name against the rules in a fixed order: empty, leaving the folder,
 * refused characters, then device names. It maps each result to the id of its language string and
 * builds the file name with the ".set" extension. CheckScheduleName returns at the first rule
 * broken, so a name that breaks several rules reports only the earliest.
 */
#include "schedule_names.h"

#include "string_ids.h"

namespace {

constexpr const WCHAR* kExtension = u".set";

bool IsRefused(WCHAR c) {
    return c < 32 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' || c == u'?' ||
           c == u'*';
}

// The device names are taken as such whatever follows their first dot, and
// with spaces before that dot, as the file system takes them.
bool IsDeviceName(const WCHAR* name) {
    // The stem is the part before the first dot, with trailing spaces dropped, so "AUX .x" gives
    // the stem "AUX".
    size_t stem = 0;
    while (name[stem] && name[stem] != u'.') ++stem;
    while (stem > 0 && name[stem - 1] == u' ') --stem;
    // Zero-filled with room for four letters and a terminator, so a three-letter stem ends in a
    // zero before wcscmp reads it.
    WCHAR upper[5] = {};
    if (stem < 3 || stem > 4) return false;
    for (size_t i = 0; i < stem; ++i) upper[i] = towupper(name[i]);
    if (stem == 3)
        return !wcscmp(upper, u"CON") || !wcscmp(upper, u"PRN") || !wcscmp(upper, u"AUX") ||
               !wcscmp(upper, u"NUL");
    // A four-letter stem is a device only with a digit 1 to 9 last; cutting that digit off lets
    // "COM1" compare as "COM", while "COM0" fails here and "COM10" has a stem of five.
    bool numbered = upper[3] >= u'1' && upper[3] <= u'9';
    upper[3] = 0;
    return numbered && (!wcscmp(upper, u"COM") || !wcscmp(upper, u"LPT"));
}

}  // namespace

ScheduleNameProblem CheckScheduleName(const WCHAR* name) {
    if (!name) return ScheduleNameEmpty;
    bool onlyBlank = true;
    for (const WCHAR* c = name; *c; ++c)
        if (*c != u' ' && *c != u'.') onlyBlank = false;
    if (onlyBlank) return ScheduleNameEmpty;
    // This runs after the blank test, so ".." alone is reported as empty rather than as leaving
    // the folder.
    if (wcschr(name, u'\\') || wcschr(name, u'/') || wcsstr(name, u".."))
        return ScheduleNameLeavesFolder;
    for (const WCHAR* c = name; *c; ++c)
        if (IsRefused(*c)) return ScheduleNameRefused;
    if (IsDeviceName(name)) return ScheduleNameDevice;
    return ScheduleNameFine;
}

UINT ScheduleNameMessage(ScheduleNameProblem problem) {
    switch (problem) {
        case ScheduleNameEmpty:
            return IDS_NAME_EMPTY;
        case ScheduleNameLeavesFolder:
            return IDS_NAME_LEAVES_FOLDER;
        case ScheduleNameDevice:
            return IDS_NAME_DEVICE;
        case ScheduleNameRefused:
            return IDS_NAME_REFUSED;
        case ScheduleNameFine:
            break;
    }
    return 0;
}

BOOL ScheduleFileName(const WCHAR* name, WCHAR* out, int count) {
    size_t length = wcslen(name), tail = wcslen(kExtension);
    // Something must come before the extension: ".set" alone is longer than nothing by no units,
    // so it becomes ".set.set".
    bool hasExtension = length > tail && !_wcsicmp(name + length - tail, kExtension);
    int n = hasExtension ? _snwprintf(out, size_t(count), u"%s", name)
                         : _snwprintf(out, size_t(count), u"%s%s", name, kExtension);
    // A result below zero, or of count or more, means the name and its terminator did not fit;
    // "Night.set" is 9 units, so count 10 fits and count 9 does not.
    return n >= 0 && n < count;
}

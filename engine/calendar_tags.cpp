#include "calendar_tags.h"

#include <cmath>

#include "calendar.h"

namespace {

struct Tag {
    const WCHAR* text;
    LONG kind;
};

// Searched in this order: the first tag found in this order decides whether a
// second one counts at all.
const Tag kTags[] = {
    {u"#p#", TaskKindPowerOff}, {u"#f#", TaskKindFlightMode}, {u"#cf#", TaskKindForwarding},
    {u"#r#", TaskKindReset},    {u"#n#", TaskKindNormal},     {u"#s#", TaskKindSilent},
    {u"#m#", TaskKindVibrate},  {u"#l#", TaskKindLoud},       {u"#a#", TaskKindAutomatic},
    {u"#o#", TaskKindOpenFile}, {u"#b#", TaskKindBluetooth},  {u"#w#", TaskKindWifi},
    {u"xp", TaskKindScreening},
};

// Offsets from now, in days.
constexpr double kMinute = 0.000694;  // 59.96 s: "more than about a minute from now"
constexpr double kHour = 0.041666;    // 3599.94 s: "less than about an hour from now"
constexpr double kDay = 1.0;
constexpr WORD kNoTime = 100;

// The part of an appointment the scan weighs: its times, its kind, and how far
// from now it starts and ends.
struct Choice {
    DATE start = 0;
    DATE end = 0;
    LONG kind = TaskKindEmpty;
    LONG secondKind = TaskKindEmpty;
    double ds = 0;
    double de = 0;
};

template <class T>
void ReleaseAndClear(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// Reads an appointment's subject, start and end into `choice` (against `now`).
// `subject` receives the subject when asked for; the caller frees it.
bool ReadAppointment(ICalendarAppointment* appointment, DATE now, Choice& choice, BSTR* subject) {
    BSTR text = nullptr;
    DATE start = 0, end = 0;
    if (FAILED(appointment->get_Subject(&text)) || FAILED(appointment->get_Start(&start)) ||
        FAILED(appointment->get_End(&end))) {
        SysFreeString(text);
        return false;
    }
    choice.kind = ParseTags(text, &choice.secondKind);
    choice.start = start;
    choice.end = end;
    choice.ds = start - now;
    choice.de = end - now;
    if (subject)
        *subject = text;
    else
        SysFreeString(text);
    return true;
}

// The occurrence of a recurring appointment that matters instead of the
// series' first one: the first tagged exception that starts within a day or
// ends within a day (and more than a minute from now), else today's occurrence
// when it is tagged. False keeps the series' own values.
bool ChooseOccurrence(ICalendarAppointment* series, DATE now, Choice& choice) {
    ICalendarRecurrence* pattern = nullptr;
    if (FAILED(series->GetRecurrencePattern(&pattern)) || !pattern) return false;
    bool taken = false;
    ICalendarExceptions* exceptions = nullptr;
    int count = 0;
    if (SUCCEEDED(pattern->get_Exceptions(&exceptions)) && exceptions &&
        SUCCEEDED(exceptions->get_Count(&count))) {
        for (int j = 1; j <= count && !taken; ++j) {
            ICalendarException* exception = nullptr;
            if (FAILED(exceptions->Item(j, &exception)) || !exception) continue;
            ICalendarAppointment* changed = nullptr;
            bool hasAppointment =
                SUCCEEDED(exception->get_AppointmentItem(&changed)) && changed != nullptr;
            ReleaseAndClear(exception);
            // A deleted occurrence ends the walk with nothing taken.
            if (!hasAppointment) break;
            Choice candidate;
            if (ReadAppointment(changed, now, candidate, nullptr) &&
                candidate.kind != TaskKindEmpty &&
                ((candidate.ds >= 0 && candidate.ds < kDay) ||
                 (candidate.de > kMinute && candidate.de < kDay))) {
                choice = candidate;
                taken = true;
            }
            ReleaseAndClear(changed);
        }
    }
    ReleaseAndClear(exceptions);
    if (!taken) {
        // The series' time of day on today's date. When the clocks of the
        // series' zone or the device's have changed since its first occurrence,
        // today's occurrence starts at another time; the calendar then answers
        // with the day's occurrence nearest to the one asked for.
        DATE today = std::floor(now) + (choice.start - std::floor(choice.start));
        ICalendarAppointment* occurrence = nullptr;
        if (SUCCEEDED(pattern->GetOccurrence(today, &occurrence)) && occurrence) {
            Choice candidate;
            if (ReadAppointment(occurrence, now, candidate, nullptr) &&
                candidate.kind != TaskKindEmpty) {
                choice = candidate;
                taken = true;
            }
        }
        ReleaseAndClear(occurrence);
    }
    ReleaseAndClear(pattern);
    return taken;
}

WORD HourMinute(DATE moment, WORD& minute) {
    SYSTEMTIME t{};
    VariantTimeToSystemTime(moment, &t);
    minute = t.wMinute;
    return t.wHour;
}

}  // namespace

LONG ParseTags(const WCHAR* subject, LONG* secondKind) {
    if (secondKind) *secondKind = TaskKindEmpty;
    if (!subject) return TaskKindEmpty;
    const Tag* found[2] = {};
    const WCHAR* where[2] = {};
    int count = 0;
    for (const Tag& tag : kTags) {
        const WCHAR* at = wcsstr(subject, tag.text);
        if (!at) continue;
        found[count] = &tag;
        where[count] = at;
        if (++count == 2) break;
    }
    if (count == 0) return TaskKindEmpty;
    LONG first = found[0]->kind;
    // Switching off, flight mode and forwarding rule out any other tag.
    if (first == TaskKindPowerOff || first == TaskKindFlightMode || first == TaskKindForwarding)
        return first;
    if (count == 1) {
        if (secondKind) *secondKind = TaskKindNormal;
        return first;
    }
    bool firstStandsEarlier = where[0] < where[1];
    if (secondKind) *secondKind = firstStandsEarlier ? found[1]->kind : found[0]->kind;
    return firstStandsEarlier ? first : found[1]->kind;
}

bool ScanCalendar(TaskRecord& out) {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    DATE now = 0;
    SystemTimeToVariantTime(&local, &now);

    HRESULT initialised = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(initialised)) return false;
    ICalendarApp* app = nullptr;
    ICalendarFolder* folder = nullptr;
    ICalendarItems* items = nullptr;
    bool loggedOn = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_CalendarApp, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_ICalendarApp, reinterpret_cast<void**>(&app))) &&
        SUCCEEDED(app->Logon(0))) {
        loggedOn = true;
        // The items come with today's occurrences of every series, so that the
        // occurrence questions below cost no request each.
        if (SUCCEEDED(app->GetDefaultFolder(olFolderCalendar, &folder)) && folder)
            folder->GetItemsOfDay(now, &items);
    }

    bool found = false;
    double bestStart = kDay;
    double bestEnd = kDay;
    int count = 0;
    if (items && FAILED(items->get_Count(&count))) count = 0;
    for (int i = 1; i <= count; ++i) {
        IDispatch* item = nullptr;
        ICalendarAppointment* appointment = nullptr;
        if (FAILED(items->Item(i, &item)) || !item) continue;
        item->QueryInterface(IID_ICalendarAppointment, reinterpret_cast<void**>(&appointment));
        ReleaseAndClear(item);
        if (!appointment) continue;
        Choice choice;
        BSTR subject = nullptr;
        VARIANT_BOOL recurring = VARIANT_FALSE;
        if (!ReadAppointment(appointment, now, choice, &subject) ||
            FAILED(appointment->get_IsRecurring(&recurring))) {
            SysFreeString(subject);
            ReleaseAndClear(appointment);
            continue;
        }
        if (recurring) ChooseOccurrence(appointment, now, choice);
        ReleaseAndClear(appointment);

        // An appointment without a tag takes no part in the choice. Otherwise a
        // lunch or a meeting that merely starts earlier would make the calendar
        // task empty and hide the tagged appointment the user asked for; the
        // recurring paths already take their times from tagged occurrences only.
        bool candidate =
            choice.kind != TaskKindEmpty && ((choice.ds > kMinute && choice.ds < kHour) ||
                                             (choice.de > kMinute && choice.de < bestEnd));
        if (candidate && !(bestStart < choice.ds)) {
            bestStart = choice.ds;
            bestEnd = choice.de;
            out.kind = choice.kind;
            out.endKind = choice.secondKind;
            WORD minute = 0;
            WORD hour = HourMinute(choice.start, minute);
            out.startTime = WORD(hour << 8 | minute);
            out.endHour = HourMinute(choice.end, out.endMinute);
            // The appointment's own subject, also when an occurrence was chosen.
            ReplaceTaskText(&out.text1, CopyTaskText(subject));
            found = true;
        }
        SysFreeString(subject);
    }

    ReleaseAndClear(items);
    ReleaseAndClear(folder);
    if (loggedOn) app->Logoff();
    ReleaseAndClear(app);
    CoUninitialize();
    return found;
}

void RefreshCalendarTask(TaskTable& table, ArmEventProc armEvent) {
    TaskRecord scanned{};
    scanned.kind = TaskKindEmpty;
    scanned.endKind = TaskKindEmpty;
    scanned.startTime = kNoTime;
    scanned.endHour = kNoTime;
    scanned.endMinute = kNoTime;
    ScanCalendar(scanned);

    TaskRecord& task = table.slots[kCalendarSlot];
    bool changed = false;
    if (task.startTime != scanned.startTime) {
        task.startTime = scanned.startTime;
        changed = true;
    }
    if (task.endHour != scanned.endHour) {
        task.endHour = scanned.endHour;
        changed = true;
    }
    if (task.endMinute != scanned.endMinute) {
        task.endMinute = scanned.endMinute;
        changed = true;
    }
    if (task.kind != scanned.kind) {
        task.kind = scanned.kind;
        changed = true;
    }
    // After a silent or vibrate window the normal profile comes back.
    if (KindIsRingProfile(task.kind) && task.endKind != scanned.endKind) {
        task.endKind = 3;
        changed = true;
    }
    ReplaceTaskText(&task.text1, scanned.text1);
    if (changed && armEvent) {
        armEvent(kCalendarBeginEvent, 0);
        armEvent(kCalendarEndEvent, 0);
    }
}

#include "command_code.h"

#include "event_code.h"
#include "ids.h"

LONG CommandCodeFromLine(const WCHAR* commandLine) {
    if (!commandLine) return kCodeShowWindow;
    while (*commandLine == u' ') ++commandLine;
    if (!*commandLine) return kCodeShowWindow;

    // The first word, at most as long as the longest name compared with.
    WCHAR word[32];
    int length = 0;
    while (commandLine[length] && commandLine[length] != u' ' && length < 31) {
        word[length] = commandLine[length];
        ++length;
    }
    word[length] = 0;
    bool whole = !commandLine[length] || commandLine[length] == u' ';
    if (whole && wcscmp(word, u"AppRunAfterWakeup") == 0) return kCodeAfterWakeup;
    if (whole && wcscmp(word, u"ViruzUdaz") == 0) return kCodeSpeakNow;
    if (whole && wcscmp(word, u"AppRunAtTime") == 0) return kCodeRunAtTime;
    // The engine writes its codes with "%lu": decimal digits and nothing else.
    const WCHAR* end = commandLine;
    while (*end >= u'0' && *end <= u'9') ++end;
    if (end == commandLine || (*end && *end != u' ')) return kCodeNotANumber;
    return LONG(_wtoi(commandLine));
}

PostedCommand CommandForCode(LONG code) {
    switch (LOWORD(code)) {
        case kCodeTimeChanged:
            return {IDM_TIME_CHANGED, 0};
        case kCodeHourly:
            return {IDM_TIMED_ANNOUNCE, 0};
        case kCodeHourlyLast:
            return {IDM_TIMED_ANNOUNCE, 1};
        case kCodeAfterWakeup:
            return {IDM_UNATTENDED, 0};
        case kCodeSpeakNow:
            return {IDM_SPEAK_NOW, 0};
        default:
            // 9999 too: a timed start of a running program is a timed event.
            return {IDM_TIMED_EVENT, LPARAM(code)};
    }
}

// The kinds of task: what a slot does at its start and, for some, at its end.
// The numbers are stored in schedule files and carried in event codes, so they
// never change. Everything that asks what a kind has (an end, a file, a number)
// asks here.
#pragma once

#include "windows.h"

enum TaskKind : LONG {
    TaskKindPowerOff = 0,
    TaskKindFlightMode = 1,  // the phone radio off for the window
    TaskKindForwarding = 2,  // calls forwarded for the window
    TaskKindNormal = 3,      // the normal ring profile; no action of its own
    TaskKindSilent = 4,
    TaskKindVibrate = 5,
    TaskKindLoud = 6,       // named only by calendar tags; no action
    TaskKindAutomatic = 7,  // named only by calendar tags; no action
    TaskKindReset = 8,
    TaskKindAnnouncement = 9,  // the hourly announcement for the window's hours
    TaskKindAlarm = 10,
    TaskKindOpenFile = 11,  // a program, a document or another schedule file
    TaskKindBluetooth = 12,
    TaskKindWifi = 13,
    TaskKindScreening = 14,
    TaskKindEmpty = 15,
};

// Kinds are 0 to 15; a record may hold any number (a damaged or newer schedule
// file), which is kept as it is but never armed or run.
constexpr bool IsTaskKind(LONG kind) {
    return kind >= TaskKindPowerOff && kind <= TaskKindEmpty;
}

// The kinds that act only at their start time; the others have an end too.
constexpr bool KindHasEnd(LONG kind) {
    return kind != TaskKindPowerOff && kind != TaskKindReset && kind != TaskKindAlarm &&
           kind != TaskKindOpenFile;
}

// The kinds whose repeat bit makes them run again after their start (the
// interval and count in `extra`).
constexpr bool KindRepeats(LONG kind) {
    return kind == TaskKindAlarm || kind == TaskKindOpenFile;
}

// The texts a kind uses, and so the ones a schedule file keeps: text1 is a
// file (the prelude, the alarm's sound, the file to open) or the screening's
// numbers, text2 the forwarding number, the announcement's options, the
// alarm's text or the screening's reply.
constexpr bool KindUsesText1(LONG kind) {
    return kind == TaskKindForwarding || kind == TaskKindAnnouncement || kind == TaskKindAlarm ||
           kind == TaskKindOpenFile || kind == TaskKindScreening;
}
constexpr bool KindUsesText2(LONG kind) {
    return kind == TaskKindForwarding || kind == TaskKindAnnouncement || kind == TaskKindAlarm ||
           kind == TaskKindScreening;
}

// The ring profiles a task can switch to for its window.
constexpr bool KindIsRingProfile(LONG kind) {
    return kind == TaskKindSilent || kind == TaskKindVibrate;
}

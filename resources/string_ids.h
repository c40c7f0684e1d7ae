// Ids of the numbered strings in the language resource files. The program, its
// libraries and the resource sources (strings_*.hwres) all take them from here.
#pragma once

// The day view's column titles (at most 9 characters each).
#define IDS_COLUMN_START 40008
#define IDS_COLUMN_END 40009
#define IDS_COLUMN_DATE 40010

// Task kinds, as the countdown names what is about to happen: string 40017 +
// kind for kinds 0 to 2, 40012 + kind for kinds 8 to 14 and 40126 + kind for
// kinds 4 to 7. Kind 3 has none.
#define IDS_KIND_POWER_OFF 40017
#define IDS_KIND_FLIGHT_MODE 40018
#define IDS_KIND_FORWARDING 40019
#define IDS_KIND_RESET 40020
#define IDS_KIND_ANNOUNCEMENT 40021
// Alarms: the text of an alarm whose task has none (at most 14 characters);
// it names kind 10 as well.
#define IDS_ALARM_TEXT 40022
#define IDS_KIND_OPEN_FILE 40023
#define IDS_KIND_BLUETOOTH 40024
#define IDS_KIND_WIFI 40025
#define IDS_KIND_SCREENING 40026

// The countdown's title.
#define IDS_COUNTDOWN_TITLE 40030

// The main window's title.
#define IDS_MAIN_TITLE 40048

// Arming the schedule: no memory for the launcher's path.
#define IDS_NO_LAUNCHER_PATH 40053

// Schedule files.
#define IDS_REPLACE_SCHEDULE 40089

// The ring profile kinds 4 to 7 (40126 + kind).
#define IDS_KIND_SILENT 40130
#define IDS_KIND_VIBRATE 40131
#define IDS_KIND_LOUD 40132
#define IDS_KIND_AUTOMATIC 40133

// Menu bars of the language file.
#define IDMB_MAIN 101
#define IDMB_COUNTDOWN 103

// The program's own dialog template: the empty frame every dialog runs on.
#define IDD_DIALOG_FRAME 138

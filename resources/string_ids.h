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

// The task editor: the empty kind, the slot list's entries ("%s%d" with the
// slot's number), the weekday boxes Monday to Sunday, the two row labels, the
// title of a schedule without a file, the date rules in flag-bit order, the
// repeat box; and its menu bar.
#define IDS_KIND_EMPTY 40027
#define IDS_SLOT_PREFIX 40028
#define IDS_MONDAY 40033
#define IDS_TUESDAY 40034
#define IDS_WEDNESDAY 40035
#define IDS_THURSDAY 40036
#define IDS_FRIDAY 40037
#define IDS_SATURDAY 40038
#define IDS_SUNDAY 40039
#define IDS_SLOT_LABEL 40040
#define IDS_KIND_LABEL 40041
#define IDS_UNNAMED_SCHEDULE 40105
#define IDS_RULE_DAILY 40112
#define IDS_RULE_WEEKLY 40113
#define IDS_RULE_MONTHLY 40114
#define IDS_RULE_YEARLY 40115
#define IDS_RULE_ONCE 40116
#define IDS_REPEAT 40121
#define IDMB_TASK_EDITOR 102

// The repeat dialog: its three fields' labels, the interval's frame, the
// title; and its menu bar (also that of the schedule-file load dialog).
#define IDS_REPEAT_COUNT 40117
#define IDS_REPEAT_INTERVAL 40118
#define IDS_REPEAT_HOURS 40119
#define IDS_REPEAT_MINUTES 40120
#define IDS_REPEAT_TITLE 40122
#define IDMB_DONE_CANCEL 140

// The task editor's option pages.
#define IDS_ALARM_TEXT_LABEL 40001
#define IDS_ALARM_SOUND 40042  // the sound box takes it without its last character
#define IDS_NEEDS_PHONE 40044
#define IDS_SIM_PIN 40045
#define IDS_SPEAK_TIME 40059
#define IDS_PLAY_SOUND 40068
#define IDS_PRELUDE 40072
#define IDS_FILE_TO_OPEN 40073
#define IDS_FORWARD_TO 40075
#define IDS_LEVEL_AS_SET 40079
#define IDS_LEVEL 40080  // "%s %d" with 1 to 5
#define IDS_VIBRATE 40083  // the alarm's repeat box takes IDS_REPEAT of the editor
#define IDS_SHOW_ALARM 40129
#define IDS_SCREEN_LISTED 40136  // also the label of the numbers button
#define IDS_SCREEN_NO_NAME 40137
#define IDS_SCREEN_NOT_LISTED 40138
#define IDS_SCREEN_ALL 40139
#define IDS_SMS_REPLY 40142

// The caller-number dialog.
#define IDS_INSERT_WILDCARD 40143
#define IDS_CALLER_NUMBERS_TITLE 40145
#define IDS_CLEAR_NUMBERS 40146
#define IDS_EDIT_NUMBERS 40147
#define IDS_APPEND_LAST_CALLER 40148
#define IDMB_CALLER_NUMBERS 146

// The Options dialog: its title, the five check boxes' texts and the unit of
// the auto-lock delays ("%s %s" with the number of minutes). Its soft keys are
// IDMB_DONE_CANCEL.
#define IDS_OPTIONS_TITLE 40043
#define IDS_OPTIONS_AUTO_START 40047
#define IDS_OPTIONS_MINUTES 40060
#define IDS_OPTIONS_AUTO_LOCK 40061
#define IDS_OPTIONS_HOT_TIMER12 40064
#define IDS_OPTIONS_HOTKEY 40111

// The About box: under the product name (IDS_MAIN_TITLE) the version label
// (" 6.5 Beta" follows it), three lines on what the program does (the third
// may be missing from a language file), and the copyright line; the contact
// line is string IDS_CONTACT_LINE of the program itself. And its soft key.
#define IDS_CONTACT_LINE 1
#define IDS_ABOUT_VERSION 1000
#define IDS_ABOUT_EXAMPLE 40011
#define IDS_ABOUT_PURPOSE 40054
#define IDS_ABOUT_COPYRIGHT 40066
#define IDS_ABOUT_MORE 40074
#define IDMB_ABOUT 141

// The schedule-file dialog that opens a schedule: its title and the label over
// the list of schedules (the save-as and delete dialogs show the label too).
// Its menu bar is IDMB_DONE_CANCEL.
#define IDS_OPEN_SCHEDULE_TITLE 40103
#define IDS_SCHEDULE_NAME_LABEL 40104

// The schedule-file dialog that saves the schedule under a new name: its title,
// no memory for the name, what is wrong with a typed name; and its menu bar.
// Replacing a file of that name asks IDS_REPLACE_SCHEDULE.
#define IDS_SAVE_SCHEDULE_TITLE 40102
#define IDS_NO_MEMORY_FOR_NAME 40092
#define IDS_NAME_EMPTY 40170
#define IDS_NAME_LEAVES_FOLDER 40171
#define IDS_NAME_DEVICE 40172
#define IDS_NAME_REFUSED 40173
#define IDMB_SAVE_SCHEDULE 142

// The schedule-file dialog that deletes schedules: its title, the delete
// button, the question (followed by the file's name and "?"), the refusal for
// the schedule being edited; and its menu bar.
#define IDS_DELETE_SCHEDULE_TITLE 40106
#define IDS_DELETE_BUTTON 40108
#define IDS_DELETE_QUESTION 40109
#define IDS_DELETE_OPEN_SCHEDULE 40110
#define IDMB_DELETE_SCHEDULE 141  // one soft key, Done: the About box's bar

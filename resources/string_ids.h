// Ids of the numbered strings in the language resource files. The program, its
// libraries and the resource sources (strings_*.hwres) all take them from here.
#pragma once

// Alarms: the text of an alarm whose task has none (at most 14 characters).
#define IDS_ALARM_TEXT 40022

// Schedule files.
#define IDS_REPLACE_SCHEDULE 40089

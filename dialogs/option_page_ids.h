// Control ids of the task editor's option pages. The language file's texts and
// the tests name the controls by these.
#pragma once

#include "windows.h"

// The SIM PIN row of flight mode and device reset.
inline constexpr WORD IDC_PIN_BOX = 1016;
inline constexpr WORD IDC_PIN_CODE = 1015;

// The alarm page.
inline constexpr WORD IDC_ALARM_TEXT_LABEL = 1043;
inline constexpr WORD IDC_ALARM_TEXT = 1042;
inline constexpr WORD IDC_ALARM_SOUND_BOX = 1126;
inline constexpr WORD IDC_ALARM_VIBRATE_BOX = 1127;
inline constexpr WORD IDC_ALARM_REPEAT_BOX = 1128;
inline constexpr WORD IDC_ALARM_BOX_BOX = 1129;
inline constexpr WORD IDC_ALARM_SOUND_LABEL = 1034;
inline constexpr WORD IDC_ALARM_SOUNDS = 1033;
inline constexpr WORD IDC_PLAY_SOUND = 1067;

// The time announcement page: the level row is built at open, the rest when
// the page is first shown.
inline constexpr WORD IDC_LEVEL_PICTURE = 1088;
inline constexpr WORD IDC_LEVEL = 1089;
inline constexpr WORD IDC_SPEAK_TIME_BOX = 1065;
inline constexpr WORD IDC_NEEDS_PHONE_BOX = 1064;
inline constexpr WORD IDC_PRELUDE_LABEL = 1070;
inline constexpr WORD IDC_PRELUDE_SOUNDS = 1071;

// The call forwarding page.
inline constexpr WORD IDC_FORWARD_LABEL = 1079;
inline constexpr WORD IDC_FORWARD_NUMBER = 1080;

// The open-a-file page.
inline constexpr WORD IDC_FILE_LABEL = 1072;
inline constexpr WORD IDC_FILES = 1073;

// The call screening page: the mode list is built at open.
inline constexpr WORD IDC_SCREENING_MODE = 1146;
inline constexpr WORD IDC_NUMBERS_BUTTON = 1147;
inline constexpr WORD IDC_SMS_BOX = 1152;
inline constexpr WORD IDC_SMS_TEXT = 1153;

// The bitmap of the level row, in the library's own resources.
inline constexpr WORD IDB_LEVEL = 144;

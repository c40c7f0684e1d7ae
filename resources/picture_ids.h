// Bitmap ids of the program's pictures (pictures.hwres): the 21 task icons,
// icon n being bitmap 108 + n, and the seven weekday marks, Monday first. The
// day view and the task editor pick them by number; the names are for reading.
#pragma once

// Task icons, 16 x 14 pixels.
#define IDB_TASK_ICON_FIRST 108
#define IDB_POWER 108              // 0: switch off
#define IDB_ANTENNA_BARS 109       // 1: flight mode ends, the radio is back
#define IDB_ANTENNA_CROSSED 110    // 2: flight mode begins
#define IDB_HANDSET_BACK 111       // 3: call forwarding ends
#define IDB_HANDSET_FORWARD 112    // 4: call forwarding begins
#define IDB_SPEAKER_WAVES 113      // 5: back to the normal ring profile
#define IDB_SPEAKER_CROSSED 114    // 6: silent
#define IDB_HANDSET_VIBRATING 115  // 7: vibrate
#define IDB_SPEAKER_LOUD 116       // 8: loud profile
#define IDB_LETTER_A 117           // 9: automatic profile
#define IDB_STARBURST 118          // 10: device reset
#define IDB_CLOCK_SOUND 119        // 11: time announcements begin
#define IDB_BELL 120               // 12: alarm
#define IDB_CLOCK 121              // 13: time announcements end
#define IDB_PLAY 122               // 14: open a file
#define IDB_BLUETOOTH_CROSSED 123  // 15: the Bluetooth window ends
#define IDB_BLUETOOTH 124          // 16: the Bluetooth window begins
#define IDB_MAST 125               // 17: the Wi-Fi window ends
#define IDB_MAST_CROSSED 126       // 18: the Wi-Fi window begins
#define IDB_HANDSET 127            // 19: screening ends; a radio the device lacks
#define IDB_HANDSET_SHIELD 128     // 20: screening begins

// Weekday marks, 6 x 11 pixels: 129 Monday ... 133 Friday carry the digits 1
// to 5, 134 Saturday and 135 Sunday are plain blocks.
#define IDB_WEEKDAY_FIRST 129
#define IDB_MONDAY 129
#define IDB_TUESDAY 130
#define IDB_WEDNESDAY 131
#define IDB_THURSDAY 132
#define IDB_FRIDAY 133
#define IDB_SATURDAY 134
#define IDB_SUNDAY 135

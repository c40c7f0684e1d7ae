// Ids of the Dialogs library's own resources (dialogs.hwres), which belong to
// the library's module rather than to the language file.
#pragma once

// The empty frame every dialog of the library runs on.
#define IDD_LIBRARY_FRAME 138
// 14 x 14: a loudspeaker with rising level bars, beside a volume level list.
#define IDB_VOLUME_LEVELS 144

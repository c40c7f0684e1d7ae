// What the launcher makes of its command line, and which command it posts to the
// main window for a code. Kept apart from the platform calls so that the tables
// can be tested directly.
#pragma once

#include "windows.h"

inline constexpr LONG kCodeShowWindow = -1;  // empty command line
inline constexpr LONG kCodeNotANumber = -2;  // an argument that is neither a name nor a number
inline constexpr LONG kCodeAfterWakeup = 7777;
inline constexpr LONG kCodeSpeakNow = 8888;
inline constexpr LONG kCodeRunAtTime = 9999;

// The command code of a command line: -1 when it is empty, the codes of the
// three named arguments, else its first space-separated word read as a decimal
// number. A word that is not all decimal digits gives kCodeNotANumber: the
// launcher ignores it rather than read it as 0, the code of slot 0's begin.
LONG CommandCodeFromLine(const WCHAR* commandLine);

struct PostedCommand {
    WORD command;
    LPARAM lParam;
};
// The WM_COMMAND the main window gets for a code other than -1; the choice
// looks at the low 16 bits of the code only.
PostedCommand CommandForCode(LONG code);

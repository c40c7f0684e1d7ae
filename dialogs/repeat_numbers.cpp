// The repetition's three numbers as a task record packs them.
#include "repeat_dialog.h"

RepeatNumbers RepeatNumbersShown(DWORD extra) {
    RepeatNumbers numbers{int((extra >> 8) & 0xff), int(extra >> 16), int(extra & 0xff)};
    if (numbers.count == 0) numbers.count = 2;
    if (numbers.minutes == 0) numbers.minutes = 1;
    return numbers;
}

DWORD PackRepeatNumbers(const RepeatNumbers& numbers) {
    return DWORD(numbers.count & 0xff) << 8 | DWORD(numbers.minutes & 0xff) |
           DWORD(numbers.hours & 0xffff) << 16;
}

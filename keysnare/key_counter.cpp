#include "key_counter.h"

bool CountKeyEvent(KeyCounter& counter, DWORD now, WPARAM message, DWORD vk) {
    counter.lastStroke = now;
    if (!counter.reportEnabled || vk != counter.key) return false;
    if (message == WM_KEYDOWN) {
        ++counter.downCount;
        return false;
    }
    if (message != WM_KEYUP) return false;
    bool single = counter.downCount == 1 && !counter.passNext;
    counter.downCount = 0;
    // A held key or a press the program has handed on itself clears the
    // pass-next mark; a reported press leaves it as it was (clear).
    if (!single) counter.passNext = 0;
    return single;
}

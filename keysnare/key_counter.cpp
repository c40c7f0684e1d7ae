#include "key_counter.h"

bool CountKeyEvent(KeyCounter& counter, DWORD now, WPARAM message, DWORD vk, bool injected) {
    if (injected) {
        if (counter.reportEnabled && vk == counter.key && message == WM_KEYUP) counter.passNext = 0;
        return false;
    }
    counter.lastStroke = now;
    if (!counter.reportEnabled || vk != counter.key) return false;
    if (message == WM_KEYDOWN) {
        ++counter.downCount;
        return false;
    }
    if (message != WM_KEYUP) return false;
    bool single = counter.downCount == 1 && !counter.passNext;
    counter.downCount = 0;
    // A release that is not reported (a held key, or a pass-next pending)
    // clears the pass-next mark; a reported press leaves it as it was (clear).
    if (!single) counter.passNext = 0;
    return single;
}

// What the keyboard hook makes of each key event: the time of the latest one
// (the idle clock of auto-lock) and whether the event ends a single press of the
// action key. Kept apart from the hook itself so that it can be tested alone.
#pragma once

#include <atomic>

#include "windows.h"

// The hook procedure writes these on the thread that runs the hook while the
// program reads and sets them through the exports, so each is a single 32-bit
// word read and written whole, without locks.
struct KeyCounter {
    std::atomic<DWORD> lastStroke{0};   // tick count of the latest key event
    std::atomic<int> reportEnabled{0};  // non-zero: report presses of `key`
    std::atomic<DWORD> key{0};          // virtual key whose presses are reported
    std::atomic<int> downCount{0};      // key-downs of `key` since its last key-up
    std::atomic<int> passNext{0};       // the next release of `key` is not reported
};

// Counts one key event (`message` WM_KEYDOWN or WM_KEYUP, virtual key `vk`) at
// tick count `now`. True when the event is the release that ends a single press
// of the watched key: exactly one key-down before it (auto-repeat sends more)
// and no pass-next pending. Any key the user presses moves the stroke time.
//
// An `injected` event (keybd_event: a program pressed the key, the program
// itself included, when it rejects a screened call with the End key or hands on
// a single press) is not the user's: it neither moves the stroke time nor
// counts as a press. Its release of the watched key uses up a pending
// pass-next, which is set for exactly that press.
bool CountKeyEvent(KeyCounter& counter, DWORD now, WPARAM message, DWORD vk, bool injected);

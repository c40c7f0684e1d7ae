// Each thread's message queue. Messages reach it three ways: posted by the
// thread itself (kept here, no round trip), posted or sent from another thread
// or program (through the host, arriving as events on the thread's connection),
// and generated when asked for (WM_TIMER, later input and paint). A thread takes
// them in the platform's order: sent messages are answered first, then posted
// messages, then (later) input and paint, then timers.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "winuser.h"

namespace platform::user {

struct SentMessage {
    std::uint64_t sendId;
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    std::u16string text;
};

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT period;
    TIMERPROC proc;
    std::int64_t dueNs;  // device ticks
};

struct HookCall {
    std::uint64_t call;
    std::uint64_t hook;
    UINT vk;
    bool down;
    DWORD time;
    bool injected;  // from keybd_event
};

struct ThreadQueue {
    // A thread that ends takes its windows with it (the host drops them when the
    // thread's connection closes); this drops the program's own records of them.
    ~ThreadQueue();

    std::deque<SentMessage> sent;
    std::deque<MSG> posted;
    std::deque<MSG> input;  // keys for this thread, already aimed at the focus window
    std::deque<HookCall> hookCalls;
    HWND focus = nullptr;
    // The keys as the messages taken so far tell them (GetKeyState): bit 7 of
    // a key's byte is set while it is down.
    std::array<BYTE, 256> keyState{};
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    UINT_PTR nextTimerId = 1;
};

ThreadQueue& CurrentQueue();

// Answers every message other threads have sent to this thread's windows, and
// every key the host asks this thread's keyboard hooks about.
void AnswerSentMessages();
// Runs this thread's keyboard hooks for the keys the host asked about.
void AnswerHookCalls();
// Whether `window` is `ancestor` or one of its descendants (this process's).
bool IsInside(HWND window, HWND ancestor);
// The window a key for top-level window `target` goes to: the focus window when
// it lies inside `target`.
HWND KeyTarget(HWND target);

// Calls a window's procedure for a message to a window of this thread.
LRESULT CallLocal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Drops the timers and queued messages of a window being destroyed.
void ForgetWindowMessages(HWND hwnd);

}  // namespace platform::user

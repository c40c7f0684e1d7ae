// Call screening: what the main window does when the phone publishes an
// incoming caller's number (WM_CALLER_NUMBER).
#pragma once

#include "screening_rules.h"
#include "windows.h"

// Watches the phone's "Incoming Caller Number" for `hwnd`, which then gets
// WM_CALLER_NUMBER at every change. Does nothing when `*notify` is already
// held; a failure leaves it null.
void SubscribeCallerNumber(HWND hwnd, HREGNOTIFY* notify);
// Closes the watch, if held.
void UnsubscribeCallerNumber(HREGNOTIFY* notify);

// The rule of `rules` that rejects a call from `number`, or null. The first
// rule that matches decides.
const ScreeningRule* FindScreeningRule(const ScreeningRuleList& rules, LPCWSTR number);

// Presses and releases a key for the program, as the user would.
using KeyPressProc = void (*)(BYTE vk);
// A press of `vk` 50 ms long, straight through keybd_event.
void PressKey(BYTE vk);

// The screening step: reads the caller's number, and when a rule matches
// rejects the call with the End key (pressed with `pressKey`) and sends the
// rule's SMS reply.
void ScreenIncomingCall(const ScreeningRuleList& rules, KeyPressProc pressKey = PressKey);

// Sends `text` to `number` as a text message. Returns whether it was sent.
bool SendSmsReply(LPCWSTR text, LPCWSTR number);

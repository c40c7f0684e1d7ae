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

// What the phone tells of a ringing call.
struct IncomingCaller {
    LPCWSTR number;       // as published; empty when the caller withholds it
    bool hasContactName;  // the caller's name is known and fits 25 characters
};

// A withheld number: the phone publishes the caller's number as an empty text.
bool IsWithheldNumber(LPCWSTR number);

// The rule of `rules` that rejects a call from `caller`, or null. The first
// rule that matches decides. A withheld number is on no list and off no list:
// the list rules (modes 0 and 2) let it ring, having nothing to compare, while
// the rules that look at no number (no contact name, every call) reject it.
const ScreeningRule* FindScreeningRule(const ScreeningRuleList& rules,
                                       const IncomingCaller& caller);

// Presses and releases a key for the program, as the user would.
using KeyPressProc = void (*)(BYTE vk);
// A press of `vk` 50 ms long, straight through keybd_event.
void PressKey(BYTE vk);

// The screening step: reads the caller's number, and when a rule matches
// rejects the call with the End key (pressed with `pressKey`) and sends the
// rule's SMS reply, unless the number is withheld and there is nobody to send
// it to.
void ScreenIncomingCall(const ScreeningRuleList& rules, KeyPressProc pressKey = PressKey);

// Sends `text` to `number` as a text message. Returns whether it was sent.
bool SendSmsReply(LPCWSTR text, LPCWSTR number);

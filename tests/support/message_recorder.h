// The messages windows receive, recorded in order for a test to compare with
// the sequence it expects (message_sequence.h). A window procedure, hook or
// callback of the test hands each message to Record; the recorder notes which
// window got it and whether it was sent or posted.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "windows.h"

namespace hw::test {

// How a message reached the window procedure. A recorded message is Sent when
// another thread or program sent it (InSendMessage), Posted when the test's own
// loop took it from the queue and handed it on through Dispatch below (a
// posted message, or one the queue makes when asked: WM_PAINT, WM_TIMER), and
// Either when the recorder cannot tell: a call within the thread (a send from
// the same thread, a message the platform hands over itself such as
// WM_CREATE) or a message that a loop of the platform dispatched (a modal
// dialog's). An expected message of Either matches any of them.
enum class Delivery { Either, Sent, Posted };

struct RecordedMessage {
    HWND hwnd = nullptr;
    std::string window{};  // the label the test gave the window; empty when it gave none
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    Delivery delivery = Delivery::Either;
};

// "top WM_KEYDOWN wParam 0x26 lParam 0x40000001 posted".
std::string Describe(const RecordedMessage& m);

class MessageRecorder {
public:
    // Records only these messages (when the list is not empty) and never those.
    void Only(std::set<UINT> messages);
    void Ignore(std::set<UINT> messages);
    // Names a window in the records and in failure messages; a window may be
    // named after its first messages (WM_CREATE) were recorded.
    void Label(HWND hwnd, std::string label);

    // Records a message a window procedure received, with its delivery as the
    // recorder sees it. Call it first thing in the procedure, so that a message
    // it sends meanwhile comes after it.
    void Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Records a message the test knows more of: one it saw outside a window
    // procedure (a keyboard hook's key, a callback's command), under a label.
    void Record(std::string window, UINT message, WPARAM wParam, LPARAM lParam,
                Delivery delivery = Delivery::Either);

    // The messages so far, each window's label filled in.
    std::vector<RecordedMessage> Messages() const;
    size_t Size() const;
    // Forgets the messages; the labels and the choice of messages stay.
    void Clear();
    // Forgets everything, as a new recorder: for one that outlives a test.
    void Reset();

private:
    bool Wanted(UINT message) const;

    mutable std::mutex mutex_;
    std::set<UINT> only_, ignored_;
    std::map<HWND, std::string> labels_;
    std::vector<RecordedMessage> messages_;
};

// DispatchMessageW for a test's own message loop: tells the recorder that this
// message came from the thread's queue, so that it is recorded as Posted.
LRESULT Dispatch(const MSG& msg);

}  // namespace hw::test

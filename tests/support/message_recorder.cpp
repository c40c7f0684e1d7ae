/*
 * Records window messages and how each was delivered, with every public member taking one mutex.
 * Dispatch marks the message a test loop is about to dispatch in a thread-local pointer. Record
 * compares the incoming message with that mark to call it Posted, and otherwise asks InSendMessage
 * whether another thread sent it. Labels are applied only when Messages copies the records, which
 * is why a window can be named after its first messages.
 */
#include "message_recorder.h"

#include "message_names.h"

namespace hw::test {
namespace {

// The message the test's loop is dispatching on this thread, until the window
// procedure has recorded it: a message recorded after it during the dispatch
// is one the procedure brought about, not the posted one.
thread_local const MSG* t_dispatching = nullptr;

// Compares all four fields, not the pointer, since the procedure receives the message's values and
// not the MSG itself.
bool IsDispatching(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const MSG* m = t_dispatching;
    return m && m->hwnd == hwnd && m->message == message && m->wParam == wParam &&
           m->lParam == lParam;
}

}  // namespace

// The window shows as its label, else its handle in hex, else "-"; a delivery of Either adds
// nothing.
std::string Describe(const RecordedMessage& m) {
    std::string window = !m.window.empty() ? m.window
                         : m.hwnd          ? Hex(reinterpret_cast<ULONG_PTR>(m.hwnd))
                                           : "-";
    std::string text = window + " " + MessageName(m.message) + " wParam " +
                       Hex(static_cast<unsigned long long>(m.wParam)) + " lParam " +
                       Hex(static_cast<unsigned long long>(m.lParam));
    if (m.delivery == Delivery::Sent) text += " sent";
    if (m.delivery == Delivery::Posted) text += " posted";
    return text;
}

void MessageRecorder::Only(std::set<UINT> messages) {
    std::lock_guard lock(mutex_);
    only_ = std::move(messages);
}

void MessageRecorder::Ignore(std::set<UINT> messages) {
    std::lock_guard lock(mutex_);
    ignored_ = std::move(messages);
}

void MessageRecorder::Label(HWND hwnd, std::string label) {
    std::lock_guard lock(mutex_);
    labels_[hwnd] = std::move(label);
}

// Called with mutex_ held. An empty Only set admits every message, and Ignore wins over Only, so a
// message in both is dropped.
bool MessageRecorder::Wanted(UINT message) const {
    return (only_.empty() || only_.contains(message)) && !ignored_.contains(message);
}

void MessageRecorder::Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Delivery delivery = Delivery::Either;
    if (IsDispatching(hwnd, message, wParam, lParam)) {
        delivery = Delivery::Posted;
        // Clearing the mark at the first match keeps a same-valued message that the procedure
        // sends itself during the dispatch from also counting as Posted.
        t_dispatching = nullptr;
    } else if (InSendMessage()) {
        delivery = Delivery::Sent;
    }
    std::lock_guard lock(mutex_);
    if (Wanted(message)) messages_.push_back({hwnd, "", message, wParam, lParam, delivery});
}

void MessageRecorder::Record(std::string window, UINT message, WPARAM wParam, LPARAM lParam,
                             Delivery delivery) {
    std::lock_guard lock(mutex_);
    if (Wanted(message))
        messages_.push_back({nullptr, std::move(window), message, wParam, lParam, delivery});
}

std::vector<RecordedMessage> MessageRecorder::Messages() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so later records never change it; a record that was stored with its own
    // label keeps that label.
    std::vector<RecordedMessage> out = messages_;
    for (RecordedMessage& m : out) {
        auto label = labels_.find(m.hwnd);
        if (m.window.empty() && label != labels_.end()) m.window = label->second;
    }
    return out;
}

size_t MessageRecorder::Size() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}

void MessageRecorder::Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
}

void MessageRecorder::Reset() {
    std::lock_guard lock(mutex_);
    messages_.clear();
    labels_.clear();
    only_.clear();
    ignored_.clear();
}

LRESULT Dispatch(const MSG& msg) {
    // Saves and restores the previous mark, so a nested loop's Dispatch inside a procedure leaves
    // the outer mark as it found it.
    const MSG* outer = t_dispatching;
    t_dispatching = &msg;
    LRESULT result = DispatchMessageW(&msg);
    t_dispatching = outer;
    return result;
}

}  // namespace hw::test

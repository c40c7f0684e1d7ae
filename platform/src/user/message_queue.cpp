#include "message_queue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "activation.h"
#include "client/host_call.h"
#include "client/idle_report.h"
#include "gdi/paint_state.h"
#include "kernel/device_time.h"
#include "local_windows.h"
#include "shell/menu_bar.h"

namespace platform::user {
namespace {

namespace proto = hw::proto;

thread_local ThreadQueue t_queue;
// Whether the thread is inside a window procedure answering another thread's send.
thread_local bool t_inSend = false;

// A second press on the same window soon after the first, near it, is a double
// click for a window whose class asks for them (CS_DBLCLKS).
UINT ClickMessage(const MSG& m) {
    struct LastClick {
        std::uint64_t hwnd = 0;
        DWORD time = 0;
        int x = 0, y = 0;
    };
    thread_local LastClick last;
    int x = short(LOWORD(m.lParam)), y = short(HIWORD(m.lParam));
    auto w = FindLocal(m.hwnd);
    bool wants = w && w->windowClass && (w->windowClass->info.style & CS_DBLCLKS);
    bool twice = last.hwnd == WireHandle(m.hwnd) && m.time - last.time <= GetDoubleClickTime() &&
                 std::abs(x - last.x) <= 4 && std::abs(y - last.y) <= 4;
    if (wants && twice) {
        last = LastClick{};
        return WM_LBUTTONDBLCLK;
    }
    last = LastClick{WireHandle(m.hwnd), m.time, x, y};
    return WM_LBUTTONDOWN;
}

// Events from the host land in the queue of the thread whose connection they
// came on; that is always the thread that owns the window.
void OnHostEvent(const hw::Frame& frame) {
    ThreadQueue& q = t_queue;
    const auto* p = frame.payload.data();
    size_t n = frame.payload.size();
    switch (proto::EventOp(frame.header.op)) {
        case proto::EventOp::PostedMessageEvent:
            if (auto e = hw::wire::Decode<proto::PostedMessageEvent>(p, n))
                q.posted.push_back(MSG{FromWire(e->hwnd),
                                       e->msg,
                                       WPARAM(e->wParam),
                                       LPARAM(e->lParam),
                                       GetTickCount(),
                                       {0, 0}});
            break;
        case proto::EventOp::SentMessageEvent:
            if (auto e = hw::wire::Decode<proto::SentMessageEvent>(p, n))
                q.sent.push_back(SentMessage{e->sendId, FromWire(e->hwnd), e->msg,
                                             WPARAM(e->wParam), LPARAM(e->lParam),
                                             std::move(e->text)});
            break;
        case proto::EventOp::KeyHookEvent:
            if (auto e = hw::wire::Decode<proto::KeyHookEvent>(p, n))
                q.hookCalls.push_back(
                    HookCall{e->call, e->hook, e->vk, e->down, e->time, e->injected});
            break;
        case proto::EventOp::InputMessageEvent:
            if (auto e = hw::wire::Decode<proto::InputMessageEvent>(p, n)) {
                // Keys go to the focus window; a tap stays where it landed.
                bool key = e->msg == WM_KEYDOWN || e->msg == WM_KEYUP;
                MSG m{key ? KeyTarget(FromWire(e->hwnd)) : FromWire(e->hwnd),
                      e->msg,
                      WPARAM(e->wParam),
                      LPARAM(e->lParam),
                      GetTickCount(),
                      {0, 0}};
                if (m.message == WM_LBUTTONDOWN) m.message = ClickMessage(m);
                q.input.push_back(m);
            }
            break;
        case proto::EventOp::WakeEvent:  // only ends the wait
        case proto::EventOp::Count:
            break;
    }
}

const bool g_sinkInstalled = [] {
    SetHostEventSink(OnHostEvent);
    return true;
}();

bool Matches(const MSG& m, HWND hwnd, UINT first, UINT last) {
    if (hwnd && WireHandle(m.hwnd) != WireHandle(hwnd)) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

// Takes every event the host has already sent, without waiting.
void Drain() {
    while (WaitForHostEvent(0)) {
    }
}

// Finds the next message in the platform's order. Sent messages are answered on
// the way and never returned.
bool Next(MSG& out, HWND hwnd, UINT first, UINT last, bool remove) {
    ThreadQueue& q = t_queue;
    AnswerSentMessages();
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!Matches(*it, hwnd, first, last)) continue;
        out = *it;
        if (remove) q.posted.erase(it);
        return true;
    }
    if (q.quit) {
        out = MSG{nullptr, WM_QUIT, WPARAM(q.quitCode), 0, GetTickCount(), {0, 0}};
        if (remove) q.quit = false;
        return true;
    }
    for (auto it = q.input.begin(); it != q.input.end(); ++it) {
        if (!Matches(*it, hwnd, first, last)) continue;
        out = *it;
        if (remove) {
            q.input.erase(it);
            if (out.message == WM_KEYDOWN || out.message == WM_KEYUP)
                q.keyState[out.wParam & 0xFF] = out.message == WM_KEYDOWN ? 0x80 : 0;
        }
        // Soft keys and taps on the menu bar, and all input while a popup menu
        // is open, are the menus'; they win over the focus window and dialogs.
        platform::shell::RouteInputToMenus(out);
        return true;
    }
    // Paint comes when nothing is queued, before timers; it stays until the
    // window validates its area, so it is never removed here.
    if ((first == 0 && last == 0) || (first <= WM_PAINT && last >= WM_PAINT)) {
        if (platform::gdi::NextPaintMessage(hwnd, out)) return true;
    }
    if (first == 0 || (first <= WM_TIMER && last >= WM_TIMER)) {
        std::int64_t now = DeviceTicksNs();
        for (Timer& t : q.timers) {
            if (t.dueNs > now || (hwnd && WireHandle(t.hwnd) != WireHandle(hwnd))) continue;
            out = MSG{t.hwnd,         WM_TIMER, WPARAM(t.id), reinterpret_cast<LPARAM>(t.proc),
                      GetTickCount(), {0, 0}};
            // One WM_TIMER stands for every period that has passed, as on the
            // platform: a slow thread does not get a burst of them.
            if (remove) t.dueNs = now + std::int64_t(t.period) * 1000000;
            return true;
        }
    }
    return false;
}

// The tick count at which the next timer is due, or -1 when there is none.
std::int64_t NextTimerTick() {
    ThreadQueue& q = t_queue;
    if (q.timers.empty()) return -1;
    return std::min_element(q.timers.begin(), q.timers.end(),
                            [](auto& a, auto& b) { return a.dueNs < b.dueNs; })
        ->dueNs;
}

// Real nanoseconds until the next timer is due, or -1 when there is none.
std::int64_t UntilNextTimer() {
    ThreadQueue& q = t_queue;
    if (q.timers.empty()) return -1;
    hw::ClockReading now = ReadDeviceClock();
    std::int64_t due = std::min_element(q.timers.begin(), q.timers.end(), [](auto& a, auto& b) {
                           return a.dueNs < b.dueNs;
                       })->dueNs;
    std::int64_t wait =
        std::max<std::int64_t>(0, std::int64_t(double(due - now.tickNs) / now.rate));
    // Wake at least once a second so that a change of the clock's rate is noticed.
    return std::min<std::int64_t>(wait, 1000000000);
}

}  // namespace

ThreadQueue& CurrentQueue() {
    return t_queue;
}

ThreadQueue::~ThreadQueue() {
    RemoveThreadWindows(this);
}

LRESULT CallLocal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto w = FindLocal(hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(w->hwnd, msg, wParam, lParam);
}

void AnswerSentMessages() {
    AnswerHookCalls();
    ThreadQueue& q = t_queue;
    while (!q.sent.empty()) {
        SentMessage m = std::move(q.sent.front());
        q.sent.pop_front();
        LRESULT result = 0;
        std::u16string text;
        // Restored after the call: a procedure may itself answer further sends
        // while it waits on a send of its own.
        bool outer = t_inSend;
        t_inSend = true;
        if (OwnWindow(m.hwnd)) {
            // Text travels by value between programs; here it becomes the pointer
            // the window procedure expects.
            if (m.msg == WM_SETTEXT) {
                result =
                    CallLocal(m.hwnd, m.msg, m.wParam, reinterpret_cast<LPARAM>(m.text.c_str()));
            } else if (m.msg == WM_GETTEXT) {
                size_t room = std::min<size_t>(m.wParam, 32768);
                std::u16string buffer(room + 1, u'\0');
                result =
                    room ? CallLocal(m.hwnd, m.msg, room, reinterpret_cast<LPARAM>(buffer.data()))
                         : 0;
                text.assign(buffer.c_str());
            } else {
                result = CallLocal(m.hwnd, m.msg, m.wParam, m.lParam);
            }
        }
        t_inSend = outer;
        TellHost(proto::SendReply{m.sendId, std::int64_t(result), text});
    }
}

void ForgetWindowMessages(HWND hwnd) {
    ThreadQueue& q = t_queue;
    std::erase_if(q.timers, [&](const Timer& t) { return WireHandle(t.hwnd) == WireHandle(hwnd); });
    std::erase_if(q.posted, [&](const MSG& m) { return WireHandle(m.hwnd) == WireHandle(hwnd); });
    std::erase_if(q.input, [&](const MSG& m) { return WireHandle(m.hwnd) == WireHandle(hwnd); });
    if (WireHandle(q.focus) == WireHandle(hwnd)) q.focus = nullptr;
    platform::shell::OnWindowGone(hwnd);
}

}  // namespace platform::user

using namespace platform::user;

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    for (;;) {
        Drain();
        if (Next(*msg, hwnd, first, last, true)) return msg->message != WM_QUIT;
        std::int64_t wait = UntilNextTimer();
        platform::ReportIdle(NextTimerTick());
        if (!platform::WaitForHostEvent(wait)) {
            // Without a host there is nothing to wait on but the timers; sleep in
            // short steps rather than spin.
            if (GetLastError() == ERROR_SERVICE_NOT_ACTIVE)
                Sleep(DWORD(wait < 0 ? 100 : std::min<std::int64_t>(wait / 1000000 + 1, 100)));
        }
    }
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    if (!msg) return FALSE;
    Drain();
    return Next(*msg, hwnd, first, last, remove & PM_REMOVE) ? TRUE : FALSE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, UINT_PTR(msg->wParam), GetTickCount());
        return 0;
    }
    auto w = msg->hwnd ? OwnWindow(msg->hwnd) : nullptr;
    if (!w) return 0;
    if (msg->message == WM_SHOWWINDOW) {
        // Shown or hidden by another thread or program: the window's own record
        // and what is due to be painted follow.
        bool visible = msg->wParam != 0, was = (w->style & WS_VISIBLE) != 0;
        if (visible != was) {
            w->style = visible ? (w->style | WS_VISIBLE) : (w->style & ~WS_VISIBLE);
            platform::gdi::OnWindowShown(msg->hwnd, visible, was);
        }
    }
    // Brought to the front by another thread or program: it comes in front of
    // the program's other windows too, and the focus follows. Activations
    // arrive in the order they happened, so the last one leaves all right.
    if (msg->message == WM_ACTIVATE) {
        if (LOWORD(msg->wParam) != WA_INACTIVE) platform::gdi::OnWindowRaised(msg->hwnd);
        LRESULT result = CallLocal(msg->hwnd, msg->message, msg->wParam, msg->lParam);
        FollowActivation(msg->hwnd, msg->wParam);
        return result;
    }
    return CallLocal(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!hwnd || OwnWindow(hwnd)) {
        // To the calling thread itself: no round trip.
        CurrentQueue().posted.push_back(MSG{hwnd, msg, wParam, lParam, GetTickCount(), {0, 0}});
        return TRUE;
    }
    std::uint64_t target = hwnd == HWND_BROADCAST ? 0xFFFF : WireHandle(hwnd);
    auto r = platform::CallHost(
        hw::proto::PostMessage{target, msg, std::uint64_t(wParam), std::int64_t(lParam)});
    if (!r) return FALSE;
    if (r->status != 0) {
        SetLastError(r->status);
        return FALSE;
    }
    return TRUE;
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (OwnWindow(hwnd)) return CallLocal(hwnd, msg, wParam, lParam);
    std::u16string text;
    if (msg == WM_SETTEXT && lParam) text = reinterpret_cast<LPCWSTR>(lParam);
    auto r =
        platform::CallHost(hw::proto::SendMessage{WireHandle(hwnd), msg, std::uint64_t(wParam),
                                                  std::int64_t(lParam), text, HW_SEND_TIMEOUT_MS},
                           AnswerSentMessages);
    if (!r) return 0;
    if (r->status != 0) {
        SetLastError(r->status);
        return 0;
    }
    if (msg == WM_GETTEXT && lParam && wParam > 0) {
        size_t n = std::min<size_t>(r->text.size(), size_t(wParam) - 1);
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        std::memcpy(out, r->text.data(), n * sizeof(WCHAR));
        out[n] = 0;
        return LRESULT(n);
    }
    return LRESULT(r->result);
}

BOOL InSendMessage() {
    return t_inSend ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) {
    CurrentQueue().quit = true;
    CurrentQueue().quitCode = exitCode;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (hwnd && !OwnWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    ThreadQueue& q = CurrentQueue();
    if (!hwnd) id = q.nextTimerId++;
    std::int64_t due = platform::DeviceTicksNs() + std::int64_t(elapse) * 1000000;
    // A timer of the same window and id is replaced.
    for (Timer& t : q.timers) {
        if (WireHandle(t.hwnd) == WireHandle(hwnd) && t.id == id) {
            t = Timer{hwnd, id, elapse, proc, due};
            return hwnd ? id : t.id;
        }
    }
    q.timers.push_back(Timer{hwnd, id, elapse, proc, due});
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    ThreadQueue& q = CurrentQueue();
    // Removing from the list is safe inside the timer's own handler: WM_TIMER is
    // made afresh from the list each time, never held across a dispatch.
    auto gone = std::erase_if(q.timers, [&](const Timer& t) {
        return WireHandle(t.hwnd) == WireHandle(hwnd) && t.id == id;
    });
    return gone ? TRUE : FALSE;
}

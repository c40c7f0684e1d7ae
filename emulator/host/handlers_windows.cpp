// Requests about windows and the messages between them.
#include "host.h"
#include "status_codes.h"
#include "utf16.h"

namespace hw::host {
namespace {

// A window handle equal to kBroadcast makes PostToWindow deliver to many windows instead of
// looking up one.
constexpr std::uint64_t kBroadcast = 0xFFFF;
// Any of x, y, width or height equal to kUseDefault in a create request asks the host to choose
// placement; see the create handler.
constexpr std::int32_t kUseDefault = std::int32_t(0x80000000u);
constexpr std::uint32_t kWsChild = 0x40000000u;
constexpr std::uint32_t kWsVisible = 0x10000000u;
// The host posts these itself: kWmShowWindow when another program shows or hides a window,
// kWmActivate with kWaInactive or kWaActive when the foreground moves.
constexpr std::uint32_t kWmShowWindow = 0x0018;
constexpr std::uint32_t kWmActivate = 0x0006;
constexpr std::uint32_t kWaInactive = 0, kWaActive = 1;
// Bound, in UTF-16 units, on window text and on text carried by a sent message; longer text gets
// kInvalidParameter.
constexpr size_t kMaxText = 32767;
// Used when a SendMessage request gives a timeout of zero.
constexpr std::uint32_t kDefaultSendTimeoutMs = 5000;

}  // namespace

// Delivers a message as an event on the connection that owns the target window, and returns
// without waiting for it to be handled. An unknown handle gives kInvalidWindow.
std::uint32_t Host::PostToWindow(std::uint64_t hwnd, std::uint32_t msg, std::uint64_t wParam,
                                 std::int64_t lParam) {
    if (hwnd == kBroadcast) {
        // Each window in Siblings(0) gets its own copy through its owner's connection; a broadcast
        // reports kOk even when the list is empty.
        for (std::uint64_t top : windows_.Siblings(0))
            SendEvent(windows_.Find(top)->connection,
                      proto::PostedMessageEvent{top, msg, wParam, lParam});
        return kOk;
    }
    WindowRecord* w = windows_.Find(hwnd);
    if (!w) return kInvalidWindow;
    SendEvent(w->connection, proto::PostedMessageEvent{w->hwnd, msg, wParam, lParam});
    return kOk;
}

// Completes a SendMessage left pending: the reply carries the sender's original request id, so the
// sender's waiting call returns with this status, result and text.
void Host::AnswerSend(const SendRouter::Send& send, std::uint32_t status, std::int64_t result,
                      std::u16string text) {
    SendReply(send.sender, proto::Op::SendMessage, send.request,
              proto::SendMessage::Reply{status, result, std::move(text)});
}

// Tells the two windows of a foreground change. previous is the foreground before the change and
// the table gives the current one. A window owned by requester gets no posted message; its part is
// returned in the Activation instead, for the requester's reply. Every other window involved gets
// WM_ACTIVATE posted.
proto::Activation Host::Activate(std::uint64_t previous, std::uint64_t requester) {
    proto::Activation own{};
    std::uint64_t now = windows_.Foreground();
    // An unchanged foreground yields an all-zero Activation and posts nothing.
    if (previous == now) return own;
    const WindowRecord* was = windows_.Find(previous);
    const WindowRecord* is = windows_.Find(now);
    // The other window is named only within one program.
    bool oneProgram = was && is && was->pid == is->pid;
    std::int64_t wasParam = oneProgram ? std::int64_t(previous) : 0;
    std::int64_t isParam = oneProgram ? std::int64_t(now) : 0;
    // A previous foreground that has already been destroyed is not found and hears nothing.
    if (was) {
        if (was->connection == requester)
            own.inactive = previous, own.inactiveOther = isParam;
        else
            PostToWindow(previous, kWmActivate, kWaInactive, isParam);
    }
    if (is) {
        if (is->connection == requester)
            own.active = now, own.activeOther = wasParam;
        else
            PostToWindow(now, kWmActivate, kWaActive, wasParam);
    }
    return own;
}

// Runs when a connection closes. The foreground is read before the windows go, so Activate can
// compare it with the foreground left once they are gone.
void Host::ForgetWindowsOf(std::uint64_t connection) {
    std::uint64_t foreground = windows_.Foreground();
    // The input router forgets every destroyed handle, so no later key is routed to it.
    for (std::uint64_t gone : windows_.DestroyOwnedBy(connection)) input_.ForgetWindow(gone);
    // Sends owed by the connection that went fail at once; its own sends vanish.
    for (const SendRouter::Send& send : sends_.ConnectionGone(connection))
        AnswerSend(send, kInvalidWindow, 0, u"");
    // The closed connection is the requester, so the returned Activation is discarded; the new
    // foreground cannot belong to that connection, since its windows are gone, and therefore gets
    // WM_ACTIVATE posted.
    Activate(foreground, connection);
}

// Checks run in order: name and text bounds, then parent, then WS_CHILD without a parent, then
// owner. Only one of parent and owner is used, and a parent wins. An owner must be a window
// without a parent, on the caller's own connection.
std::optional<proto::WindowCreate::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                       const proto::WindowCreate& r) {
    // The class name must have 1 to 256 units.
    if (r.className.empty() || r.className.size() > 256 || r.text.size() > kMaxText)
        return proto::WindowCreate::Reply{kInvalidParameter, {}};
    WindowRecord w;
    if (r.parent) {
        WindowRecord* parent = windows_.Find(r.parent);
        if (!parent) return proto::WindowCreate::Reply{kInvalidWindow, {}};
        // Children live on their parent's thread, so that destroying a window
        // never needs another thread's help.
        if (parent->connection != c.id) return proto::WindowCreate::Reply{kAccessDenied, {}};
        w.parent = parent->hwnd;
    } else if (r.style & kWsChild) {
        return proto::WindowCreate::Reply{kInvalidParameter, {}};
    } else if (r.owner) {
        WindowRecord* owner = windows_.Find(r.owner);
        if (!owner || owner->parent) return proto::WindowCreate::Reply{kInvalidWindow, {}};
        if (owner->connection != c.id) return proto::WindowCreate::Reply{kAccessDenied, {}};
        w.owner = owner->hwnd;
    }
    w.connection = c.id;
    w.pid = c.pid;
    w.className = r.className;
    w.text = r.text;
    w.style = r.style & ~kWsVisible;  // shown by the owner once WM_CREATE has agreed
    w.exStyle = r.exStyle;
    w.id = r.id;
    // A top-level window with default placement takes the work area: the screen
    // below the status bar (a menu bar made for it later takes its bottom).
    bool defaultSize = r.width == kUseDefault || r.height == kUseDefault;
    int statusBar = w.parent ? 0 : BarHeight(config_.screenWidth, config_.screenHeight);
    w.x = r.x == kUseDefault ? 0 : r.x;
    w.y = r.y == kUseDefault ? statusBar : r.y;
    w.width = defaultSize ? (w.parent ? 0 : config_.screenWidth) : r.width;
    w.height = defaultSize ? (w.parent ? 0 : config_.screenHeight - w.y) : r.height;
    // The reply describes the record as the table stored it, including the handle it assigned.
    const WindowRecord& made = windows_.Create(std::move(w));
    return proto::WindowCreate::Reply{kOk, windows_.Info(made)};
}

// Only the owning connection may destroy a window. The reply lists every handle that Destroy
// removed, and the input router forgets each one.
std::optional<proto::WindowDestroy::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                        const proto::WindowDestroy& r) {
    WindowRecord* w = windows_.Find(r.hwnd);
    if (!w) return proto::WindowDestroy::Reply{kInvalidWindow, {}, {}};
    if (w->connection != c.id) return proto::WindowDestroy::Reply{kAccessDenied, {}, {}};
    std::uint64_t foreground = windows_.Foreground();
    proto::WindowDestroy::Reply reply{kOk, windows_.Destroy(r.hwnd), {}};
    for (std::uint64_t gone : reply.destroyed) input_.ForgetWindow(gone);
    // The requester's own activation changes come back in this reply rather than as posted
    // messages.
    reply.activation = Activate(foreground, c.id);
    return reply;
}

// Any connection may query any window; the last field tells the caller whether it owns the window.
std::optional<proto::WindowQuery::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                      const proto::WindowQuery& r) {
    WindowRecord* w = windows_.Find(r.hwnd);
    if (!w) return proto::WindowQuery::Reply{kInvalidWindow, {}, false};
    return proto::WindowQuery::Reply{kOk, windows_.Info(*w), w->connection == c.id};
}

std::optional<proto::WindowUpdate::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                       const proto::WindowUpdate& r) {
    WindowRecord* w = windows_.Find(r.hwnd);
    if (!w) return proto::WindowUpdate::Reply{kInvalidWindow};
    if (w->connection != c.id) return proto::WindowUpdate::Reply{kAccessDenied};
    if (r.what == proto::kWindowText) {
        if (r.text.size() > kMaxText) return proto::WindowUpdate::Reply{kInvalidParameter};
        w->text = r.text;
    } else if (r.what == proto::kWindowStyle) {
        // The visibility bit is never taken from the request. Example: a visible window given
        // style 0 ends with style kWsVisible.
        w->style = (r.style & ~kWsVisible) | (w->visible ? kWsVisible : 0);
    } else {
        return proto::WindowUpdate::Reply{kInvalidParameter};
    }
    return proto::WindowUpdate::Reply{kOk};
}

std::optional<proto::WindowMove::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                     const proto::WindowMove& r) {
    WindowRecord* w = windows_.Find(r.hwnd);
    if (!w) return proto::WindowMove::Reply{kInvalidWindow};
    if (w->connection != c.id) return proto::WindowMove::Reply{kAccessDenied};
    if (r.width < 0 || r.height < 0) return proto::WindowMove::Reply{kInvalidParameter};
    w->x = r.x;
    w->y = r.y;
    w->width = r.width;
    w->height = r.height;
    return proto::WindowMove::Reply{kOk};
}

// No ownership check here: any connection may show or hide any window. The reply reports the
// visibility the window had before.
std::optional<proto::WindowShow::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                     const proto::WindowShow& r) {
    WindowRecord* w = windows_.Find(r.hwnd);
    if (!w) return proto::WindowShow::Reply{kInvalidWindow, false, {}};
    bool was = w->visible;
    w->visible = r.visible;
    w->style = r.visible ? (w->style | kWsVisible) : (w->style & ~kWsVisible);
    std::uint64_t hwnd = w->hwnd, owner = w->connection;
    bool topLevel = w->parent == 0;
    // The owner's own ShowWindow sends WM_SHOWWINDOW itself; another program's
    // reaches it as a posted one.
    if (owner != c.id && was != r.visible) PostToWindow(hwnd, kWmShowWindow, r.visible ? 1 : 0, 0);
    proto::Activation activation{};
    std::uint64_t foreground = windows_.Foreground();
    // Hiding the foreground top-level window makes the table choose a new foreground, given the
    // window's owner (0 when it has none), and both windows then hear of the change.
    if (topLevel && !r.visible && foreground == hwnd) {
        windows_.ChooseForeground(w->owner);
        activation = Activate(foreground, c.id);
    }
    return proto::WindowShow::Reply{kOk, was, activation};
}

// A null pointer for class or text means that criterion matches any window.
std::optional<proto::WindowFind::Reply> Host::Handle(Connection&, std::uint32_t,
                                                     const proto::WindowFind& r) {
    return proto::WindowFind::Reply{
        windows_.FindTopLevel(r.anyClass ? nullptr : &r.className, r.anyText ? nullptr : &r.text)};
}

std::optional<proto::WindowChildren::Reply> Host::Handle(Connection&, std::uint32_t,
                                                         const proto::WindowChildren& r) {
    // A parent of 0 is allowed without lookup; a nonzero parent must exist.
    if (r.parent && !windows_.Find(r.parent))
        return proto::WindowChildren::Reply{kInvalidWindow, {}};
    proto::WindowChildren::Reply reply{kOk, {}};
    for (std::uint64_t hwnd : windows_.Siblings(WindowTable::Normalize(r.parent)))
        reply.windows.push_back(windows_.Info(*windows_.Find(hwnd)));
    return reply;
}

std::optional<proto::WindowRelative::Reply> Host::Handle(Connection&, std::uint32_t,
                                                         const proto::WindowRelative& r) {
    // Relative gives nothing both for an unknown window and for a missing relation. The second
    // lookup tells the two apart.
    std::optional<std::uint64_t> other = windows_.Relative(r.hwnd, r.relation);
    if (!other)
        return proto::WindowRelative::Reply{
            windows_.Find(r.hwnd) ? kInvalidParameter : kInvalidWindow, 0};
    return proto::WindowRelative::Reply{kOk, *other};
}

std::optional<proto::SetForeground::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                        const proto::SetForeground& r) {
    if (!windows_.Find(r.hwnd)) return proto::SetForeground::Reply{kInvalidWindow, {}};
    // SetForeground returns the foreground it replaced, and Activate compares it with r.hwnd now
    // in front.
    std::uint64_t previous = windows_.SetForeground(r.hwnd);
    return proto::SetForeground::Reply{kOk, Activate(previous, c.id)};
}

std::optional<proto::GetForeground::Reply> Host::Handle(Connection&, std::uint32_t,
                                                        const proto::GetForeground&) {
    return proto::GetForeground::Reply{windows_.Foreground()};
}

std::optional<proto::PostMessage::Reply> Host::Handle(Connection&, std::uint32_t,
                                                      const proto::PostMessage& r) {
    return proto::PostMessage::Reply{PostToWindow(r.hwnd, r.msg, r.wParam, r.lParam)};
}

// Returns no reply now. The router keeps the sender and request id, and the reply comes later
// through AnswerSend: when the target answers, when the deadline passes (kTimeout) or when the
// target's connection closes (kInvalidWindow). Example: timeoutMs 0 becomes 5000 ms, giving a
// deadline of now plus 5,000,000,000 ns.
std::optional<proto::SendMessage::Reply> Host::Handle(Connection& c, std::uint32_t id,
                                                      const proto::SendMessage& r) {
    WindowRecord* w = windows_.Find(r.hwnd);
    if (!w) return proto::SendMessage::Reply{kInvalidWindow, 0, u""};
    if (r.text.size() > kMaxText) return proto::SendMessage::Reply{kInvalidParameter, 0, u""};
    std::uint32_t timeout = r.timeoutMs ? r.timeoutMs : kDefaultSendTimeoutMs;
    std::uint64_t sendId =
        sends_.Begin(c.id, id, w->connection, MonotonicNs() + std::int64_t(timeout) * 1000000);
    SendEvent(w->connection,
              proto::SentMessageEvent{sendId, w->hwnd, r.msg, r.wParam, r.lParam, r.text});
    return std::nullopt;
}

// An answer to an unknown or expired send, or from a connection that was not asked, is ignored.
// SendReply itself never gets a reply.
std::optional<proto::SendReply::Reply> Host::Handle(Connection& c, std::uint32_t,
                                                    const proto::SendReply& r) {
    // Only the thread that was asked may answer.
    if (std::optional<SendRouter::Send> send = sends_.Answer(r.sendId, c.id))
        AnswerSend(*send, kOk, r.result, r.text);
    return std::nullopt;
}

std::optional<proto::ListWindows::Reply> Host::Handle(Connection&, std::uint32_t,
                                                      const proto::ListWindows&) {
    // A snapshot of every window together with the current foreground.
    return proto::ListWindows::Reply{windows_.All(), windows_.Foreground()};
}

}  // namespace hw::host

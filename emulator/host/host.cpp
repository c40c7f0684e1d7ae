/*
 * Runs the device host, a single-threaded epoll loop that serves client programs over a Unix
 * socket. Start loads the device config, takes an exclusive lock for the device, opens the
 * database and builds each subsystem in a fixed order, then registers the listening socket and a
 * signalfd; Run relies on all of it. Each turn of Run accepts clients, reads their frames, passes
 * each one by op to a typed Handle overload, and queues replies with a bounded backlog. It then
 * expires waits, trims the event log and advances timed work. Closing a connection releases
 * everything it held, and a stop signal ends the loop through Shutdown.
 */
#include "host.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

#include "local_time.h"
#include "status_codes.h"

namespace hw::host {
namespace {

// Connection ids are also used as epoll tags, so Run compares these values and kWakeTimerTag
// before looking a tag up as a connection.
constexpr std::uint64_t kListenTag = 1;
constexpr std::uint64_t kSignalTag = 2;
// A client that stops reading its replies is dropped before it can make the host
// hold an unbounded backlog for it.
constexpr size_t kMaxBacklog = 16u << 20;
// The event log is trimmed every kTrimEvery appends, kTrimBatch entries at most
// at a time: a short delete between two requests, and still far more than the
// appends in between, so a log over its bound shrinks back quickly.
constexpr int kTrimEvery = 32;
constexpr std::size_t kTrimBatch = 512;

}  // namespace

// layout_ is built from options_ after options_ has been moved in, so options_ must stay declared
// before layout_.
Host::Host(HostOptions options) : options_(std::move(options)), layout_{options_.deviceDir} {}

// Closes every client socket and each descriptor that Start opened; descriptors never opened are
// skipped when negative. Closing lockFd_ releases the device lock.
Host::~Host() {
    for (auto& [id, c] : connections_) ::close(c->fd);
    for (int fd : {epoll_, listen_, signals_, lockFd_})
        if (fd >= 0) ::close(fd);
}

// On failure returns false with error set. Anything already built is left for the destructor. The
// order matters: the config is needed for the time zone and the subsystems, and the database
// before every store that uses it.
bool Host::Start(std::string& error) {
    auto config = DeviceConfig::Load(layout_.Config(), error);
    if (!config) {
        error = "no device in " + layout_.dir.string() + " (" + error +
                "); create one with emuctl init";
        return false;
    }
    config_ = *config;
    // The run folder holds the console's address with its token.
    if (!MakeDevicePrivate(layout_, error)) return false;

    // One host per device: the lock is released by the kernel however the host ends.
    lockFd_ = ::open((layout_.Run() / "host.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        error = "another device host already serves " + layout_.dir.string();
        return false;
    }
    // A leading colon makes the C library read the zone as a name, not as a rule; tzset applies it
    // to local-time formatting such as FormatLocalTime.
    std::string tz = ":" + config_.timeZone;
    ::setenv("TZ", tz.c_str(), 1);
    ::tzset();

    db_ = Database::Open(layout_.Database(), error);
    if (!db_) return false;
    registry_ = std::make_unique<RegistryStore>(*db_);
    // The speaker reads the clock only once it plays, which is after the start.
    speaker_ = std::make_unique<Speaker>(
        layout_.Root(), *db_, [this] { return clock_->NowMs(); }, AreaLog());
    // No call outlives the host: state values left by one that was killed go.
    phone_ = std::make_unique<PhoneLine>(ParseLineNames(config_.phoneLines), *db_, AreaLog());
    ClearCallState();
    log_ = std::make_unique<EventLog>(*db_);
    secrets_ = UserSecrets::Load(layout_.UserKey(), error);
    if (!secrets_) return false;
    ClockPage* page = MapClockPage(layout_.ClockPage(), true);
    if (!page) {
        error = "cannot map the clock page " + layout_.ClockPage().string();
        return false;
    }
    clock_ = std::make_unique<DeviceClock>(*page, *db_);
    screen_ = std::make_unique<Screen>(layout_, config_.screenWidth, config_.screenHeight);
    radios_ = std::make_unique<Radios>(config_, *db_);
    sim_ = std::make_unique<Sim>(config_, *db_);

    // Blocking these signals means they arrive only as reads on the signalfd inside the loop.
    // Ignoring SIGPIPE means a write to a closed client fails with an error instead of ending the
    // host.
    sigset_t mask;
    sigemptyset(&mask);
    for (int s : {SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&mask, s);
    ::sigprocmask(SIG_BLOCK, &mask, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    signals_ = ::signalfd(-1, &mask, SFD_CLOEXEC | SFD_NONBLOCK);
    listen_ = ListenUnix(layout_.Socket());
    if (listen_ < 0) {
        error = "cannot listen on " + layout_.Socket().string() + ": " + std::strerror(errno);
        return false;
    }
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kListenTag;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, listen_, &ev);
    ev.data.u64 = kSignalTag;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, signals_, &ev);

    // The pid file is written only after the socket is listening.
    std::ofstream(layout_.PidFile(), std::ios::trunc) << ::getpid() << "\n";
    startedMono_ = MonotonicNs();
    Log("device.boot", "device host " + std::to_string(::getpid()) + " serving " +
                           std::filesystem::absolute(layout_.dir).string());
    // Start's result is whatever the remaining boot steps return.
    return StartNotificationsAndBoot(error);
}

void Host::Log(std::string_view kind, std::string_view text) {
    // Entries use device time once the clock exists. Before that, for example in early Start
    // messages, they use real time converted from ns to ms.
    std::int64_t now = clock_ ? clock_->NowMs() : RealtimeNs() / 1000000;
    if (log_) log_->Append(now, kind, text);
    // The bound is checked every few appends, never inside the caller's
    // transaction: the loop trims when the request is done.
    if (++appendsSinceTrim_ >= kTrimEvery) trimDue_ = true;
    if (options_.foreground) {
        std::printf("%s  %-16.*s %.*s\n", hw::FormatLocalTime(now).c_str(), int(kind.size()),
                    kind.data(), int(text.size()), text.data());
        std::fflush(stdout);
    }
}

// Trimming continues while Trim reports a full batch. Example: 1300 rows over the bound are
// removed as 512, 512 and 276. After each full batch trimDue_ stays true, so the next loop turn
// does not sleep; the third batch is short, and trimming stops.
void Host::TrimLog() {
    appendsSinceTrim_ = 0;
    trimDue_ = log_ && log_->Trim(config_.eventLogRows, kTrimBatch) == kTrimBatch;
}

// Each subsystem's log goes through Log, so it shares timestamps, trimming and foreground echo.
// The sink captures this, so it must not outlive the host.
LogSink Host::AreaLog() {
    return [this](std::string_view kind, std::string_view text) { Log(kind, text); };
}

// Each turn waits, handles every ready descriptor, then runs the timed work in a fixed order.
// Returns 0 after Shutdown; an epoll_wait failure other than EINTR also leads to Shutdown.
int Host::Run() {
    std::vector<epoll_event> events(64);
    while (!stopping_) {
        int n = ::epoll_wait(epoll_, events.data(), int(events.size()), NextTimeoutMs());
        if (n < 0 && errno != EINTR) break;
        for (int i = 0; i < n; ++i) {
            std::uint64_t tag = events[i].data.u64;
            if (tag == kListenTag) {
                Accept();
            } else if (tag == kSignalTag) {
                HandleSignals();
            } else if (tag == kWakeTimerTag) {
                OnWakeTimer();
            } else {
                auto it = connections_.find(tag);
                // A connection closed earlier in the same batch may still have an event here; the
                // event is skipped.
                if (it == connections_.end()) continue;
                Connection& c = *it->second;
                if (events[i].events & EPOLLOUT) OnWritable(c);
                // OnWritable may have closed the connection, so it is looked up again before
                // reading.
                if (connections_.count(tag) && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)))
                    OnReadable(c);
            }
        }
        ExpireWaits();
        if (trimDue_) TrimLog();
        KeepRinging();
        StepWarp();
    }
    Shutdown();
    return 0;
}

// Takes the nearest deadline of all timed work. Example: a deadline 1.5 ms away gives (1,500,000 +
// 999,999) / 1,000,000 = 2 ms. Rounding up keeps the loop from waking before the deadline. A
// deadline already passed gives a negative value, clamped to 0.
int Host::NextTimeoutMs() const {
    std::optional<std::int64_t> next;
    for (std::optional<std::int64_t> due :
         {mutexes_.NextDeadline(), processes_.NextWaitDeadline(), sends_.NextDeadline(),
          input_.HookDeadline(), radios_->NextDue(), clock_->NextSave(), nextRingCheck_,
          warp_.GiveUpAt()})
        if (due && (!next || *due < *next)) next = due;
    if (trimDue_) return 0;  // the event log is trimmed before the host sleeps
    if (!next) return -1;    // idle: sleep until something happens
    std::int64_t wait = (*next - MonotonicNs() + 999999) / 1000000;
    return int(std::clamp<std::int64_t>(wait, 0, INT_MAX));
}

// Accepts until accept4 fails, whatever the error. If SO_PEERCRED fails, the connection's pid
// keeps its default.
void Host::Accept() {
    for (;;) {
        int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        auto c = std::make_unique<Connection>();
        c->id = nextConnection_++;
        c->fd = fd;
        ucred cred{};
        socklen_t len = sizeof cred;
        // The peer's pid is what Describe, Detach and window creation use for this connection.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0)
            c->pid = std::uint32_t(cred.pid);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = c->id;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev);
        connections_.emplace(c->id, std::move(c));
    }
}

// Reads until a short read or EAGAIN; a full 64 KiB read means more may be waiting. Then every
// complete frame is dispatched in arrival order. End of stream or a read error closes the
// connection.
void Host::OnReadable(Connection& c) {
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(c.fd, buffer, sizeof buffer);
        if (n > 0) {
            c.in.Append(buffer, size_t(n));
            if (size_t(n) < sizeof buffer) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        CloseConnection(c.id);  // end of stream: the thread or its process has ended
        return;
    }
    // The id is kept because Dispatch may destroy c.
    std::uint64_t id = c.id;
    for (;;) {
        bool bad = false;
        std::optional<Frame> frame = c.in.Next(bad);
        if (bad) {
            Drop(c, "oversized frame");
            return;
        }
        if (!frame) break;
        Dispatch(c, *frame);
        if (!connections_.count(id)) return;  // dropped while handling
    }
}

// Drains the backlog. Once it is empty, interest goes back to input only, because epoll would
// otherwise keep reporting the socket as writable.
void Host::OnWritable(Connection& c) {
    while (!c.out.empty()) {
        ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {
            CloseConnection(c.id);
            return;
        }
        c.out.erase(c.out.begin(), c.out.begin() + n);
    }
    if (c.wantWrite) {
        c.wantWrite = false;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = c.id;
        ::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &ev);
    }
}

// Puts the header and payload on the wire as one frame. With nothing queued it tries a direct
// non-blocking send, and whatever is left is queued. With bytes already queued it only appends, so
// frames never interleave. Example: for a 1000-byte frame the socket takes 600, so 400 are queued
// and EPOLLOUT is armed.
void Host::Send(Connection& c, const proto::FrameHeader& header,
                const std::vector<std::uint8_t>& payload) {
    const auto* h = reinterpret_cast<const std::uint8_t*>(&header);
    if (c.out.empty()) {
        // The common case: the socket takes the whole reply at once.
        std::vector<std::uint8_t> frame(h, h + sizeof header);
        frame.insert(frame.end(), payload.begin(), payload.end());
        ssize_t n = ::send(c.fd, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n == ssize_t(frame.size())) return;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            CloseConnection(c.id);
            return;
        }
        c.out.assign(frame.begin() + std::max<ssize_t>(n, 0), frame.end());
    } else {
        c.out.insert(c.out.end(), h, h + sizeof header);
        c.out.insert(c.out.end(), payload.begin(), payload.end());
    }
    // A backlog over 16 MiB drops the client.
    if (c.out.size() > kMaxBacklog) {
        Drop(c, "client stopped reading its replies");
        return;
    }
    if (!c.wantWrite) {
        c.wantWrite = true;
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLOUT;
        ev.data.u64 = c.id;
        ::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &ev);
    }
}

// Decodes the payload as Req, calls the matching Handle overload with the frame's request id, and
// delivers the reply. A null reply means pending or no answer. A payload that fails to decode
// drops the client.
template <class Req>
void Host::DispatchAs(Connection& c, const Frame& frame) {
    constexpr proto::Op op = proto::OpOf<Req>::value;
    std::optional<Req> request = wire::Decode<Req>(frame.payload.data(), frame.payload.size());
    if (!request) {
        if (options_.trace)
            trace::Write(c.id, Describe(c), std::string(proto::OpName(op)) + " malformed");
        Drop(c, std::string("malformed ") + proto::OpName(op) + " request");
        return;
    }
    std::uint64_t id = c.id;
    // The handler may drop the connection; the trace names it as it was.
    std::string who = options_.trace ? Describe(c) : "";
    std::optional<typename Req::Reply> reply = Handle(c, frame.header.id, *request);
    if (options_.trace) {
        auto it = connections_.find(id);
        if (it != connections_.end()) who = Describe(*it->second);
        std::string outcome = it == connections_.end() ? "dropped"
                              : !reply                 ? (frame.header.id ? "pending" : "no reply")
                              : frame.header.id == 0   ? trace::Outcome(*reply) + ", not sent"
                                                       : trace::Outcome(*reply);
        trace::Write(id, who, trace::Call(proto::OpName(op), *request) + " -> " + outcome);
    }
    // A request with id 0 wants no answer.
    if (reply && frame.header.id != 0) Deliver(id, op, frame.header.id, *reply);
}

// Traces an answer sent after its request returned pending; does nothing once the connection is
// gone.
void Host::TraceAnswer(std::uint64_t connection, proto::Op op, const std::string& outcome) {
    auto it = connections_.find(connection);
    if (it == connections_.end()) return;
    trace::Write(connection, Describe(*it->second),
                 std::string(proto::OpName(op)) + " answered -> " + outcome);
}

// Only request frames with an op below Count pass, and until greeted is set only Hello is
// accepted. HW_REQUESTS expands to one case per request type.
void Host::Dispatch(Connection& c, const Frame& frame) {
    auto op = proto::Op(frame.header.op);
    if (frame.header.kind != std::uint16_t(proto::FrameKind::Request) || op >= proto::Op::Count) {
        Drop(c, "not a request");
        return;
    }
    if (!c.greeted && op != proto::Op::Hello) {
        Drop(c, "request before hello");
        return;
    }
    switch (op) {
#define HW_DISPATCH(name)                  \
    case proto::Op::name:                  \
        DispatchAs<proto::name>(c, frame); \
        break;
        HW_REQUESTS(HW_DISPATCH)
#undef HW_DISPATCH
        case proto::Op::Count:
            // Count was already refused above; this case completes the switch.
            break;
    }
}

std::string Host::Describe(const Connection& c) const {
    return "pid " + std::to_string(c.pid) + (c.program.empty() ? "" : " " + c.program);
}

// Logs the reason first, while c is still valid; the caller must not touch c afterwards.
void Host::Drop(Connection& c, std::string_view why) {
    Log("client.dropped", Describe(c) + ": " + std::string(why));
    CloseConnection(c.id);
}

// The connection leaves the map and epoll and its socket closes first, so none of the cleanup
// below can send to it. Mutex grants to other waiters are gathered while releasing, and the grants
// are answered at the end. The process is detached only for a greeted connection; when Detach
// reports true, the process's mutexes are released as well.
void Host::CloseConnection(std::uint64_t id) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    std::unique_ptr<Connection> c = std::move(it->second);
    connections_.erase(it);
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c->fd, nullptr);
    ::close(c->fd);

    std::vector<MutexTable::Grant> grants;
    mutexes_.ConnectionGone(id, grants);
    processes_.DropWaitsOf(id);
    ForgetWindowsOf(id);
    watch_.ConnectionGone(id);
    input_.ConnectionGone(id);
    warp_.Forget(id);
    // A warp whose requester has gone (emuctl ended) ends with it.
    if (warp_.Active() && warp_.WaiterConnection() == id) EndWarp(kOk, "its requester went away");
    DriveInput();
    if (c->greeted && processes_.Detach(c->pid)) mutexes_.ProcessGone(c->pid);
    for (const auto& g : grants)
        SendReply(g.connection, proto::Op::MutexWait, g.request,
                  proto::MutexWait::Reply{0, g.result});
}

// Drains every queued signal. SIGCHLD leads to one reap after the drain; any other blocked signal
// sets stopping_, and the loop ends after this turn.
void Host::HandleSignals() {
    signalfd_siginfo info;
    bool children = false;
    while (::read(signals_, &info, sizeof info) == ssize_t(sizeof info)) {
        if (info.ssi_signo == SIGCHLD)
            children = true;
        else
            stopping_ = true;
    }
    if (children) OnProcessesEnded(processes_.Reap());
}

// Runs after every loop turn whether or not a deadline passed. Each table returns only what has
// expired by now, and each waiter gets its timeout answer: mutex grants, kWaitTimeout for process
// waits, kTimeout for sends.
void Host::ExpireWaits() {
    std::int64_t now = MonotonicNs();
    std::vector<MutexTable::Grant> grants;
    mutexes_.Expire(now, grants);
    for (const auto& g : grants)
        SendReply(g.connection, proto::Op::MutexWait, g.request,
                  proto::MutexWait::Reply{0, g.result});
    for (const ProcessWait& w : processes_.ExpireWaits(now))
        SendReply(w.connection, proto::Op::WaitProcess, w.request,
                  proto::WaitProcess::Reply{0, kWaitTimeout});
    for (const SendRouter::Send& send : sends_.Expire(now)) AnswerSend(send, kTimeout, 0, u"");
    if (input_.ExpireHook(now)) {
        Log("key.hook", "a keyboard hook did not answer in time; the key goes on");
        DriveInput();
    }
    ApplyRadioSwitches();
    clock_->SaveWhenDue(now);
}

// The listening socket and its path go first, so no client can connect during teardown. Clients
// are only shut down here; the destructor closes their sockets. The pid file is removed last.
void Host::Shutdown() {
    Log("device.shutdown", "ending device programs");
    ::close(listen_);
    listen_ = -1;
    ::unlink(layout_.Socket().c_str());
    EndDevicePrograms();
    // Clients still connected (the console's threads among them) hear at once
    // that no answer will come, instead of waiting for one.
    for (auto& [id, c] : connections_) ::shutdown(c->fd, SHUT_RDWR);
    clock_->Save();
    Log("device.off", "device host stopped");
    ::unlink(layout_.PidFile().c_str());
}

}  // namespace hw::host

// devicehost: serves one device directory. One thread runs an epoll loop over the
// listening socket, every client connection and a signalfd; all device state is
// touched from that thread only, so nothing in here needs a lock.
//
// Each thread of a device program holds its own connection (the platform opens
// one per thread), which makes a connection the natural owner of what a thread
// owns, such as a held mutex. A client that sends something malformed is dropped;
// the others are never held up by it.
//
// Each area of the device keeps its own state in a class of its own (the
// process table, the window table, the input router, the send router, the
// speaker, the screen, the notification service ...); the request handlers in
// handlers_*.cpp check a request, ask the area and answer, and the host ties the
// areas together where one's change concerns another.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "calendar_store.h"
#include "database.h"
#include "device_clock.h"
#include "device_config.h"
#include "device_keys.h"
#include "event_log.h"
#include "home_press.h"
#include "input_router.h"
#include "messages.h"
#include "mutex_table.h"
#include "notification_service.h"
#include "phone_line.h"
#include "power_state.h"
#include "process_table.h"
#include "radios.h"
#include "registry_store.h"
#include "registry_watch.h"
#include "request_trace.h"
#include "screen.h"
#include "send_router.h"
#include "socket_io.h"
#include "speaker.h"
#include "time_warp.h"
#include "user_secrets.h"
#include "wake_timer.h"
#include "window_table.h"

namespace hw::host {

struct Connection {
    std::uint64_t id = 0;
    int fd = -1;
    std::uint32_t pid = 0;
    std::string program;  // device path of the client program, for the event log
    bool greeted = false;
    FrameAssembler in;
    std::vector<std::uint8_t> out;  // unsent reply bytes when the socket was full
    bool wantWrite = false;
};

struct HostOptions {
    std::filesystem::path deviceDir;
    bool foreground = false;  // print the event log to stdout as it grows
    bool trace = false;       // trace every request and its answer on stderr
};

class Host {
public:
    explicit Host(HostOptions options);
    ~Host();

    // Opens the device and starts serving; false with a reason when it cannot.
    bool Start(std::string& error);
    // Runs until a shutdown request or SIGINT/SIGTERM; returns the exit code.
    int Run();

    // Request handlers. Each returns the reply, or nothing when the reply comes
    // later (a wait); deferred replies go out through SendReply.
#define HW_DECLARE_HANDLER(name) \
    std::optional<proto::name::Reply> Handle(Connection& c, std::uint32_t id, const proto::name& r);
    HW_REQUESTS(HW_DECLARE_HANDLER)
#undef HW_DECLARE_HANDLER

    // Sends the reply to a request that was answered later.
    template <class Reply>
    void SendReply(std::uint64_t connection, proto::Op op, std::uint32_t id, const Reply& reply) {
        if (options_.trace) TraceAnswer(connection, op, trace::Outcome(reply));
        Deliver(connection, op, id, reply);
    }

    // Pushes an event frame to a connection (a thread of a device program).
    template <class Event>
    void SendEvent(std::uint64_t connection, const Event& event) {
        auto it = connections_.find(connection);
        if (it == connections_.end()) return;
        std::vector<std::uint8_t> payload = wire::Encode(event);
        proto::FrameHeader header{std::uint32_t(payload.size()),
                                  std::uint16_t(proto::EventOpOf<Event>::value),
                                  std::uint16_t(proto::FrameKind::Event), 0};
        Send(*it->second, header, payload);
        warp_.EventSent(connection);
    }

    // Posts a message to a window's owning thread; HWND_BROADCAST reaches every
    // top-level window. Returns 0 or ERROR_INVALID_WINDOW_HANDLE.
    std::uint32_t PostToWindow(std::uint64_t hwnd, std::uint32_t msg, std::uint64_t wParam,
                               std::int64_t lParam);
    // After the foreground moved from `previous` to the current one: posts
    // WM_ACTIVATE to the windows of other threads and returns the requesting
    // thread's (`requester`), which it delivers itself, before its call returns.
    proto::Activation Activate(std::uint64_t previous, std::uint64_t requester);

    // Appends to the device's event log (and prints it in the foreground).
    void Log(std::string_view kind, std::string_view text);
    // Removes one batch of the event log's oldest entries past its bound.
    void TrimLog();

    // Writes (or, with nullopt, deletes) a value the device itself keeps in the
    // registry (phone state and the like), creating its key, and tells the
    // programs that watch it. An unchanged value is not written again.
    bool WriteDeviceValue(RegRoot root, std::u16string_view keyPath, std::u16string_view name,
                          std::optional<RegistryValue> value);
    // A REG_DWORD the device reads; nothing when it is missing or of another type.
    std::optional<std::uint32_t> ReadDeviceDword(RegRoot root, std::u16string_view keyPath,
                                                 std::u16string_view name);

private:
    template <class Reply>
    void Deliver(std::uint64_t connection, proto::Op op, std::uint32_t id, const Reply& reply) {
        auto it = connections_.find(connection);
        if (it == connections_.end()) return;
        std::vector<std::uint8_t> payload = wire::Encode(reply);
        proto::FrameHeader header{std::uint32_t(payload.size()), std::uint16_t(op),
                                  std::uint16_t(proto::FrameKind::Reply), id};
        Send(*it->second, header, payload);
    }
    void TraceAnswer(std::uint64_t connection, proto::Op op, const std::string& outcome);
    // The event log as the areas write to it.
    LogSink AreaLog();

    void OnProcessesEnded(const std::vector<ProcessRecord>& ended);
    // Answers a SendMessage that no longer waits.
    void AnswerSend(const SendRouter::Send& send, std::uint32_t status, std::int64_t result,
                    std::u16string text);
    void ForgetWindowsOf(std::uint64_t connection);
    // Moves queued keys on their way as far as they can go without an answer.
    void DriveInput();
    // Posts the notices of a registry change to their windows.
    void Notify(const std::vector<RegistryWatch::Notice>& notices);
    void Accept();
    void OnReadable(Connection& c);
    void OnWritable(Connection& c);
    void Dispatch(Connection& c, const Frame& frame);
    template <class Req>
    void DispatchAs(Connection& c, const Frame& frame);
    void Drop(Connection& c, std::string_view why);
    void CloseConnection(std::uint64_t id);
    void HandleSignals();
    void ExpireWaits();
    int NextTimeoutMs() const;
    void Shutdown();
    void Send(Connection& c, const proto::FrameHeader& header,
              const std::vector<std::uint8_t>& payload);
    std::string Describe(const Connection& c) const;

    // Timed notifications, power and boot (handlers_notifications.cpp,
    // handlers_power.cpp).
    bool StartNotificationsAndBoot(std::string& error);
    void OnWakeTimer();
    void ArmWakeTimer();
    void OnDeviceTimeSet();
    void FireDueNotifications();
    void RaiseEvent(std::uint32_t event);
    std::uint32_t StartDeviceProgram(std::u16string_view application, std::u16string_view arguments,
                                     std::string_view why);
    void RunStartUpPrograms();
    // The radios, the SIM and the sound settings as the device powers up; radio
    // switches that are due.
    void StartDeviceServices();
    void ApplyRadioSwitches();
    void PublishSimState();
    // The sound settings a new device starts with.
    void SeedSoundSettings();
    // An incoming call rings as the sound settings in the registry say.
    void RingPhone();
    // Raises a user notification that came due: its sound, its vibration, and
    // its alarm box, which the system windows show (handlers_alarms.cpp).
    void RaiseAlarm(const proto::NotificationRecord& r);
    void SleepDevice(std::string_view why);
    void WakeDevice(std::string_view why);
    void Reboot(std::string_view why);
    void EndDevicePrograms();

    // The phone line and calls (handlers_phone.cpp).
    void ClearCallState();
    // The End key: rejects a ringing call or ends an active one; false when
    // there was no call.
    bool OnEndKey();
    // Answers the ringing call; `how` says by what, for the event log.
    void AnswerCall(std::string_view how);
    // Starts the ring tone again when it has ended while the call still rings.
    void KeepRinging();
    void TellCallChanged();

    // The device's own keys (handlers_device_keys.cpp): what the phone does
    // with a key besides passing it on; false when it takes the key for
    // itself and the key goes no further. Marks `key` for the way on: a press
    // that brings the home screen back, a key of the locked keypad.
    bool OnDeviceKey(const proto::KeyInput& r, Key& key);
    void OnPowerKey(bool down, std::uint32_t repeat);
    void StepRinger(bool up);
    void PostToHome(std::uint32_t msg);
    // Shows `notice` over the screen for a moment (and logs it).
    void ShowNotice(ScreenNotice notice);

    // The clock's warp (handlers_warp.cpp): jumps when every program is idle.
    void StepWarp();
    void EndWarp(std::uint32_t status, const std::string& reason);
    // A program that keeps the warp from jumping at tick `nowTick`; empty when
    // every program is idle.
    std::string BusyProgram(std::int64_t nowTick);
    bool IsDeviceProgram(const Connection& c);

    // The screen (handlers_screen.cpp).
    ScreenInputs ScreenNow();
    RingerMode Ringer();

    HostOptions options_;
    DeviceLayout layout_;
    DeviceConfig config_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<RegistryStore> registry_;
    std::unique_ptr<EventLog> log_;
    std::optional<UserSecrets> secrets_;
    std::unique_ptr<DeviceClock> clock_;
    ProcessTable processes_;  // with the threads that wait for one to end
    MutexTable mutexes_;
    WindowTable windows_;
    SendRouter sends_;  // SendMessage between threads
    RegistryWatch watch_;
    InputRouter input_;
    HomePress homePress_;
    std::unique_ptr<NotificationService> notifications_;  // and the alarm boxes
    std::unique_ptr<WakeTimer> wakeTimer_;
    PowerState power_;
    std::unique_ptr<Speaker> speaker_;         // handlers_audio.cpp
    std::unique_ptr<Screen> screen_;           // with the wait cursors
    std::unique_ptr<CalendarStore> calendar_;  // handlers_calendar.cpp, opened on first use
    std::unique_ptr<PhoneLine> phone_;         // handlers_phone.cpp
    std::unique_ptr<Radios> radios_;           // handlers_radio.cpp
    std::unique_ptr<Sim> sim_;
    TimeWarp warp_;

    int epoll_ = -1;
    int listen_ = -1;
    int signals_ = -1;
    int lockFd_ = -1;
    std::uint64_t nextConnection_ = 16;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections_;
    std::int64_t startedMono_ = 0;
    bool stopping_ = false;
    // The event log's bound: appends since the last trim, and whether a trim
    // is due (the loop runs one batch between requests until it is done).
    int appendsSinceTrim_ = 0;
    bool trimDue_ = true;                        // a log over its bound from before is trimmed too
    std::optional<std::int64_t> nextRingCheck_;  // host monotonic time, while a call rings
    PowerKey powerKey_;
    bool talkTaken_ = false;  // the Talk key held down answered a call
    bool endTaken_ = false;   // the End key held down ended a call
    std::optional<ScreenNotice> notice_;
    std::int64_t noticeUntil_ = 0;  // host monotonic time the notice goes
};

}  // namespace hw::host

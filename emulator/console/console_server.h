// The web console: a small HTTP server on 127.0.0.1 that shows the device to a
// person in a browser. Every address carries a random token (printed by the host
// when it starts), so other local users cannot drive the device. The server runs
// on its own threads and learns about the device as any program does: through
// the host's socket, and from the event log in the device database.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "console_address.h"
#include "device_config.h"

namespace httplib {
class Server;
}

namespace hw::console {

class HostClient;

class ConsoleServer {
public:
    explicit ConsoleServer(DeviceLayout layout);
    ~ConsoleServer();

    // Listens on 127.0.0.1 at `wanted.port` (0: any free port) with
    // `wanted.token` (empty: a new one). When that port is taken by another
    // program and `movable` holds, any free port is taken instead (Address()
    // tells which). False with a reason.
    bool Start(const ConsoleAddress& wanted, bool movable, std::string& error);
    void Stop();

    // The address to open, token included: http://127.0.0.1:PORT/TOKEN/
    const std::string& Address() const { return address_; }
    const std::string& Token() const { return token_; }
    int Port() const { return port_; }
    bool Stopping() const { return stopping_; }

private:
    void Routes();
    // The screen and the input (console_device.cpp): keys and taps.
    void ScreenRoutes(const std::string& base);
    void InputRoutes(const std::string& base);
    // What the device keeps (console_device.cpp): its sound files, calendar
    // and sound settings.
    void DeviceStateRoutes(const std::string& base);
    // The phone panel (console_phone.cpp).
    void PhoneRoutes(const std::string& base);
    // The radios' switches and the SIM (console_radios.cpp).
    void RadioRoutes(const std::string& base);
    // The schedule preview of the Timeline page (console_timeline.cpp).
    void TimelineRoutes(const std::string& base);

    DeviceLayout layout_;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<HostClient> host_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};  // ends waiting requests at once
    std::atomic<bool> listenEnded_{false};
    std::atomic<int> port_{0};  // the port it listens on, for the Host check
    std::string token_;
    std::string address_;
};

}  // namespace hw::console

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

    // Listens on 127.0.0.1:`port` (0: any free port); false with a reason.
    bool Start(int port, std::string& error);
    void Stop();

    // The address to open, token included: http://127.0.0.1:PORT/TOKEN/
    const std::string& Address() const { return address_; }
    const std::string& Token() const { return token_; }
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

// A fresh random token: 32 hex digits.
std::string NewToken();

}  // namespace hw::console

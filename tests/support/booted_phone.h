// A whole device booted with its system windows (home screen, phone window,
// call screen) and no SIM PIN to ask for, the home screen up; the keypad test
// program installed, so that a story can put a program in front of it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system_windows.h"
#include "test_device.h"
#include "windows.h"

namespace hw::test {

inline DeviceConfig WithoutSimPin() {
    DeviceConfig config;
    config.simPin = "";
    return config;
}

// The top-level window of `className` (and `text`), once it is there.
inline HWND WaitForWindow(const WCHAR* className, const WCHAR* text = nullptr) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindWindowW(className, text)) != nullptr; });
    return found;
}

// Whether `hwnd` is, or soon becomes, the foreground window.
inline bool InFront(HWND hwnd) {
    return WaitUntil([&] { return hwnd && GetForegroundWindow() == hwnd; });
}

// The entries of `kind` in the device's log whose text contains `text`.
inline int CountLog(const TestDevice& device, const std::string& kind, const std::string& text) {
    int n = 0;
    for (const auto& e : device.Log())
        if (e.kind == kind && e.text.find(text) != std::string::npos) ++n;
    return n;
}

struct BootedPhone {
    explicit BootedPhone(const DeviceConfig& config = WithoutSimPin())
        : device(config, SystemUi::On) {
        device.Install("keypad", "\\Windows\\keypad.exe");
        device.StartHost();
        home = WaitForWindow(sysui::kHomeClass);
        // Booted: the home screen has come to the front.
        InFront(home);
    }
    // Starts the keypad program and returns its window, in front.
    HWND Program() {
        std::string out;
        if (device.Emuctl({"run", "\\Windows\\keypad.exe"}, &out) != 0) return nullptr;
        HWND program = WaitForWindow(u"Keypad");
        return InFront(program) ? program : nullptr;
    }
    // Runs emuctl and expects it to succeed.
    int Emuctl(const std::vector<std::string>& args) {
        std::string out;
        int code = device.Emuctl(args, &out);
        EXPECT_EQ(code, 0) << out;
        return code;
    }

    TestDevice device;
    HWND home = nullptr;
};

}  // namespace hw::test

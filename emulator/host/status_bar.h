// The status bar the device shows above every program: the foreground
// window's title, the radios, the ringer, a padlock while the keypad is
// locked, and the clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "surface.h"

namespace hw::host {

// The ringer as the shell keeps it: "Mode" under the current user's key
// ControlPanel\Notifications\ShellOverrides, 0 normal, 1 vibrate, 2 silent.
enum class RingerMode : std::uint32_t { Normal = 0, Vibrate = 1, Silent = 2 };

struct StatusBarState {
    std::u16string title;
    std::string clock;  // "HH:MM", device local time
    RingerMode ringer = RingerMode::Normal;
    // A radio's icon is drawn only when the device has a radio service that
    // knows its state; nullopt draws nothing rather than a guess.
    std::optional<bool> phoneRadio;
    std::optional<bool> bluetooth;
    std::optional<bool> wifi;
    bool keypadLocked = false;

    bool operator==(const StatusBarState&) const = default;
};

// Paints the bar over the top rows of `screen`.
void PaintStatusBar(platform::gdi::Surface& screen, const StatusBarState& state);

}  // namespace hw::host

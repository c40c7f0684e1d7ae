// The console's live screen, the phone's keys and taps, and the device panel's
// values that live in the registry (ringer mode, volumes) or in the calendar.
#include <httplib.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

#include "console_server.h"
#include "device_path_resolve.h"
#include "host_client.h"
#include "key_names.h"
#include "local_time.h"
#include "registry_watch.h"
#include "utf16.h"
#include "volume_level.h"

namespace hw::console {
namespace {

using nlohmann::json;

// The registry roots on the wire.
constexpr std::int64_t kCurrentUser = -2;
constexpr std::int64_t kLocalMachine = -3;
// A viewer that asks for a new picture is answered as soon as there is one, or
// after this long with the one it has (so that proxies and browsers never
// give up on the request).
constexpr auto kLongPoll = std::chrono::seconds(20);
// How often the host is asked whether the picture changed while a viewer waits:
// well inside the 50 ms a key may take to show its repaint.
constexpr auto kPollStep = std::chrono::milliseconds(5);

void Refuse(httplib::Response& res, int status, const std::string& why) {
    res.status = status;
    res.set_content(json{{"error", why}}.dump(), "application/json");
}

std::optional<std::uint32_t> ReadDword(HostClient& host, const std::u16string& key,
                                       const std::u16string& name,
                                       std::int64_t root = kCurrentUser) {
    auto opened = host.Call(proto::RegOpenKey{root, key});
    if (!opened || opened->status != 0) return std::nullopt;
    auto value = host.Call(proto::RegQueryValue{opened->key, name});
    if (!value || value->status != 0 || value->type != host::kRegDword || value->data.size() != 4)
        return std::nullopt;
    const auto& d = value->data;
    return std::uint32_t(d[0]) | std::uint32_t(d[1]) << 8 | std::uint32_t(d[2]) << 16 |
           std::uint32_t(d[3]) << 24;
}

json OrNull(const std::optional<std::uint32_t>& value) {
    return value ? json(*value) : json(nullptr);
}

// Sends the down half of a press unless the action is "up", and the up half
// unless it is "down"; false when the host did not take one.
template <class Send>
bool PressAndRelease(const std::string& action, Send send) {
    bool ok = true;
    if (action != "up") ok = send(true);
    if (ok && action != "down") ok = send(false);
    return ok;
}

}  // namespace

void ConsoleServer::ScreenRoutes(const std::string& base) {
    // The composed screen as PNG. With ?after=STAMP the answer waits until the
    // picture differs from the one with that stamp; X-Screen-Stamp names the
    // picture sent.
    server_->Get(base + "/api/screen", [this](const httplib::Request& req, httplib::Response& res) {
        std::uint64_t known = 0;
        if (req.has_param("after"))
            known = std::strtoull(req.get_param_value("after").c_str(), nullptr, 10);
        auto deadline = std::chrono::steady_clock::now() + kLongPoll;
        for (;;) {
            auto r = host_->Call(proto::ScreenCapture{known});
            if (!r || r->status != 0) return Refuse(res, 503, "the device host does not answer");
            if (!r->png.empty() || std::chrono::steady_clock::now() >= deadline || Stopping()) {
                if (r->png.empty()) r = host_->Call(proto::ScreenCapture{0});
                if (!r || r->png.empty())
                    return Refuse(res, 503, "the device host does not answer");
                res.set_header("X-Screen-Stamp", std::to_string(r->stamp));
                res.set_header("Cache-Control", "no-store");
                res.set_content(std::string(r->png.begin(), r->png.end()), "image/png");
                return;
            }
            std::this_thread::sleep_for(kPollStep);
        }
    });
}

void ConsoleServer::InputRoutes(const std::string& base) {
    server_->Get(base + "/api/keys", [](const httplib::Request&, httplib::Response& res) {
        json names = json::array();
        for (const KeyName& key : KeyNames()) names.push_back(key.name);
        res.set_content(names.dump(), "application/json");
    });

    // {"key": NAME, "action": "press" | "down" | "up", "repeat": N}: a key of the
    // phone, as its hardware would give it (repeat counts the auto-repeats of a
    // held key).
    server_->Post(base + "/api/key", [this](const httplib::Request& req, httplib::Response& res) {
        json body = json::parse(req.body, nullptr, false);
        if (!body.is_object() || !body.contains("key") || !body["key"].is_string())
            return Refuse(res, 400,
                          "expected {\"key\": NAME, \"action\": \"press\"|\"down\"|\"up\"}");
        auto vk = ParseKey(body["key"].get<std::string>());
        if (!vk) return Refuse(res, 400, "no such key: " + body["key"].get<std::string>());
        std::string action = body.value("action", std::string("press"));
        if (action != "press" && action != "down" && action != "up")
            return Refuse(res, 400, "action must be press, down or up");
        std::uint32_t repeat = body.value("repeat", 0u);
        bool ok = PressAndRelease(action, [&](bool down) {
            auto r = host_->Call(proto::KeyInput{*vk, down, true, down ? repeat : 0});
            return r && r->status == 0;
        });
        if (!ok) return Refuse(res, 503, "the device host did not take the key");
        res.set_content(json{{"ok", true}}.dump(), "application/json");
    });

    // {"x": X, "y": Y, "action": "tap" | "down" | "up"} in screen pixels.
    server_->Post(base + "/api/tap", [this](const httplib::Request& req, httplib::Response& res) {
        json body = json::parse(req.body, nullptr, false);
        if (!body.is_object() || !body.contains("x") || !body.contains("y") ||
            !body["x"].is_number_integer() || !body["y"].is_number_integer())
            return Refuse(res, 400,
                          "expected {\"x\": X, \"y\": Y, \"action\": \"tap\"|\"down\"|\"up\"}");
        std::int32_t x = body["x"].get<std::int32_t>(), y = body["y"].get<std::int32_t>();
        std::string action = body.value("action", std::string("tap"));
        if (action != "tap" && action != "down" && action != "up")
            return Refuse(res, 400, "action must be tap, down or up");
        bool ok = PressAndRelease(action, [&](bool down) {
            auto r = host_->Call(proto::TapInput{x, y, down});
            return r && r->status == 0;
        });
        if (!ok) return Refuse(res, 400, "the tap was refused (outside the screen?)");
        res.set_content(json{{"ok", true}}.dump(), "application/json");
    });
}

void ConsoleServer::DeviceStateRoutes(const std::string& base) {
    // ?path=DEVICE_PATH: a WAV file of the device, so that the page can play what
    // the device's speaker plays. Only .wav files inside the device's file
    // system are served.
    server_->Get(base + "/api/sound-file", [this](const httplib::Request& req,
                                                  httplib::Response& res) {
        std::u16string path = Utf8ToUtf16(req.get_param_value("path"));
        std::uint32_t error = 0;
        auto file = ResolveDevicePath(layout_.Root(), path, DevicePathUse::Existing, error);
        std::error_code ec;
        std::string extension = file ? file->extension().string() : "";
        for (char& ch : extension) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (!file || extension != ".wav" || !std::filesystem::is_regular_file(*file, ec))
            return Refuse(res, 404, "no such sound file on the device");
        std::ifstream in(*file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        res.set_content(std::move(bytes), "audio/wav");
    });

    // The device calendar's appointments: local start and end, subject, and the
    // rule and the number of exceptions of a recurring one.
    server_->Get(base + "/api/calendar", [this](const httplib::Request&, httplib::Response& res) {
        auto reply = host_->Call(proto::CalendarList{});
        if (!reply || reply->status != 0)
            return Refuse(res, 503, "the device's calendar cannot be read");
        json items = json::array();
        for (const proto::CalendarItem& item : reply->items)
            items.push_back({{"start", hw::FormatWallMinutes(item.startMs)},
                             {"end", hw::FormatWallMinutes(item.endMs)},
                             {"subject", Utf16ToUtf8(item.subject)},
                             {"rule", item.rule},
                             {"exceptions", item.exceptions.size()}});
        res.set_content(items.dump(), "application/json");
    });

    // The occurrences of one day (?day=YYYY-MM-DD) as programs see them: local
    // start and end, subject, and whether it belongs to a series.
    server_->Get(base + "/api/calendar-day",
                 [this](const httplib::Request& req, httplib::Response& res) {
                     std::string day = req.get_param_value("day");
                     int y = 0, m = 0, d = 0;
                     char tail = 0;
                     if (std::sscanf(day.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3 ||
                         y < 1970 || m < 1 || m > 12 || d < 1 || d > 31)
                         return Refuse(res, 400, "day must be YYYY-MM-DD");
                     std::tm t{};
                     t.tm_year = y - 1900;
                     t.tm_mon = m - 1;
                     t.tm_mday = d;
                     auto reply = host_->Call(proto::CalendarDay{std::int64_t(timegm(&t)) * 1000});
                     if (!reply || reply->status != 0)
                         return Refuse(res, 503, "the device's calendar cannot be read");
                     json entries = json::array();
                     for (const proto::CalendarDayEntry& e : reply->entries)
                         entries.push_back({{"start", hw::FormatWallMinutes(e.startMs)},
                                            {"end", hw::FormatWallMinutes(e.endMs)},
                                            {"subject", Utf16ToUtf8(e.subject)},
                                            {"recurring", e.recurring}});
                     res.set_content(entries.dump(), "application/json");
                 });

    // The sound settings as the shell keeps them in the registry; a value that
    // is not set is null.
    server_->Get(base + "/api/sound", [this](const httplib::Request&, httplib::Response& res) {
        auto mode = ReadDword(*host_, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode");
        const char* ringer = !mode || *mode == 0 ? "normal"
                             : *mode == 1        ? "vibrate"
                             : *mode == 2        ? "silent"
                                                 : "other";
        // Each volume as its value and as the level of 0 to 5 the phone shows.
        json volumes, levels;
        for (const char16_t* name : {u"Volume", u"Screen", u"Key", u"Ringer"}) {
            const std::string key(name, name + std::char_traits<char16_t>::length(name));
            auto value = ReadDword(*host_, u"ControlPanel\\Volume", name);
            volumes[key] = OrNull(value);
            levels[key] = value ? json(VolumeLevel(*value)) : json(nullptr);
        }
        json body{
            {"ringer", ringer},
            {"ringerMode", OrNull(mode)},
            {"ringLevel",
             OrNull(ReadDword(*host_, u"ControlPanel\\SoundCategories\\Ring", u"InitVol"))},
            {"volumes", volumes},
            {"levels", levels},
            // The keypad lock is the bit 2 of the device's lock state.
            {"keypadLocked",
             (ReadDword(*host_, u"System\\State", u"Lock", kLocalMachine).value_or(0) & 2) != 0}};
        res.set_content(body.dump(), "application/json");
    });
}

}  // namespace hw::console

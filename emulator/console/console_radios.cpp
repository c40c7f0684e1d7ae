// The console's radios and SIM: each radio's switch and the SIM's PIN, through
// the same host requests as `emuctl radio` and `emuctl sim`.
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "console_server.h"
#include "host_client.h"
#include "json_answer.h"
#include "utf16.h"

namespace hw::console {
namespace {

using nlohmann::json;

}  // namespace

void ConsoleServer::RadioRoutes(const std::string& base) {
    // The radios by their type (as the device lists them), whether each is on,
    // and where a switch under way goes; and the SIM.
    server_->Get(base + "/api/radios", [this](const httplib::Request&, httplib::Response& res) {
        auto radios = host_->Call(proto::RadioList{});
        auto sim = host_->Call(proto::SimStatus{});
        if (!radios || !sim)
            return Answer(res, 503, json{{"error", "the device host does not answer"}});
        json list = json::array();
        for (const proto::RadioInfo& r : radios->radios)
            list.push_back(
                {{"type", r.type},
                 {"name", Utf16ToUtf8(r.displayName) + " radio"},
                 {"on", r.state != 0},
                 {"switchingTo", r.desired != r.state ? json(r.desired != 0) : json(nullptr)}});
        Answer(res, 200,
               json{{"radios", list},
                    {"sim",
                     {{"pinLock", sim->pinEnabled != 0},
                      {"asksForPin", sim->pinRequired != 0},
                      {"blocked", sim->blocked != 0},
                      {"triesLeft", sim->triesLeft}}}});
    });
    // {"type": T, "on": true|false}: switches a radio, as `emuctl radio` does;
    // the switch takes effect after the device's radio delay.
    server_->Post(base + "/api/radio", [this](const httplib::Request& req, httplib::Response& res) {
        json body = json::parse(req.body, nullptr, false);
        if (!body.is_object() || !body.contains("type") || !body["type"].is_number_unsigned() ||
            !body.contains("on") || !body["on"].is_boolean())
            return Answer(res, 400, json{{"error", "expected {\"type\": T, \"on\": true|false}"}});
        auto r = host_->Call(
            proto::RadioSet{body["type"].get<std::uint32_t>(), body["on"].get<bool>() ? 1u : 0u});
        if (!r) return Answer(res, 503, json{{"error", "the device host does not answer"}});
        if (r->status != 0)
            return Answer(res, 404, json{{"error", "the device has no such radio"}});
        Answer(res, 200, json{{"ok", true}});
    });
    // {"unlock": PIN}: gives the SIM its PIN, as `emuctl sim unlock` does. A PIN
    // that cannot be one (not 4 to 8 digits) is refused here and uses no try.
    server_->Post(base + "/api/sim", [this](const httplib::Request& req, httplib::Response& res) {
        json body = json::parse(req.body, nullptr, false);
        if (!body.is_object() || !body.contains("unlock") || !body["unlock"].is_string())
            return Answer(res, 400, json{{"error", "expected {\"unlock\": PIN}"}});
        const std::string pin = body["unlock"].get<std::string>();
        if (pin.size() < 4 || pin.size() > 8 ||
            pin.find_first_not_of("0123456789") != std::string::npos)
            return Answer(
                res, 400,
                json{{"error", "a PIN is 4 to 8 digits, got '" + pin + "' (no try used)"}});
        auto r = host_->Call(proto::SimUnlock{std::u16string(pin.begin(), pin.end())});
        if (!r) return Answer(res, 503, json{{"error", "the device host does not answer"}});
        if (r->status == 0) return Answer(res, 200, json{{"ok", true}});
        if (r->status == 1)
            return Answer(res, 409, json{{"error", "the SIM does not ask for its PIN now"}});
        Answer(res, 409,
               json{{"error", r->triesLeft
                                  ? "wrong PIN, " + std::to_string(r->triesLeft) + " tries left"
                                  : std::string("wrong PIN, the SIM is blocked")}});
    });
}

}  // namespace hw::console

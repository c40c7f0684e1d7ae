// The console's phone panel: the call that rings, the forwarding, the SMS
// outbox, and a call coming in or ended at the press of a button.
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "console_server.h"
#include "host_client.h"
#include "json_answer.h"
#include "local_time.h"
#include "status_codes.h"
#include "utf16.h"

namespace hw::console {
namespace {

using nlohmann::json;

}  // namespace

// Registers two routes on server_ under base: a GET that snapshots the call state and the SMS
// outbox, and a POST that starts or ends a call. A host call that returns nothing becomes a 503 in
// both.
void ConsoleServer::PhoneRoutes(const std::string& base) {
    server_->Get(base + "/api/phone", [this](const httplib::Request&, httplib::Response& res) {
        auto call = host_->Call(proto::CallState{});
        auto outbox = host_->Call(proto::SmsOutbox{});
        // Both host calls run before either is checked, and if either fails no partial snapshot is
        // sent.
        if (!call || !outbox)
            return Answer(res, 503, json{{"error", "the device host does not answer"}});
        json sms = json::array();
        for (const proto::SmsMessage& m : outbox->messages)
            sms.push_back({{"id", m.id},
                           {"time", FormatLocalTime(m.deviceTimeMs)},
                           {"address", Utf16ToUtf8(m.address)},
                           {"text", Utf16ToUtf8(m.text)}});
        // Any state other than ringing or active, including a value the host adds later, is
        // reported as "none".
        json body{{"call", call->state == proto::kCallRinging  ? "ringing"
                           : call->state == proto::kCallActive ? "active"
                                                               : "none"},
                  {"number", Utf16ToUtf8(call->number)},
                  {"name", Utf16ToUtf8(call->name)},
                  {"forwardTo", Utf16ToUtf8(call->forwardTo)},
                  {"outbox", sms}};
        Answer(res, 200, body);
    });
    server_->Post(base + "/api/call", [this](const httplib::Request& req, httplib::Response& res) {
        json body = json::parse(req.body, nullptr, false);
        // The body is parsed without exceptions, so malformed JSON comes back as a discarded value
        // and gets a 400 here instead of throwing.
        if (body.is_discarded() || !body.is_object())
            return Answer(res, 400, json{{"error", "expected a JSON object"}});
        // "end" wins over every other field, so {"end": true, "incoming": "123"} ends the call and
        // ignores the number. Any non-zero status from the host is reported as no call ringing.
        if (body.value("end", false)) {
            auto r = host_->Call(proto::CallEnd{});
            if (!r) return Answer(res, 503, json{{"error", "the device host does not answer"}});
            if (r->status != 0) return Answer(res, 409, json{{"error", "no call is ringing"}});
            return Answer(res, 200, json{{"ok", true}});
        }
        // A withheld caller comes with an empty number and no name.
        bool withheld = body.value("withheld", false);
        // Unless withheld is set, incoming must be a non-empty string. When withheld is true,
        // incoming and name are ignored even if present.
        if (!withheld && (!body.contains("incoming") || !body["incoming"].is_string() ||
                          body["incoming"].get<std::string>().empty()))
            return Answer(res, 400,
                          json{{"error", "expected incoming (a number), withheld or end"}});
        std::string number = withheld ? "" : body["incoming"].get<std::string>();
        // A name that is not a string is dropped rather than refused.
        std::string name = !withheld && body.contains("name") && body["name"].is_string()
                               ? body["name"].get<std::string>()
                               : "";
        auto r = host_->Call(proto::CallIncoming{Utf8ToUtf16(number), Utf8ToUtf16(name)});
        if (!r) return Answer(res, 503, json{{"error", "the device host does not answer"}});
        // kBusy is kept apart from other failures so that a client can tell a 409, which it can
        // retry after ending the call, from a plain 400 refusal.
        if (r->status == kBusy)  // a call already rings
            return Answer(res, 409, json{{"error", "a call is already ringing; end it first"}});
        if (r->status != 0) return Answer(res, 400, json{{"error", "the device refused the call"}});
        // forwarded is passed through from the host's reply unchanged.
        Answer(res, 200, json{{"ok", true}, {"forwarded", r->forwarded}});
    });
}

}  // namespace hw::console

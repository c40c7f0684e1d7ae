#include "console_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "console_page.h"
#include "database.h"
#include "event_log.h"
#include "host_client.h"
#include "local_time.h"
#include "log_query.h"
#include "request_guard.h"
#include "time_input.h"
#include "utf16.h"

namespace hw::console {
namespace {

using nlohmann::json;

void Reply(httplib::Response& res, const json& body) {
    res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& why) {
    res.status = status;
    Reply(res, json{{"error", why}});
}

// What a request without the console's token gets. It names no device and no
// token: whoever does not have the address learns nothing from it.
constexpr const char* kWrongAddressPage =
    "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
    "<title>Not this address</title></head><body>"
    "<h1>Not this address</h1>"
    "<p>This console's address has changed, or it was typed wrong. Run "
    "<code>emuctl console</code> (with <code>--device DIR</code> for a device other than "
    "<code>.device</code>) for the current one.</p></body></html>\n";

}  // namespace

ConsoleServer::ConsoleServer(DeviceLayout layout)
    : layout_(std::move(layout)),
      server_(std::make_unique<httplib::Server>()),
      host_(std::make_unique<HostClient>(layout_.Socket())) {}

ConsoleServer::~ConsoleServer() {
    Stop();
}

bool ConsoleServer::Start(const ConsoleAddress& wanted, bool movable, std::string& error) {
    token_ = wanted.token.empty() ? NewToken() : wanted.token;
    if (!ValidToken(token_)) {
        error = "cannot make a console token";
        return false;
    }
    Routes();
    // SO_REUSEADDR alone: the port of a console that just ended (its
    // connections in TIME_WAIT) is taken again at once, but one that another
    // program listens on is not shared with it (the library's default,
    // SO_REUSEPORT, would let a second listener take half the requests).
    server_->set_socket_options([](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    int bound = -1;
    if (wanted.port) bound = server_->bind_to_port("127.0.0.1", wanted.port) ? wanted.port : -1;
    if (bound <= 0 && (!wanted.port || movable)) bound = server_->bind_to_any_port("127.0.0.1");
    if (bound <= 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(wanted.port);
        return false;
    }
    port_ = bound;
    address_ = ConsoleUrl({bound, token_});
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        listenEnded_ = true;
    });
    return true;
}

void ConsoleServer::Stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    // The server only takes a stop once its thread has begun listening; a stop
    // that comes sooner (a host ended right after its start) is said again.
    while (!listenEnded_) {
        server_->stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread_.join();
}

void ConsoleServer::Routes() {
    const std::string base = "/" + token_;
    server_->set_pre_routing_handler(
        [this, base](const httplib::Request& req, httplib::Response& res) {
            // A page of another site that reaches the console through the browser
            // gets a short refusal and changes nothing.
            const std::string host = req.get_header_value("Host");
            auto refusal = RefuseHost(host, port_);
            if (!refusal)
                refusal = RefuseOrigin(req.method, req.get_header_value("Origin"),
                                       req.has_header("Origin"), host);
            if (refusal) {
                res.status = 403;
                res.set_content(*refusal + "\n", "text/plain; charset=utf-8");
                return httplib::Server::HandlerResponse::Handled;
            }
            if (req.path.rfind(base + "/", 0) == 0)
                return httplib::Server::HandlerResponse::Unhandled;
            // The address without its last slash would make the page's own
            // requests miss the token: the browser is sent to the whole address.
            if (req.path == base) {
                res.set_redirect(base + "/", 301);
                return httplib::Server::HandlerResponse::Handled;
            }
            // Anything else is not found, and says where to find the console:
            // the token may have changed since the page was opened.
            res.status = 404;
            res.set_content(kWrongAddressPage, "text/html; charset=utf-8");
            return httplib::Server::HandlerResponse::Handled;
        });
    server_->Get(base + "/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kConsolePage, "text/html; charset=utf-8");
    });
    ScreenRoutes(base);
    InputRoutes(base);
    DeviceStateRoutes(base);
    PhoneRoutes(base);
    RadioRoutes(base);
    TimelineRoutes(base);
    server_->Get(base + "/api/status", [this](const httplib::Request&, httplib::Response& res) {
        auto s = host_->Call(proto::HostStatus{});
        if (!s) return Refuse(res, 503, "the device host does not answer");
        json body{{"deviceTime", FormatLocalTime(s->deviceTimeMs)},
                  {"deviceTimeMs", s->deviceTimeMs},
                  {"rate", s->rate},
                  {"programs", s->processes},
                  {"upSeconds", s->upSeconds}};
        if (auto p = host_->Call(proto::PowerStatus{})) {
            body["power"] = p->on ? "on" : "asleep";
            body["unattendedHolds"] = p->unattendedHolds;
        }
        // The radios (a switch under way shows where it goes) and the SIM.
        json services = json::array();
        if (auto radios = host_->Call(proto::RadioList{})) {
            for (const proto::RadioInfo& r : radios->radios) {
                std::string state = r.state ? "on" : "off";
                if (r.desired != r.state) state += r.desired ? ", switching on" : ", switching off";
                services.push_back(
                    {{"service", hw::Utf16ToUtf8(r.displayName) + " radio"}, {"state", state}});
            }
        }
        if (auto sim = host_->Call(proto::SimStatus{})) {
            std::string state = sim->blocked       ? "blocked"
                                : sim->pinRequired ? "asks for its PIN"
                                                   : "ready";
            state += sim->pinEnabled
                         ? ", PIN lock on, " + std::to_string(sim->triesLeft) + " tries left"
                         : ", no PIN lock";
            services.push_back({{"service", "SIM card"}, {"state", state}});
        }
        body["services"] = services;
        Reply(res, body);
    });
    // ?after=ID: the entries after the last one the page has, oldest first;
    // ?before=ID: a page back; neither: the newest entries. &kinds= and &text=
    // filter them (log_query.h).
    server_->Get(base + "/api/log", [this](const httplib::Request& req, httplib::Response& res) {
        std::string error;
        auto query = ParseLogQuery(req.params, error);
        if (!query) return Refuse(res, 400, error);
        auto db = host::Database::OpenReadOnly(layout_.Database(), error);
        if (!db) return Refuse(res, 503, error);
        host::EventLog log(*db);
        auto found = query->direction == LogQuery::Direction::After
                         ? log.Since(query->id, query->limit, query->filter)
                         : log.Before(query->id, query->limit, query->filter);
        json entries = json::array();
        for (const auto& e : found)
            entries.push_back({{"id", e.id},
                               {"time", FormatLocalTime(e.deviceTimeMs)},
                               {"kind", e.kind},
                               {"text", e.text}});
        Reply(res, entries);
    });
    server_->Get(base + "/api/programs", [this](const httplib::Request&, httplib::Response& res) {
        auto r = host_->Call(proto::ListProcesses{});
        if (!r) return Refuse(res, 503, "the device host does not answer");
        json list = json::array();
        for (const auto& p : r->processes)
            if (p.program != "console")
                list.push_back({{"pid", p.pid},
                                {"program", p.program},
                                {"commandLine", p.commandLine},
                                {"started", FormatLocalTime(p.startedMs)}});
        Reply(res, list);
    });
    server_->Get(base + "/api/windows", [this](const httplib::Request&, httplib::Response& res) {
        auto r = host_->Call(proto::ListWindows{});
        if (!r) return Refuse(res, 503, "the device host does not answer");
        json list = json::array();
        for (const auto& w : r->windows)
            list.push_back({{"hwnd", w.hwnd},
                            {"parent", w.parent},
                            {"pid", w.pid},
                            {"className", Utf16ToUtf8(w.className)},
                            {"text", Utf16ToUtf8(w.text)},
                            {"visible", w.visible},
                            {"foreground", w.hwnd == r->foreground}});
        Reply(res, list);
    });
    server_->Get(base + "/api/notifications",
                 [this](const httplib::Request&, httplib::Response& res) {
                     auto r = host_->Call(proto::NotifyList{});
                     if (!r) return Refuse(res, 503, "the device host does not answer");
                     json list = json::array();
                     for (const auto& n : r->records)
                         list.push_back({{"handle", n.handle},
                                         {"due", n.type == 1 ? "on event " + std::to_string(n.event)
                                                             : FormatLocalTime(n.startMs)},
                                         {"application", Utf16ToUtf8(n.application)},
                                         {"arguments", Utf16ToUtf8(n.arguments)}});
                     Reply(res, list);
                 });
    // {"set": "YYYY-MM-DD HH:MM[:SS]", "rate": R}: either or both. Both are read
    // as emuctl reads them, and checked before either is applied; a refusal names
    // its field and says what emuctl would say.
    server_->Post(base + "/api/time", [this](const httplib::Request& req, httplib::Response& res) {
        json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object())
            return Refuse(res, 400, "expected a JSON object");
        auto refuse = [&res](const char* field, const std::string& why) {
            res.status = 400;
            Reply(res, json{{"error", why}, {"field", field}});
        };
        std::string error;
        std::optional<std::int64_t> ms;
        if (body.contains("set")) {
            const json& set = body["set"];
            ms = ParseDeviceTime(set.is_string() ? set.get<std::string>() : set.dump(), error);
            if (!ms) return refuse("set", error);
        }
        std::optional<double> rate;
        if (body.contains("rate")) {
            const json& r = body["rate"];
            if (r.is_number() && ValidClockRate(r.get<double>()))
                rate = r.get<double>();
            else if (r.is_string())
                rate = ParseClockRate(r.get<std::string>(), error);
            else
                error = ClockRateError(r.dump());
            if (!rate) return refuse("rate", error);
        }
        if (ms) {
            auto r = host_->Call(proto::SetTime{*ms});
            if (!r) return Refuse(res, 503, "the device host does not answer");
            if (r->status != 0)
                return refuse("set", "the device refused '" + body["set"].dump() + "'");
        }
        if (rate) {
            auto r = host_->Call(proto::SetRate{*rate});
            if (!r) return Refuse(res, 503, "the device host does not answer");
            if (r->status != 0) return refuse("rate", "the device refused " + body["rate"].dump());
        }
        Reply(res, json{{"ok", true}});
    });
}

}  // namespace hw::console

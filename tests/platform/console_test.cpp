// The web console of a running device: reachable only with its token, and its
// answers are the device's own state.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "console_address.h"
#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;
using nlohmann::json;

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        ReadAddress();
    }

    // The address the running host serves: it writes it just after it starts
    // listening.
    void ReadAddress() {
        address.clear();
        for (int i = 0; i < 500 && address.empty(); ++i) {
            std::ifstream in(device.Layout().Run() / "console.url");
            std::getline(in, address);
            if (address.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
        // http://127.0.0.1:PORT/TOKEN/
        size_t portStart = std::string("http://127.0.0.1:").size();
        size_t slash = address.find('/', portStart);
        port = std::stoi(address.substr(portStart, slash - portStart));
        base = address.substr(slash);  // "/TOKEN/"
    }

    // A restart of the host, as `emuctl stop` and `emuctl start` make it.
    void RestartHost() {
        device.StopHost();
        device.StartHost();
        ReadAddress();
    }

    TestDevice device;
    std::string address, base;
    int port = 0;
};

TEST_F(ConsoleTest, AnswersWithTheTokenOnlyAndShowsTheDevice) {
    httplib::Client client("127.0.0.1", port);
    auto page = client.Get(base.c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<title>Hushwarden device</title>"), std::string::npos);

    for (const char* path : {"/", "/api/status", "/0123456789abcdef0123456789abcdef/api/status"}) {
        auto r = client.Get(path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404) << path;
    }

    auto status = client.Get((base + "api/status").c_str());
    ASSERT_TRUE(status);
    ASSERT_EQ(status->status, 200);
    json s = json::parse(status->body);
    EXPECT_EQ(s["rate"], 1.0);
    EXPECT_EQ(s["power"], "on");
    ASSERT_TRUE(s["services"].is_array());
    ASSERT_FALSE(s["services"].empty());
    EXPECT_EQ(s["services"][0]["service"], "Phone radio");
    EXPECT_EQ(s["services"][0]["state"], "on");
    EXPECT_EQ(s["services"].back()["service"], "SIM card");
    EXPECT_EQ(s["services"].back()["state"], "asks for its PIN, PIN lock on, 3 tries left");

    auto set = client.Post((base + "api/time").c_str(),
                           R"({"set": "2027-05-01 08:30", "rate": 60})", "application/json");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->status, 200) << set->body;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, 2027);
    EXPECT_EQ(now.wMonth, 5);
    auto bad = client.Post((base + "api/time").c_str(), R"({"rate": -3})", "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);

    auto log = client.Get((base + "api/log?after=0").c_str());
    ASSERT_TRUE(log);
    json entries = json::parse(log->body);
    ASSERT_TRUE(entries.is_array());
    bool sawTimeSet = false;
    for (const auto& e : entries) sawTimeSet |= e["kind"] == "time.set";
    EXPECT_TRUE(sawTimeSet) << log->body;
}

// The console's clock inputs are read as emuctl reads them: what emuctl refuses,
// the console refuses with the same words, and the clock is left as it was
// (an impossible time is never rolled over into another day or year).
TEST_F(ConsoleTest, TheClockRefusesWhatEmuctlRefusesWithItsWords) {
    httplib::Client client("127.0.0.1", port);
    auto start =
        client.Post(base + "api/time", R"({"set": "2027-05-01 08:30"})", "application/json");
    ASSERT_TRUE(start);
    ASSERT_EQ(start->status, 200) << start->body;
    struct Case {
        const char* field;  // "set" or "rate", as emuctl's verb
        const char* text;
    } cases[] = {
        {"set", "tomorrow"},
        {"set", "2026-02-30 10:00"},
        {"set", "2026-12-16 25:00"},
        {"set", "9999-01-01 00:00"},
        {"set", "2027-05-01"},
        {"rate", "abc"},
        {"rate", "0"},
        {"rate", "-5"},
        {"rate", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_NE(device.Emuctl({"time", c.field, c.text}, &out), 0) << c.text;
        const std::string prefix = std::string("emuctl: time ") + c.field + ": ";
        ASSERT_EQ(out.rfind(prefix, 0), 0u) << out;
        ASSERT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        const std::string says = out.substr(prefix.size(), out.size() - prefix.size() - 1);

        auto r = client.Post(base + "api/time", json{{c.field, c.text}}.dump(), "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << c.text << ": " << r->body;
        json body = json::parse(r->body, nullptr, false);
        EXPECT_EQ(body.value("error", ""), says) << c.text;
        EXPECT_EQ(body.value("field", ""), c.field) << c.text;
    }
    auto status = client.Get(base + "api/status");
    ASSERT_TRUE(status);
    json s = json::parse(status->body);
    EXPECT_EQ(s["rate"], 1.0);
    EXPECT_EQ(s["deviceTime"].get<std::string>().substr(0, 13), "2027-05-01 08") << s["deviceTime"];
}

// The address carries the token: another local user reads neither it nor the
// device it opens.
TEST_F(ConsoleTest, TheAddressAndTheDeviceAreTheOwnersOnly) {
    hw::DeviceLayout layout = device.Layout();
    struct Case {
        std::filesystem::path file;
        unsigned mode;
    } cases[] = {
        {layout.Run() / "console.url", 0600},
        {layout.Run(), 0700},
        {layout.dir, 0700},
        {layout.Root(), 0700},
        {layout.Config(), 0600},
        {layout.Database(), 0600},
        {layout.dir / "host.log", 0600},
        {layout.ClockPage(), 0600},
        {hw::ConsoleAddressFile(layout.dir), 0600},
    };
    for (const Case& c : cases) {
        struct stat st {};
        ASSERT_EQ(::stat(c.file.c_str(), &st), 0) << c.file;
        EXPECT_EQ(st.st_mode & 0777, c.mode) << c.file;
    }
}

// A page of another site reaches the console through the user's browser: by a
// name of its own that resolves to 127.0.0.1 (its Host), or by a cross-origin
// POST that carries the token it learnt (its Origin). Neither is answered.
TEST_F(ConsoleTest, AForeignHostOrOriginIsRefusedAndChangesNothing) {
    httplib::Client client("127.0.0.1", port);
    const std::string own = "127.0.0.1:" + std::to_string(port);
    const std::string setTime = R"({"set": "2031-01-01 00:00"})";
    struct Case {
        const char* what;
        httplib::Headers headers;
        bool post;
        int status;
    } cases[] = {
        {"foreign Host", {{"Host", "evil.example"}}, false, 403},
        {"foreign Host with the port",
         {{"Host", "evil.example:" + std::to_string(port)}},
         false,
         403},
        {"foreign Host, POST", {{"Host", "evil.example"}}, true, 403},
        {"foreign Origin, POST", {{"Origin", "http://evil.example"}}, true, 403},
        {"null Origin, POST", {{"Origin", "null"}}, true, 403},
        {"localhost", {{"Host", "localhost:" + std::to_string(port)}}, false, 200},
        {"foreign Origin, GET", {{"Origin", "http://evil.example"}}, false, 200},
    };
    for (const Case& c : cases) {
        auto r = c.post ? client.Post(base + "api/time", c.headers, setTime, "application/json")
                        : client.Get(base + "api/status", c.headers);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
        if (c.status == 403) {
            EXPECT_NE(r->body.find("This console"), std::string::npos) << c.what << r->body;
            EXPECT_EQ(r->body.find("Hushwarden device"), std::string::npos) << c.what;
        }
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_NE(now.wYear, 2031) << "a refused request changed the clock";

    // The console's own page changes the clock, from either of its names.
    for (const std::string& host : {own, "localhost:" + std::to_string(port)}) {
        auto r = client.Post(base + "api/time", {{"Host", host}, {"Origin", "http://" + host}},
                             setTime, "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200) << host << ": " << r->body;
    }
    GetLocalTime(&now);
    EXPECT_EQ(now.wYear, 2031);
}

// A browser waiting for the next picture must not keep the device from
// shutting down: the host ends, and the waiting request is answered.
TEST_F(ConsoleTest, AWaitingScreenRequestDoesNotHoldUpShutdown) {
    httplib::Client client("127.0.0.1", port);
    auto first = client.Get(base + "api/screen");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    std::string stamp = first->get_header_value("X-Screen-Stamp");
    std::thread viewer([&] {
        httplib::Client waiting("127.0.0.1", port);
        waiting.set_read_timeout(60, 0);
        waiting.Get(base + "api/screen?after=" + stamp);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    pid_t host = device.HostPid();
    std::atomic<bool> ended{false};
    std::thread stopper([&] {
        device.StopHost();  // SIGTERM, then waits for the host to end
        ended = true;
    });
    // The host is given far longer than it needs; a hang shows as its still running.
    for (int i = 0; i < 300 && !ended; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bool endedInTime = ended;
    if (!ended) ::kill(host, SIGKILL);
    stopper.join();
    viewer.join();
    EXPECT_TRUE(endedInTime) << "the host did not end within 3 seconds of SIGTERM";
}

// The event log as the page reads it: everything after the last id it has,
// a page back from the oldest it shows, the newest when it has nothing, and
// any of these filtered by kind and text. Each entry comes once.
TEST_F(ConsoleTest, TheLogIsReadAfterAnIdBackFromOneAndFiltered) {
    httplib::Client client("127.0.0.1", port);
    auto read = [&](const std::string& query) {
        auto r = client.Get(base + "api/log?" + query);
        EXPECT_TRUE(r) << query;
        if (!r) return json::array();
        EXPECT_EQ(r->status, 200) << query << ": " << r->body;
        return json::parse(r->body, nullptr, false);
    };
    auto ids = [](const json& entries) {
        std::vector<std::int64_t> out;
        for (const auto& e : entries) out.push_back(e["id"].get<std::int64_t>());
        return out;
    };
    const std::int64_t start = ids(read("limit=1")).at(0);
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(device.Emuctl(
                      {"reg", "set", "HKCU\\Software\\Paging", "Step", "dword", std::to_string(i)}),
                  0);
    ASSERT_EQ(device.Emuctl({"radio", "bluetooth", "off"}), 0);
    // The switch is done (its entries written) before the log is read.
    ASSERT_TRUE(hw::test::WaitUntil([&] {
        std::string out;
        device.Emuctl({"radio"}, &out);
        return out.find("bluetooth  off\n") != std::string::npos;
    }));

    // Following: pages of 7 after the last id seen, each entry once, in order.
    json all = json::array();
    for (std::int64_t last = start;;) {
        json page = read("after=" + std::to_string(last) + "&limit=7");
        ASSERT_LE(page.size(), 7u);
        if (page.empty()) break;
        for (const auto& e : page) all.push_back(e);
        last = all.back()["id"];
    }
    const std::vector<std::int64_t> followed = ids(all);
    ASSERT_GE(followed.size(), 31u);
    for (size_t i = 1; i < followed.size(); ++i) ASSERT_GT(followed[i], followed[i - 1]);
    // The newest, and pages back from there, meet what was followed.
    json newest = read("limit=10");
    ASSERT_EQ(newest.size(), 10u);
    EXPECT_EQ(ids(newest).back(), followed.back());
    json back = read("before=" + std::to_string(ids(newest).front()) + "&limit=10");
    std::vector<std::int64_t> both = ids(back);
    for (std::int64_t id : ids(newest)) both.push_back(id);
    EXPECT_EQ(both, std::vector<std::int64_t>(followed.end() - 20, followed.end()));

    // Filters: the kinds the page offers, and text in any case; what passes is
    // what the same rule picks from everything followed.
    auto lower = [](std::string t) {
        for (char& ch : t) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        return t;
    };
    auto is = [](const json& e, const char* prefix) {
        return e["kind"].get<std::string>().rfind(prefix, 0) == 0;
    };
    auto mentions = [&](const json& e, const char* word) {
        return lower(e["kind"].get<std::string>() + " " + e["text"].get<std::string>())
                   .find(word) != std::string::npos;
    };
    const std::string after = "&after=" + std::to_string(start);
    struct Case {
        std::string query;
        std::function<bool(const json&)> passes;
        size_t atLeast;
    } cases[] = {
        {"kinds=registry&text=paging" + after,
         [&](const json& e) { return is(e, "registry.") && mentions(e, "paging"); }, 30},
        {"kinds=radio" + after, [&](const json& e) { return is(e, "radio.") || is(e, "sim."); }, 1},
        {"kinds=radio,registry&text=PAGING" + after,
         [&](const json& e) {
             return (is(e, "radio.") || is(e, "sim.") || is(e, "registry.")) &&
                    mentions(e, "paging");
         },
         30},
        {"kinds=call" + after,
         [&](const json& e) { return is(e, "call.") || is(e, "line.") || is(e, "sms."); }, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::int64_t> expected;
        for (const auto& e : all)
            if (c.passes(e)) expected.push_back(e["id"]);
        EXPECT_GE(expected.size(), c.atLeast) << c.query;
        EXPECT_EQ(ids(read(c.query + "&limit=1000")), expected) << c.query;
    }
    // A query the server cannot read is refused with its reason.
    auto bad = client.Get(base + "api/log?kinds=weather");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    EXPECT_NE(bad->body.find("no kind 'weather'"), std::string::npos) << bad->body;
}

// The console's address without its last slash leads to the page; a wrong
// token gets a short page that says what to do, and no device state.
TEST_F(ConsoleTest, AWrongAddressSaysWhatToDo) {
    httplib::Client client("127.0.0.1", port);
    const std::string token = base.substr(1, base.size() - 2);
    auto noSlash = client.Get("/" + token);
    ASSERT_TRUE(noSlash);
    EXPECT_EQ(noSlash->status, 301);
    EXPECT_EQ(noSlash->get_header_value("Location"), base);
    for (const std::string& path :
         {std::string("/"), std::string("/0123456789abcdef0123456789abcdef/"),
          "/" + token.substr(1) + "/api/status", std::string("/favicon.ico")}) {
        auto r = client.Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 404) << path;
        EXPECT_NE(r->body.find("Run <code>emuctl console</code>"), std::string::npos) << r->body;
        EXPECT_EQ(r->body.find(token), std::string::npos) << path;
        EXPECT_EQ(r->body.find("Hushwarden device"), std::string::npos) << path;
    }
}

// A restart keeps the console's address, so an open page finds the device
// again; a new token is taken at the next start, and the old one is refused.
TEST_F(ConsoleTest, TheAddressOutlivesARestartUntilANewToken) {
    const std::string first = address;
    RestartHost();
    EXPECT_EQ(address, first);
    {
        httplib::Client client("127.0.0.1", port);
        auto r = client.Get(base + "api/status");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
    }
    std::string out;
    ASSERT_EQ(device.Emuctl({"console"}, &out), 0);
    EXPECT_EQ(out, first + "\n");

    ASSERT_EQ(device.Emuctl({"console", "--new-token"}, &out), 0) << out;
    EXPECT_NE(out.find("restart it for the new one"), std::string::npos) << out;
    const std::string announced = out.substr(0, out.find('\n'));
    EXPECT_NE(announced, first);
    RestartHost();
    EXPECT_EQ(address, announced);
    EXPECT_EQ(address.substr(0, address.rfind('/', address.size() - 2)),
              first.substr(0, first.rfind('/', first.size() - 2)))
        << "the port stays";
    httplib::Client client("127.0.0.1", port);
    const std::string oldBase = first.substr(first.rfind('/', first.size() - 2));
    auto old = client.Get(oldBase + "api/status");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->status, 404);
    auto fresh = client.Get(base + "api/status");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->status, 200);
}

// A stored port that another program has taken meanwhile is given up for a
// free one, and the host says so; the console never shares a port.
TEST_F(ConsoleTest, ATakenPortMovesTheConsoleAndSaysSo) {
    const int stored = port;
    device.StopHost();
    httplib::Server squatter;
    squatter.set_socket_options([](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    ASSERT_TRUE(squatter.bind_to_port("127.0.0.1", stored));
    std::thread listening([&] { squatter.listen_after_bind(); });
    device.StartHost();
    ReadAddress();
    squatter.stop();
    listening.join();
    EXPECT_NE(port, stored);
    std::ifstream log(device.Dir() / "host.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("the console's port " + std::to_string(stored) + " is taken"),
              std::string::npos)
        << text;
    std::string out;
    ASSERT_EQ(device.Emuctl({"console"}, &out), 0);
    EXPECT_EQ(out, address + "\n");
    httplib::Client client("127.0.0.1", port);
    auto r = client.Get(base + "api/status");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
}

// The radios' switches and the SIM's PIN, as emuctl radio and emuctl sim give
// them; the keypad lock and the volumes as levels.
TEST_F(ConsoleTest, RadiosSimKeypadLockAndVolumesFromThePanel) {
    httplib::Client client("127.0.0.1", port);
    auto get = [&](const std::string& path) {
        auto r = client.Get(base + path);
        EXPECT_TRUE(r) << path;
        return r ? json::parse(r->body, nullptr, false) : json();
    };
    json radios = get("api/radios");
    ASSERT_TRUE(radios["radios"].is_array()) << radios;
    std::uint32_t bluetooth = 0;
    for (const auto& r : radios["radios"])
        if (r["name"] == "Bluetooth radio") bluetooth = r["type"];
    ASSERT_NE(bluetooth, 0u) << radios;
    auto set = client.Post(base + "api/radio", json{{"type", bluetooth}, {"on", false}}.dump(),
                           "application/json");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->status, 200) << set->body;
    EXPECT_TRUE(hw::test::WaitUntil([&] {
        std::string out;
        device.Emuctl({"radio"}, &out);
        return out.find("bluetooth  off\n") != std::string::npos;
    })) << "the switch did not reach the radio";
    auto none = client.Post(base + "api/radio", R"({"type": 77, "on": true})", "application/json");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 404);

    struct Case {
        const char* pin;
        int status;
        const char* says;
        unsigned triesLeft;
    } pins[] = {
        {"12ab", 400, "a PIN is 4 to 8 digits, got '12ab' (no try used)", 3},
        {"0000", 409, "wrong PIN, 2 tries left", 2},
        {"1234", 200, "", 3},  // the right PIN gives the tries back
        {"1234", 409, "the SIM does not ask for its PIN now", 3},
    };
    for (const Case& c : pins) {
        auto r = client.Post(base + "api/sim", json{{"unlock", c.pin}}.dump(), "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << c.pin << ": " << r->body;
        EXPECT_EQ(json::parse(r->body).value("error", ""), c.says) << c.pin;
        EXPECT_EQ(get("api/radios")["sim"]["triesLeft"], c.triesLeft) << c.pin;
    }

    json sound = get("api/sound");
    EXPECT_EQ(sound["keypadLocked"], false);
    for (const char* name : {"Volume", "Ringer"}) EXPECT_EQ(sound["levels"][name], 3) << sound;
    auto lock = client.Post(base + "api/key", R"({"key": "0x85"})", "application/json");
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->status, 200);
    EXPECT_TRUE(hw::test::WaitUntil([&] { return get("api/sound")["keypadLocked"] == true; }));
}

}  // namespace

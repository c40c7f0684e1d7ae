// The web console of a running device: reachable only with its token, and its
// answers are the device's own state.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;
using nlohmann::json;

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.StartHost();
        // The host writes the console's address just after it starts listening.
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

}  // namespace

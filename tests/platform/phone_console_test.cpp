// The console's phone panel: a call rung and ended from the page, and what the
// page is told of the call, the forwarding and the SMS outbox.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;
using nlohmann::json;

TEST(ConsolePhone, RingsAndEndsACallAndShowsTheOutbox) {
    TestDevice device;
    device.StartHost();
    std::string address;
    // The host writes console.url only after it starts, so the file is polled up to 500 times, 10
    // ms apart (about five seconds), until its first line is not empty.
    for (int i = 0; i < 500 && address.empty(); ++i) {
        std::ifstream in(device.Layout().Run() / "console.url");
        std::getline(in, address);
        if (address.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string prefix = "http://127.0.0.1:";
    // rfind from position 0 is a prefix test: the address must begin with the loopback prefix,
    // otherwise the port and path below cannot be parsed.
    ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
    size_t slash = address.find('/', prefix.size());
    httplib::Client client("127.0.0.1", std::stoi(address.substr(prefix.size())));
    std::string base = address.substr(slash);
    auto phone = [&] {
        auto r = client.Get((base + "api/phone").c_str());
        // A failed request or any status but 200 yields a null json, so the checks below fail
        // rather than parse an error body.
        return r && r->status == 200 ? json::parse(r->body) : json();
    };
    auto post = [&](const char* body) {
        auto r = client.Post((base + "api/call").c_str(), body, "application/json");
        // Status 0 marks a request that got no response at all.
        return r ? r->status : 0;
    };

    EXPECT_EQ(phone()["call"], "none");
    EXPECT_EQ(post(R"({"incoming": "+49 171 5551234", "name": "Anna"})"), 200);
    json state = phone();
    EXPECT_EQ(state["call"], "ringing");
    EXPECT_EQ(state["number"], "+49 171 5551234");
    EXPECT_EQ(state["name"], "Anna");
    EXPECT_EQ(state["forwardTo"], "");
    // While a call rings, a second incoming call is refused with 409.
    EXPECT_EQ(post(R"({"incoming": "0301234"})"), 409) << "one call at a time";
    std::string out;
    // The call is answered through emuctl rather than the page, and the page must then report it
    // as active.
    ASSERT_EQ(device.Emuctl({"call", "answer"}, &out), 0) << out;
    EXPECT_EQ(phone()["call"], "active");
    EXPECT_EQ(post(R"({"end": true})"), 200);
    EXPECT_EQ(phone()["call"], "none");
    EXPECT_EQ(post(R"({"end": true})"), 409) << "no call left to end";
    // A body with no action the endpoint knows is rejected with 400.
    EXPECT_EQ(post(R"({"number": 5})"), 400);
    EXPECT_EQ(post(R"({"incoming": ""})"), 400) << "an empty number is the withheld button's";
    // Ending the call from the page is logged as ended by the caller, with the number quoted.
    EXPECT_TRUE(device.WaitForLog("call.ended", "\"+49 171 5551234\" by the caller"));

    // The withheld-number button: the call rings without a number or a name.
    EXPECT_EQ(post(R"({"withheld": true, "name": "Anna"})"), 200);
    state = phone();
    EXPECT_EQ(state["call"], "ringing");
    // The withheld call drops the name that was sent with it, not only the number.
    EXPECT_EQ(state["number"], "");
    EXPECT_EQ(state["name"], "");
    EXPECT_TRUE(device.WaitForLog("call.incoming", "withheld on line 0"));
    EXPECT_EQ(post(R"({"end": true})"), 200);

    SMS_HANDLE sms = 0;
    // The message goes out through the SMS API rather than the page, and must still reach the
    // page's outbox.
    ASSERT_EQ(SmsOpen(u"Microsoft Text SMS Protocol", SMS_MODE_SEND, &sms, nullptr), S_OK);
    SMS_ADDRESS to{SMSAT_INTERNATIONAL, {}};
    // 16 bytes copy the seven char16_t digits plus the terminating null (8 × 2).
    std::memcpy(to.ptsAddress, u"0301234", 16);
    const char16_t text[] = u"Call you later";
    TEXT_PROVIDER_SPECIFIC_DATA provider{};
    // sizeof text counts the terminator: 14 characters plus the null make 15 char16_t, or 30
    // bytes; the outbox still reports the text without the null.
    ASSERT_EQ(SmsSendMessage(sms, nullptr, &to, nullptr, reinterpret_cast<const BYTE*>(text),
                             sizeof text, reinterpret_cast<const BYTE*>(&provider), sizeof provider,
                             SMSDE_OPTIMAL, 0, nullptr),
              S_OK);
    SmsClose(sms);
    json outbox = phone()["outbox"];
    // Exactly one entry is expected, the message this test sent.
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0]["address"], "0301234");
    EXPECT_EQ(outbox[0]["text"], "Call you later");
}

}  // namespace

#include "request_guard.h"

#include <gtest/gtest.h>

namespace hw::console {
namespace {

TEST(RequestGuardTest, OnlyTheLoopbackNamesWithTheConsolesPortAreAnswered) {
    struct Case {
        const char* host;
        bool answered;
    } cases[] = {
        {"127.0.0.1:8123", true},
        {"localhost:8123", true},
        {"LocalHost:8123", true},
        {"[::1]:8123", true},
        {"evil.example", false},
        {"evil.example:8123", false},
        {"127.0.0.1", false},        // no port: not the address the console gave
        {"127.0.0.1:81234", false},  // the port as a prefix of another
        {"127.0.0.1:18123", false},  // ... or a suffix
        {"localhost.evil.example:8123", false},
        {"127.0.0.2:8123", false},
        {"0.0.0.0:8123", false},
        {":8123", false},
        {"", false},  // no Host at all
    };
    for (const Case& c : cases) {
        auto refusal = RefuseHost(c.host, 8123);
        EXPECT_EQ(!refusal, c.answered) << c.host;
        if (refusal) {
            EXPECT_NE(refusal->find("127.0.0.1:8123"), std::string::npos) << *refusal;
            EXPECT_EQ(refusal->find('\n'), std::string::npos) << *refusal;
        }
    }
}

TEST(RequestGuardTest, ChangesAreTakenOnlyFromTheConsolesOwnOrigin) {
    struct Case {
        const char* method;
        const char* origin;  // nullptr: no Origin header
        bool taken;
    } cases[] = {
        {"POST", nullptr, true},  // emuctl, curl: not a browser page of another site
        {"POST", "http://127.0.0.1:8123", true},
        {"POST", "HTTP://127.0.0.1:8123", true},
        {"POST", "http://evil.example", false},
        {"POST", "http://127.0.0.1:9999", false},  // another local server's page
        {"POST", "https://127.0.0.1:8123", false},
        {"POST", "http://localhost:8123", false},  // the request came to 127.0.0.1
        {"POST", "null", false},                   // a sandboxed frame or a file
        {"POST", "", false},
        {"PUT", "http://evil.example", false},
        {"PATCH", "http://evil.example", false},
        {"DELETE", "http://evil.example", false},
        {"GET", "http://evil.example", true},  // reads change nothing; the token guards them
        {"HEAD", "http://evil.example", true},
    };
    for (const Case& c : cases) {
        auto refusal =
            RefuseOrigin(c.method, c.origin ? c.origin : "", c.origin != nullptr, "127.0.0.1:8123");
        EXPECT_EQ(!refusal, c.taken) << c.method << " " << (c.origin ? c.origin : "(none)");
    }
}

}  // namespace
}  // namespace hw::console

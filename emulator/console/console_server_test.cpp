#include "console_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

namespace hw::console {
namespace {

const DeviceLayout kNoDevice{"/nonexistent/device"};

// Two consoles never listen on one port: the second moves to another when it
// may, and fails when it may not; and a stored token is the one served.
TEST(ConsoleServerTest, APortIsNeverSharedAndAStoredTokenIsKept) {
    std::string error;
    ConsoleServer first(kNoDevice);
    ASSERT_TRUE(first.Start({}, true, error)) << error;
    ASSERT_GT(first.Port(), 0);
    EXPECT_TRUE(ValidToken(first.Token()));

    const std::string token(32, 'a');
    ConsoleServer movable(kNoDevice);
    ASSERT_TRUE(movable.Start({first.Port(), token}, true, error)) << error;
    EXPECT_NE(movable.Port(), first.Port());
    EXPECT_EQ(movable.Token(), token);
    EXPECT_EQ(movable.Address(),
              "http://127.0.0.1:" + std::to_string(movable.Port()) + "/" + token + "/");

    ConsoleServer fixed(kNoDevice);
    error.clear();
    EXPECT_FALSE(fixed.Start({first.Port(), token}, false, error));
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(first.Port()));
}

// A console that ended gives its port back at once, for the next start of
// its device.
TEST(ConsoleServerTest, AnEndedConsolesPortIsTakenAgain) {
    std::string error;
    int port = 0;
    {
        ConsoleServer before(kNoDevice);
        ASSERT_TRUE(before.Start({}, true, error)) << error;
        port = before.Port();
        // A connection the console closes leaves its port in TIME_WAIT.
        httplib::Client client("127.0.0.1", port);
        auto r = client.Get("/");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404);
    }
    ConsoleServer after(kNoDevice);
    ASSERT_TRUE(after.Start({port, ""}, false, error)) << error;
    EXPECT_EQ(after.Port(), port);
}

}  // namespace
}  // namespace hw::console

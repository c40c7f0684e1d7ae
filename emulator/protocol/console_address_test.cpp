/*
 * Tests that the console address is saved owner-only and read back, and which file contents give
 * an address.
 */
#include "console_address.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>

namespace hw {
namespace {

class ConsoleAddressTest : public ::testing::Test {
protected:
    // Each test gets its own fresh directory from mkdtemp, removed again in TearDown.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "hwaddr-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(ConsoleAddressTest, IsKeptOwnerOnlyAndReadBack) {
    const auto file = ConsoleAddressFile(dir_);
    std::string error;
    // Nothing has been saved yet, so the load gives nothing.
    EXPECT_FALSE(LoadConsoleAddress(file, error));
    EXPECT_EQ(error, "") << "no file is no error";

    const ConsoleAddress address{8123, NewToken()};
    ASSERT_TRUE(ValidToken(address.token)) << address.token;
    // A second fresh token differs from the first.
    EXPECT_NE(NewToken(), address.token);
    ASSERT_TRUE(SaveConsoleAddress(file, address, error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Only the owner's read and write bits may be set.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    auto loaded = LoadConsoleAddress(file, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(*loaded, address);
    EXPECT_EQ(ConsoleUrl(address), "http://127.0.0.1:8123/" + address.token + "/");
}

TEST_F(ConsoleAddressTest, AFileThatHoldsNoTokenGivesNoAddress) {
    const auto file = ConsoleAddressFile(dir_);
    struct Case {
        const char* text;
        bool read;
        int port;
    } cases[] = {
        {"port = 9000\ntoken = 0123456789abcdef0123456789abcdef\n", true, 9000},
        {"port = 99999\ntoken = 0123456789abcdef0123456789abcdef\n", true, 0},  // no port
        {"token = 0123456789abcdef0123456789abcdef\n", true, 0},
        {"port = 9000\ntoken = 0123456789ABCDEF0123456789ABCDEF\n", false, 0},
        {"port = 9000\ntoken = short\n", false, 0},
        {"port = 9000\n", false, 0},
        {"", false, 0},
    };
    // A port out of range is dropped but the token still gives an address with port 0, while a
    // capitalised, short or missing token gives none and the reason in error.
    for (const Case& c : cases) {
        // Truncating rewrites the whole file before each load.
        std::ofstream(file, std::ios::trunc) << c.text;
        std::string error;
        auto loaded = LoadConsoleAddress(file, error);
        EXPECT_EQ(bool(loaded), c.read) << c.text;
        if (loaded) {
            EXPECT_EQ(loaded->port, c.port) << c.text;
        } else {
            EXPECT_NE(error.find("holds no valid console token"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace hw

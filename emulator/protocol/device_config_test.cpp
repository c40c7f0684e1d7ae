// The config key that bounds the event log: its limits, its default, and its
// way through the config file.
#include "device_config.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceConfigTest, TheEventLogBoundHasItsLimitsAndADefault) {
    struct Case {
        const char* value;
        bool ok;
        long rows;
    } cases[] = {
        {"1000", true, 1000}, {"250000", true, 250000}, {"999", false, 0},       {"0", false, 0},
        {"-5", false, 0},     {"many", false, 0},       {"100000001", false, 0},
    };
    for (const Case& c : cases) {
        hw::DeviceConfig config;
        std::string error;
        EXPECT_EQ(config.Set("event-log-rows", c.value, error), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(config.eventLogRows, c.rows);
            auto again = hw::DeviceConfig::Parse(config.Serialize(), error);
            ASSERT_TRUE(again) << error;
            EXPECT_EQ(again->eventLogRows, c.rows);
        } else {
            EXPECT_NE(error.find("event-log-rows must be"), std::string::npos) << error;
        }
    }
    EXPECT_EQ(hw::DeviceConfig{}.eventLogRows, 50000);
}

}  // namespace

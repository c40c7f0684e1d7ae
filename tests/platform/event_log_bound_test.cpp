// The device's event log keeps a bounded number of its newest entries, however
// many registry writes come, and a log over its bound from before shrinks back
// once the host runs, without new entries to drive it.
#include <gtest/gtest.h>

#include <string>

#include "test_device.h"
#include "windows.h"

namespace {

using hw::test::TestDevice;

constexpr long kRows = 1000;
// The host checks the bound every few appends, so the log may be over it by
// those few for a moment.
constexpr std::size_t kSlack = 64;

hw::DeviceConfig Bounded(long rows) {
    hw::DeviceConfig config;
    config.eventLogRows = rows;
    return config;
}

// Writes `count` registry values; each write adds a line to the event log. The
// last one's text is returned, as the log shows it.
std::string WriteValues(int count) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Bound", 0, nullptr, 0, 0, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    for (int i = 0; i < count; ++i) {
        DWORD value = DWORD(i);
        EXPECT_EQ(RegSetValueExW(key, u"Counter", 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&value), sizeof value),
                  ERROR_SUCCESS);
    }
    RegCloseKey(key);
    return std::to_string(count - 1);
}

bool EndsWithValue(const std::vector<hw::host::EventLog::Entry>& log, const std::string& value) {
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->kind == "registry.set" && it->text.find("Counter") != std::string::npos)
            return it->text.find(value) != std::string::npos;
    return false;
}

TEST(EventLogBoundTest, ManyWritesLeaveTheNewestEntriesWithinTheBound) {
    TestDevice device(Bounded(kRows));
    device.StartHost();
    const std::string last = WriteValues(3 * kRows);
    ASSERT_TRUE(hw::test::WaitUntil([&] { return device.Log().size() <= kRows + kSlack; }))
        << device.Log().size() << " entries";
    auto log = device.Log();
    EXPECT_GE(log.size(), std::size_t(kRows));
    EXPECT_TRUE(EndsWithValue(log, last)) << log.back().text;
    // The entries left are the newest, without a gap.
    EXPECT_EQ(log.back().id - log.front().id + 1, std::int64_t(log.size()));
}

TEST(EventLogBoundTest, ALogOverALoweredBoundShrinksWhenTheHostStarts) {
    TestDevice device(Bounded(100000));
    device.StartHost();
    const std::string last = WriteValues(3 * kRows);
    device.StopHost();
    ASSERT_GT(device.Log().size(), std::size_t(3 * kRows));

    std::string error;
    auto config = hw::DeviceConfig::Load(device.Layout().Config(), error);
    ASSERT_TRUE(config) << error;
    config->eventLogRows = kRows;
    ASSERT_TRUE(config->Save(device.Layout().Config(), error)) << error;
    device.StartHost();
    // Nothing is written now: the host trims on its own, batch by batch.
    ASSERT_TRUE(hw::test::WaitUntil([&] { return device.Log().size() <= kRows + kSlack; }))
        << device.Log().size() << " entries";
    EXPECT_TRUE(EndsWithValue(device.Log(), last));
}

}  // namespace

// The device clock's saving without a host: at real time it is saved when it
// changes; at another rate also every few seconds, so that a killed host
// resumes close to where the device was.
#include "device_clock.h"

#include <gtest/gtest.h>

#include "database.h"
#include "temp_dir_test.h"

namespace hw::host {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

class DeviceClockTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        std::string error;
        db_ = Database::Open(dir_ / "device.db", error);
        ASSERT_NE(db_, nullptr) << error;
        page_ = MapClockPage(dir_ / "clock", true);
        ASSERT_NE(page_, nullptr);
        clock_ = std::make_unique<DeviceClock>(*page_, *db_);
    }
    void TearDown() override {
        clock_.reset();
        db_.reset();
        TempDirTest::TearDown();
    }
    std::optional<std::string> SavedOffset() { return db_->GetState("clock.offset_ns"); }

    std::unique_ptr<Database> db_;
    ClockPage* page_ = nullptr;
    std::unique_ptr<DeviceClock> clock_;
};

TEST_F(DeviceClockTest, AtAnotherRateTheClockIsSavedEveryFiveSeconds) {
    std::int64_t now = MonotonicNs();
    clock_->SaveWhenDue(now);
    EXPECT_FALSE(clock_->NextSave()) << "real time needs no saving in between";

    ASSERT_TRUE(clock_->SetRate(600));
    EXPECT_FALSE(clock_->NextSave()) << "a change of rate has just saved";
    clock_->SaveWhenDue(now);
    ASSERT_EQ(clock_->NextSave(), now + 5 * kSecond);

    db_->SetState("clock.offset_ns", "marker");
    clock_->SaveWhenDue(now + 5 * kSecond - 1);
    EXPECT_EQ(SavedOffset(), "marker") << "not due yet";
    clock_->SaveWhenDue(now + 5 * kSecond);
    EXPECT_NE(SavedOffset(), "marker");
    EXPECT_EQ(clock_->NextSave(), now + 10 * kSecond) << "and the next one is planned";

    ASSERT_TRUE(clock_->SetRate(1));
    EXPECT_FALSE(clock_->NextSave());
    clock_->SaveWhenDue(now + 20 * kSecond);
    EXPECT_FALSE(clock_->NextSave()) << "back at real time";
}

TEST_F(DeviceClockTest, AJumpMovesTheTimeAndTheTickCountAlikeAndKeepsTheRate) {
    ASSERT_TRUE(clock_->SetRate(2));
    std::int64_t mono = MonotonicNs();
    ClockReading before = clock_->ReadAt(mono);
    clock_->Jump(3 * 3600 * kSecond);
    ClockReading after = clock_->ReadAt(mono);
    // Read at the same monotonic moment, only the jump separates the two (the
    // page's base moved to the jump's own moment, which the rate spreads).
    std::int64_t ran = (MonotonicNs() - mono) * 2;
    EXPECT_NEAR(double(after.deviceNs - before.deviceNs), 3.0 * 3600 * kSecond, double(ran + 2));
    EXPECT_EQ(after.deviceNs - before.deviceNs, after.tickNs - before.tickNs);
    EXPECT_EQ(after.rate, 2);
}

TEST_F(DeviceClockTest, TheWarpFlagIsClearedWhenTheHostStartsAgain) {
    clock_->SetWarping(true);
    EXPECT_TRUE(clock_->Warping());
    EXPECT_EQ(page_->warping.load(), 1u);
    clock_ = std::make_unique<DeviceClock>(*page_, *db_);
    EXPECT_FALSE(clock_->Warping()) << "a host killed in a warp leaves no program reporting";
}

}  // namespace
}  // namespace hw::host

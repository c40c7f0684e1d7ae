#include "event_log.h"

#include <gtest/gtest.h>

#include "database.h"
#include "temp_dir_test.h"

namespace hw::host {
namespace {

class EventLogTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        std::string error;
        db_ = Database::Open(File(), error);
        ASSERT_NE(db_, nullptr) << error;
        log_ = std::make_unique<EventLog>(*db_);
    }
    void TearDown() override {
        log_.reset();
        db_.reset();
        TempDirTest::TearDown();
    }
    std::filesystem::path File() const { return dir_ / "device.db"; }

    std::unique_ptr<Database> db_;
    std::unique_ptr<EventLog> log_;
};

using Entries = std::vector<EventLog::Entry>;

TEST_F(EventLogTest, AppendsInOrderAndReadsBackPageByPage) {
    Entries appended;
    for (int i = 0; i < 7; ++i) {
        EventLog::Entry e{0, 1000 + i, i % 2 ? "registry.set" : "process.start",
                          "entry " + std::to_string(i)};
        e.id = log_->Append(e.deviceTimeMs, e.kind, e.text);
        ASSERT_GT(e.id, appended.empty() ? 0 : appended.back().id);
        appended.push_back(e);
    }
    EXPECT_EQ(log_->Since(0, 100), appended);
    EXPECT_EQ(log_->Since(appended.back().id, 100), Entries{});
    EXPECT_EQ(log_->Since(0, 0), Entries{});

    // Polling with the last id seen yields each entry once.
    Entries polled;
    for (std::int64_t last = 0;;) {
        Entries page = log_->Since(last, 3);
        ASSERT_LE(page.size(), 3u);
        if (page.empty()) break;
        polled.insert(polled.end(), page.begin(), page.end());
        last = page.back().id;
    }
    EXPECT_EQ(polled, appended);
}

TEST_F(EventLogTest, SinceTimeFiltersByStampInLogOrder) {
    // The clock is set back between the second and third entries.
    const std::int64_t a = log_->Append(5000, "process.start", "a");
    const std::int64_t b = log_->Append(9000, "time.set", "clock set to 2000");
    const std::int64_t c = log_->Append(2000, "process.start", "c");
    const std::int64_t d = log_->Append(6000, "process.exit", "d");
    struct Case {
        std::int64_t time;
        std::size_t limit;
        std::vector<std::int64_t> ids;
    };
    const Case cases[] = {
        {0, 10, {a, b, c, d}}, {5000, 10, {a, b, d}}, {5001, 10, {b, d}},
        {6000, 1, {b}},        {9001, 10, {}},
    };
    for (const Case& k : cases) {
        std::vector<std::int64_t> ids;
        for (const auto& e : log_->SinceTime(k.time, k.limit)) ids.push_back(e.id);
        EXPECT_EQ(ids, k.ids) << "since " << k.time << " limit " << k.limit;
    }
}

TEST_F(EventLogTest, TextIsKeptExactly) {
    const std::string texts[] = {"", "HKEY_CURRENT_USER\\Software\\Ünïcode ☎ = \"x\"",
                                 std::string(100000, 'z')};
    for (const std::string& text : texts) {
        const std::int64_t id = log_->Append(-1, "registry.set", text);
        Entries got = log_->Since(id - 1, 1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], (EventLog::Entry{id, -1, "registry.set", text}));
    }
}

TEST_F(EventLogTest, ReadOnlyReaderFollowsTheWriter) {
    log_->Append(1, "process.start", "before");
    std::string error;
    auto readerDb = Database::OpenReadOnly(File(), error);
    ASSERT_NE(readerDb, nullptr) << error;
    EventLog reader(*readerDb);
    ASSERT_EQ(reader.Since(0, 10).size(), 1u);

    const std::int64_t id = log_->Append(2, "process.exit", "after");
    Entries fresh = reader.Since(1, 10);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].id, id);
    EXPECT_EQ(reader.Append(3, "x", "y"), -1) << "a reader must not write";

    // With the host gone, a new reader still sees everything.
    readerDb.reset();
    log_.reset();
    db_.reset();
    readerDb = Database::OpenReadOnly(File(), error);
    ASSERT_NE(readerDb, nullptr) << error;
    EXPECT_EQ(EventLog(*readerDb).Since(0, 10).size(), 2u);
}

}  // namespace
}  // namespace hw::host

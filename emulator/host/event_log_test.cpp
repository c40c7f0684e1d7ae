#include "event_log.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// A reader's filter: kinds by their prefix, text in the kind or the text in any
// case; after an id going forward, before an id going back.
TEST_F(EventLogTest, FiltersByKindAndTextForwardAndBack) {
    const std::int64_t a = log_->Append(1, "radio.switch", "Bluetooth on");
    const std::int64_t b = log_->Append(2, "registry.set", "HKCU\\Radio = 1");
    const std::int64_t c = log_->Append(3, "call.incoming", "+4930 RADIO shop");
    const std::int64_t d = log_->Append(4, "radiology.x", "not a radio kind");
    const std::int64_t e = log_->Append(5, "sim.pin", "right PIN");
    const std::int64_t f = log_->Append(6, "process.start", "100%_done");
    using Filter = EventLog::Filter;
    struct Case {
        const char* what;
        Filter filter;
        std::vector<std::int64_t> ids;
    };
    const Case cases[] = {
        {"everything", {}, {a, b, c, d, e, f}},
        {"one kind", {{"radio."}, ""}, {a}},
        {"two kinds", {{"radio.", "sim."}, ""}, {a, e}},
        {"text in any case", {{}, "radio"}, {a, b, c, d}},
        {"text in the kind", {{}, "SIM.P"}, {e}},
        {"kind and text", {{"registry.", "call."}, "radio"}, {b, c}},
        {"like-pattern characters are text", {{}, "%_"}, {f}},
        {"nothing passes", {{"sound."}, ""}, {}},
    };
    auto ids = [](const Entries& entries) {
        std::vector<std::int64_t> out;
        for (const auto& entry : entries) out.push_back(entry.id);
        return out;
    };
    for (const Case& k : cases) {
        EXPECT_EQ(ids(log_->Since(0, 100, k.filter)), k.ids) << k.what;
        EXPECT_EQ(ids(log_->Before(f + 1, 100, k.filter)), k.ids) << k.what;
    }
    // Forward from an id, and pages back from the newest: each entry once,
    // oldest first within a page.
    const Filter radioText{{}, "radio"};
    EXPECT_EQ(ids(log_->Since(b, 100, radioText)), (std::vector<std::int64_t>{c, d}));
    EXPECT_EQ(ids(log_->Since(a, 1, radioText)), (std::vector<std::int64_t>{b}));
    EXPECT_EQ(ids(log_->Before(f + 1, 2, radioText)), (std::vector<std::int64_t>{c, d}));
    EXPECT_EQ(ids(log_->Before(c, 2, radioText)), (std::vector<std::int64_t>{a, b}));
    EXPECT_EQ(ids(log_->Before(a, 2, radioText)), (std::vector<std::int64_t>{}));
}

// However many entries come, the log keeps the newest `keep` once trimmed, and
// a trim removes no more than its batch.
TEST_F(EventLogTest, TrimKeepsTheNewestInSmallBatches) {
    const std::int64_t keep = 50;
    const std::size_t batch = 8;
    // The host trims every few appends: the log never grows past the bound by
    // more than the appends in between.
    std::int64_t last = 0;
    for (int i = 0; i < 1000; ++i) {
        last = log_->Append(i, i % 2 ? "registry.set" : "process.start", std::to_string(i));
        ASSERT_GT(last, 0);
        if (i % 4 == 3) log_->Trim(keep, batch);
        ASSERT_LE(log_->Since(0, 100000).size(), std::size_t(keep + 4)) << i;
    }
    // A log far over its bound (an old device, a lowered bound) loses one
    // batch per trim, oldest first, until the bound is reached.
    for (int i = 0; i < 100; ++i)
        last = log_->Append(i, "registry.set", "more " + std::to_string(i));
    std::size_t trims = 0;
    for (std::size_t removed; (removed = log_->Trim(keep, batch)) > 0; ++trims)
        ASSERT_LE(removed, batch);
    EXPECT_GE(trims, std::size_t(100 / batch));
    Entries left = log_->Since(0, 100000);
    ASSERT_EQ(left.size(), std::size_t(keep));
    EXPECT_EQ(left.back().id, last);
    EXPECT_EQ(left.front().id, last - keep + 1);
    EXPECT_EQ(left.back().text, "more 99");
    // Trimming a log that is within its bound removes nothing, and the ids
    // still grow.
    EXPECT_EQ(log_->Trim(keep, batch), 0u);
    EXPECT_GT(log_->Append(0, "x.y", "after"), last);
}

}  // namespace
}  // namespace hw::host

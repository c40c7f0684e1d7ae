/*
 * Tests the notification store against a real database file in a temporary folder: record
 * validation, the order in which timed notifications come due, replacement, persistence across a
 * reopen, batched changes and their rollback, run-at-time and run-at-event registrations, alarm
 * boxes, the sound path and the log summary. Before any test body runs, the fixture opens the
 * database, builds a service on it and calls Load. Reopen drops both and builds them again, which
 * is how tests check what actually reached the database. Add and TakeAll wrap Set and the
 * NextDue/Retire loop, so expectations read as lists of arguments in firing order.
 */
#include "notification_service.h"

#include <gtest/gtest.h>

#include "database.h"
#include "local_time.h"
#include "status_codes.h"
#include "temp_dir_test.h"

namespace hw::host {
namespace {

// A device time in milliseconds after 1970, so small positive and negative offsets stay valid
// times; the trigger test writes kBase + 777 out literally as 1800000000777.
constexpr std::int64_t kBase = 1'800'000'000'000;  // some device time, in ms

// The end is set equal to the start, so a period built here has zero length until a test moves
// endMs; the handle stays 0 for Set to assign.
proto::NotificationRecord Timed(std::uint32_t type, std::int64_t startMs, std::u16string app,
                                std::u16string args = u"") {
    proto::NotificationRecord r{};
    r.type = type;
    r.startMs = startMs;
    r.endMs = startMs;
    r.application = std::move(app);
    r.arguments = std::move(args);
    return r;
}

// Event registrations carry no start time; the fixed arguments "event args" are what the summary
// test expects to see quoted.
proto::NotificationRecord Event(std::uint32_t event, std::u16string app) {
    proto::NotificationRecord r{};
    r.type = kCntEvent;
    r.event = event;
    r.application = std::move(app);
    r.arguments = u"event args";
    return r;
}

class NotificationServiceTest : public TempDirTest {
protected:
    // Each test body starts with a service already loaded from the database in this test's own
    // temporary folder.
    void SetUp() override {
        TempDirTest::SetUp();
        Reopen();
    }
    // The service holds a reference to the database, so it must go first, and both must go before
    // the temporary folder is removed.
    void TearDown() override {
        service_.reset();
        db_.reset();
        TempDirTest::TearDown();
    }
    // Acts as a restart: the old service is reset before the database it refers to, and Load
    // rebuilds the in-memory state from the file alone. A failed ASSERT here returns only from
    // this helper, not from the test.
    void Reopen() {
        service_.reset();
        db_.reset();
        std::string error;
        db_ = Database::Open(dir_ / "device.db", error);
        ASSERT_NE(db_, nullptr) << error;
        service_ = std::make_unique<NotificationService>(*db_);
        ASSERT_TRUE(service_->Load(error)) << error;
    }
    // Replace handle 0 means a new notification; a failing status is recorded without stopping the
    // test, and the returned handle then stays 0.
    std::uint64_t Add(const proto::NotificationRecord& r) {
        std::uint64_t handle = 0;
        EXPECT_EQ(service_->Set(0, NotificationOrigin::SetUserNotificationEx, r, handle), 0u);
        return handle;
    }
    // The arguments of what is due at `nowMs`, in firing order.
    std::vector<std::u16string> TakeAll(std::int64_t nowMs) {
        // NextDue hands out one due notification at a time; retiring each one before asking again
        // moves the loop on to the next.
        std::vector<std::u16string> fired;
        while (auto n = service_->NextDue(nowMs)) {
            fired.push_back(n->record.arguments);
            service_->Retire(n->record.handle);
        }
        return fired;
    }

    std::unique_ptr<Database> db_;
    std::unique_ptr<NotificationService> service_;
};

// Each case pairs a record with the status ValidateNotification must give: 0 for a record that can
// fire, an error status otherwise.
TEST(ValidateNotificationTest, AcceptsOnlyWhatCanFire) {
    auto withUser = [](proto::NotificationRecord r) {
        r.hasUserNotification = true;
        return r;
    };
    // A period from `start` to `end`; the cases show that an end equal to the start is accepted
    // and an end one ms earlier is not.
    auto period = [](std::int64_t start, std::int64_t end) {
        proto::NotificationRecord r = Timed(kCntPeriod, start, u"\\Windows\\a.exe");
        r.endMs = end;
        return r;
    };
    struct Case {
        const char* what;
        proto::NotificationRecord record;
        std::uint32_t status;
    };
    // Type 5 is outside the known kinds, events are accepted from wake-up through kLastEvent, and
    // a 260-character program path is already refused.
    const Case cases[] = {
        {"time with a program", Timed(kCntTime, kBase, u"a.exe"), 0},
        {"period", period(kBase, kBase + 60000), 0},
        {"period ending at its start", period(kBase, kBase), 0},
        {"period ending before its start", period(kBase, kBase - 1), kInvalidParameter},
        {"alarm without a program", withUser(Timed(kCntTime, kBase, u"")), 0},
        {"neither program nor alarm", Timed(kCntPeriod, kBase, u""), kInvalidParameter},
        {"classic with its alarm", withUser(Timed(kCntClassicTime, kBase, u"owner.exe")), 0},
        {"classic without an alarm", Timed(kCntClassicTime, kBase, u"owner.exe"),
         kInvalidParameter},
        {"before 1970", Timed(kCntTime, -1, u"a.exe"), kInvalidParameter},
        {"after 9999", Timed(kCntTime, 253402300800000LL, u"a.exe"), kInvalidParameter},
        {"unknown type", Timed(5, kBase, u"a.exe"), kInvalidParameter},
        {"wake-up event", Event(kEventWakeup, u"a.exe"), 0},
        {"event 13", Event(kLastEvent, u"a.exe"), 0},
        {"event 0", Event(0, u"a.exe"), kInvalidParameter},
        {"event 14", Event(kLastEvent + 1, u"a.exe"), kInvalidParameter},
        {"event without a program", Event(kEventWakeup, u""), kInvalidParameter},
        {"path too long", Timed(kCntTime, kBase, std::u16string(260, u'a')), kInvalidParameter},
    };
    // `what` names the failing case in the test output.
    for (const Case& c : cases) EXPECT_EQ(ValidateNotification(c.record), c.status) << c.what;
}

// Two records tie at kBase + 10 and must fire in the order they were set; the period is due at
// +20, the time at +30, and the event never comes due.
TEST_F(NotificationServiceTest, FiresInDueOrderWithTiesInSettingOrderAndNeverEarly) {
    Add(Timed(kCntPeriod, kBase + 20, u"a.exe", u"third"));
    Add(Timed(kCntTime, kBase + 10, u"a.exe", u"first"));
    Add(Timed(kCntTime, kBase + 10, u"a.exe", u"second"));
    Add(Timed(kCntTime, kBase + 30, u"a.exe", u"later"));
    std::uint64_t event = Add(Event(kEventWakeup, u"a.exe"));

    EXPECT_EQ(service_->NextDueMs(), kBase + 10);
    // One ms before the earliest due time, nothing fires.
    EXPECT_TRUE(TakeAll(kBase + 9).empty());
    // At +20 the two ties fire in setting order, followed by the period; the record due at +30 is
    // not yet due.
    EXPECT_EQ(TakeAll(kBase + 20), (std::vector<std::u16string>{u"first", u"second", u"third"}));
    EXPECT_EQ(service_->NextDueMs(), kBase + 30);
    EXPECT_EQ(TakeAll(kBase + 30), std::vector<std::u16string>{u"later"});
    // Event registrations are never due and stay.
    EXPECT_EQ(service_->NextDueMs(), std::nullopt);
    EXPECT_NE(service_->Find(event), nullptr);
    // After the reopen only the event is left, so firing and retiring also deleted the rows.
    Reopen();
    EXPECT_EQ(service_->All().size(), 1u) << "fired notifications are gone from the database too";
}

// Replacing `a` with the same due time keeps handle `a` but puts it behind `b`, which was set
// later but now counts as set earlier.
TEST_F(NotificationServiceTest, ReplaceKeepsTheHandleAndMovesTheNotificationBehindItsEquals) {
    std::uint64_t a = Add(Timed(kCntTime, kBase, u"a.exe", u"a"));
    Add(Timed(kCntTime, kBase, u"b.exe", u"b"));
    std::uint64_t handle = 0;
    ASSERT_EQ(service_->Set(a, NotificationOrigin::SetUserNotificationEx,
                            Timed(kCntTime, kBase, u"c.exe", u"a replaced"), handle),
              0u);
    EXPECT_EQ(handle, a);
    EXPECT_EQ(service_->All().size(), 2u);
    EXPECT_EQ(TakeAll(kBase), (std::vector<std::u16string>{u"b", u"a replaced"}));

    // Once fired and retired, the handle is unknown both to Set as a replace and to Clear.
    EXPECT_EQ(service_->Set(a, NotificationOrigin::SetUserNotificationEx,
                            Timed(kCntTime, kBase, u"c.exe"), handle),
              kInvalidHandle)
        << "a fired notification cannot be replaced";
    EXPECT_EQ(service_->Clear(a), kInvalidHandle);
}

TEST_F(NotificationServiceTest, SurvivesReopenWithHandlesNeverReused) {
    // Every field is given a value other than its default, including a non-ASCII character, so
    // comparing encodings after the reopen checks the whole record.
    proto::NotificationRecord alarm = Timed(kCntPeriod, kBase, u"\\Windows\\x.exe", u"arg text");
    alarm.endMs = kBase + 5000;
    alarm.hasUserNotification = true;
    alarm.actionFlags = 4 | 8;
    alarm.title = u"Title";
    alarm.text = u"T\u00e9xt";
    alarm.sound = u"\\Windows\\alarm.wav";
    alarm.maxSound = 1234;
    std::uint64_t first = Add(alarm);
    std::uint64_t event = Add(Event(kEventTimeChange, u"y.exe"));
    std::uint64_t gone = Add(Timed(kCntTime, kBase, u"z.exe"));
    // The cleared record is removed from the database, so the reopen finds two records, not three.
    ASSERT_EQ(service_->Clear(gone), 0u);

    Reopen();
    ASSERT_EQ(service_->All().size(), 2u);
    const Notification* n = service_->Find(first);
    ASSERT_NE(n, nullptr);
    // The stored record carries the handle Set gave it, so the expected record takes that handle
    // before the comparison.
    alarm.handle = first;
    EXPECT_EQ(wire::Encode(n->record), wire::Encode(alarm)) << "every field round-trips";
    ASSERT_NE(service_->Find(event), nullptr);
    EXPECT_EQ(service_->Find(event)->record.event, kEventTimeChange);
    EXPECT_EQ(service_->Find(gone), nullptr);

    // With `gone` cleared, the highest handle left is `event`, which is `gone` minus one. A
    // counter derived from the remaining rows would therefore hand out `gone` again; the stored
    // counter must not.
    std::uint64_t next = Add(Timed(kCntTime, kBase, u"z.exe"));
    EXPECT_GT(next, gone) << "a handle is never given twice";
    // The setting order carries over too.
    EXPECT_GT(service_->Find(next)->seq, service_->Find(event)->seq);
}

// The first field is the handle to clear; 0 there makes this a set, which replaces `replace` when
// that is non-zero.
proto::NotificationChange SetChange(proto::NotificationRecord r, std::uint64_t replace = 0) {
    return proto::NotificationChange{0, replace, std::move(r)};
}

proto::NotificationChange ClearChange(std::uint64_t handle) {
    return proto::NotificationChange{handle, 0, {}};
}

// With old = h and kept = h+1, the trace runs as follows. Change 0 gets kept+1. Change 2 finds
// `old` already cleared by change 1. Change 3 has neither a program nor an alarm. Change 4 keeps
// `kept`. Change 5 names an unknown handle. Change 6 gets kept+2.
TEST_F(NotificationServiceTest, ABatchGivesEachChangeTheOutcomeAndHandleOfItsOwnCall) {
    std::uint64_t old = Add(Timed(kCntTime, kBase, u"a.exe", u"old"));
    std::uint64_t kept = Add(Timed(kCntTime, kBase, u"a.exe", u"kept"));
    proto::NotificationRecord noProgram = Timed(kCntTime, kBase, u"");
    std::vector<proto::NotificationChange> changes = {
        SetChange(Timed(kCntPeriod, kBase + 5, u"a.exe", u"new")),
        ClearChange(old),
        ClearChange(old),  // gone already
        SetChange(noProgram),
        SetChange(Timed(kCntTime, kBase + 1, u"a.exe", u"kept replaced"), kept),
        SetChange(Timed(kCntTime, kBase + 2, u"a.exe", u"no such"), 999),
        SetChange(Event(kEventWakeup, u"a.exe")),
    };
    std::vector<std::uint32_t> statuses;
    std::vector<std::uint64_t> handles;
    std::vector<std::size_t> made;
    // The callback receives the index of each change that succeeded; the failed ones (2, 3 and 5)
    // are not reported.
    ASSERT_EQ(
        service_->Apply(changes, statuses, handles, [&](std::size_t i) { made.push_back(i); }), 0u);
    EXPECT_EQ(statuses, (std::vector<std::uint32_t>{0, 0, kInvalidHandle, kInvalidParameter, 0,
                                                    kInvalidHandle, 0}));
    // New handles follow on as single calls would give them; a replace keeps its own.
    EXPECT_EQ(handles, (std::vector<std::uint64_t>{kept + 1, 0, 0, 0, kept, 0, kept + 2}));
    EXPECT_EQ(made, (std::vector<std::size_t>{0, 1, 4, 6}));

    Reopen();
    EXPECT_EQ(service_->All().size(), 3u) << "the batch is committed";
    EXPECT_EQ(service_->Find(old), nullptr);
    // "kept replaced" is due at +1 and "new" at +5; the event from the batch never fires.
    EXPECT_EQ(TakeAll(kBase + 10), (std::vector<std::u16string>{u"kept replaced", u"new"}));
}

// The trigger refuses only the insert whose start_ms is kBase + 777, which is the third change,
// after a set and a clear have already gone through within the batch.
TEST_F(NotificationServiceTest, ABatchTheDatabaseRefusesHalfWayLeavesNothingMade) {
    std::uint64_t old = Add(Timed(kCntTime, kBase, u"a.exe", u"old"));
    // The third insert of the batch is refused.
    ASSERT_EQ(db_->Exec("CREATE TRIGGER refuse BEFORE INSERT ON notifications "
                        "WHEN NEW.start_ms = 1800000000777 BEGIN SELECT RAISE(ABORT, 'full'); END"),
              SQLITE_OK);
    std::vector<proto::NotificationChange> changes = {
        SetChange(Timed(kCntTime, kBase + 1, u"a.exe", u"first")),
        ClearChange(old),
        SetChange(Timed(kCntTime, kBase + 777, u"a.exe", u"refused")),
        SetChange(Timed(kCntTime, kBase + 2, u"a.exe", u"never")),
    };
    std::vector<std::uint32_t> statuses;
    std::vector<std::uint64_t> handles;
    int made = 0;
    EXPECT_EQ(service_->Apply(changes, statuses, handles, [&](std::size_t) { ++made; }),
              kGenFailure);
    // One refusal fails the whole batch: every change gets the same general failure and no handle.
    EXPECT_EQ(statuses, std::vector<std::uint32_t>(4, kGenFailure));
    EXPECT_EQ(handles, std::vector<std::uint64_t>(4, 0));
    EXPECT_EQ(made, 2) << "the two changes made before the refusal were reported, then undone";
    // The in-memory state is rolled back as well: `old`, cleared by the second change, is back.
    ASSERT_EQ(service_->All().size(), 1u);
    EXPECT_NE(service_->Find(old), nullptr);

    ASSERT_EQ(db_->Exec("DROP TRIGGER refuse"), SQLITE_OK);
    Reopen();
    ASSERT_EQ(service_->All().size(), 1u) << "nothing of the batch reached the database";
    EXPECT_NE(service_->Find(old), nullptr);
    // The undone first change would have taken old + 1, so getting it again shows the handle
    // counter was rolled back with the rows.
    std::uint64_t next = Add(Timed(kCntTime, kBase, u"a.exe", u"next"));
    EXPECT_EQ(next, old + 1) << "the handles of the undone batch were never given out";
    // Both records are due at kBase, so they fire in setting order.
    EXPECT_EQ(TakeAll(kBase + 10), (std::vector<std::u16string>{u"old", u"next"}));
}

// Program paths are matched without regard to case. The second call replaces the first request,
// taking its spelling and its earlier time, so a at +50, b at +70 and the separate "own" record
// make three.
TEST_F(NotificationServiceTest, RunAppAtTimeKeepsOneRequestPerProgram) {
    ASSERT_EQ(service_->RunAppAtTime(u"\\Windows\\a.exe", kBase + 100), 0u);
    ASSERT_EQ(service_->RunAppAtTime(u"\\windows\\A.EXE", kBase + 50), 0u);
    ASSERT_EQ(service_->RunAppAtTime(u"\\Windows\\b.exe", kBase + 70), 0u);
    // A notification of another kind for the same program is left alone.
    Add(Timed(kCntTime, kBase + 60, u"\\Windows\\a.exe", u"own"));
    EXPECT_EQ(service_->All().size(), 3u);
    EXPECT_EQ(service_->NextDueMs(), kBase + 50);
    std::optional<Notification> n = service_->NextDue(kBase + 50);
    ASSERT_TRUE(n);
    service_->Retire(n->record.handle);
    EXPECT_EQ(n->record.arguments, kRunAtTimeArgument);
    EXPECT_EQ(n->record.application, u"\\windows\\A.EXE");

    // A nullopt time removes B's request, again matched regardless of case; removing it a second
    // time finds nothing yet still returns 0. Only "own" remains.
    ASSERT_EQ(service_->RunAppAtTime(u"\\Windows\\B.exe", std::nullopt), 0u);
    EXPECT_EQ(service_->RunAppAtTime(u"\\Windows\\B.exe", std::nullopt), 0u) << "nothing to remove";
    EXPECT_EQ(service_->All().size(), 1u);
    // A request without a program is refused.
    EXPECT_EQ(service_->RunAppAtTime(u"", kBase), kInvalidParameter);
}

// A second registration of the same program for the same event adds nothing and keeps the first
// spelling. Event 12 is known but not supported, and 99 is out of range. Event 0 removes every
// registration of the program, whatever its event.
TEST_F(NotificationServiceTest, RunAppAtEventRegistersOncePerEventAndEventZeroRemovesAll) {
    ASSERT_EQ(service_->RunAppAtEvent(u"\\Windows\\a.exe", kEventWakeup), 0u);
    ASSERT_EQ(service_->RunAppAtEvent(u"\\WINDOWS\\a.exe", kEventWakeup), 0u);
    ASSERT_EQ(service_->RunAppAtEvent(u"\\Windows\\a.exe", kEventTimeChange), 0u);
    ASSERT_EQ(service_->RunAppAtEvent(u"\\Windows\\b.exe", kEventWakeup), 0u);
    EXPECT_EQ(service_->RunAppAtEvent(u"\\Windows\\a.exe", 12), kNotSupported);
    EXPECT_EQ(service_->RunAppAtEvent(u"\\Windows\\a.exe", 99), kInvalidParameter);

    std::vector<Notification> wake = service_->Registrations(kEventWakeup);
    ASSERT_EQ(wake.size(), 2u);
    EXPECT_EQ(wake[0].record.application, u"\\Windows\\a.exe");
    EXPECT_EQ(wake[0].record.arguments, u"AppRunAfterWakeup");
    EXPECT_EQ(wake[1].record.application, u"\\Windows\\b.exe");
    ASSERT_EQ(service_->Registrations(kEventTimeChange).size(), 1u);
    EXPECT_EQ(service_->Registrations(kEventTimeChange)[0].record.arguments,
              u"AppRunAfterTimeChange");

    ASSERT_EQ(service_->RunAppAtEvent(u"\\windows\\A.exe", 0), 0u);
    Reopen();
    ASSERT_EQ(service_->All().size(), 1u);
    EXPECT_EQ(service_->All().begin()->second.record.application, u"\\Windows\\b.exe");
}

// Alarm boxes are kept apart from the stored notifications: showing them leaves All() empty, and
// each box can be dismissed once, by its handle.
TEST_F(NotificationServiceTest, AlarmBoxesStayUpUntilDismissedAndAreNoPendingNotifications) {
    EXPECT_TRUE(service_->AlarmBoxes().empty());
    service_->ShowAlarmBox({5, u"Alarm", u"Wake up"});
    service_->ShowAlarmBox({9, u"Meeting", u"Room 2"});
    EXPECT_TRUE(service_->All().empty());
    ASSERT_EQ(service_->AlarmBoxes().size(), 2u);
    EXPECT_EQ(service_->AlarmBoxes()[0].title, u"Alarm") << "oldest first";
    EXPECT_FALSE(service_->DismissAlarmBox(7));
    std::optional<proto::AlarmBox> box = service_->DismissAlarmBox(5);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, u"Wake up");
    EXPECT_FALSE(service_->DismissAlarmBox(5)) << "dismissed once";
    ASSERT_EQ(service_->AlarmBoxes().size(), 1u);
    EXPECT_EQ(service_->AlarmBoxes()[0].handle, 9u);
}

// A name without a folder goes to \Windows, and a name without an extension gets .wav. An existing
// extension such as .mid is kept, and a dot in a folder name does not count as an extension.
TEST(AlarmSoundPathTest, ABareNameIsAWaveFileInTheWindowsFolder) {
    struct {
        std::u16string sound, path;
    } cases[] = {
        {u"Alarm4", u"\\Windows\\Alarm4.wav"},
        {u"Alarm4.wav", u"\\Windows\\Alarm4.wav"},
        {u"Chime.mid", u"\\Windows\\Chime.mid"},
        {u"\\My Documents\\Ring", u"\\My Documents\\Ring.wav"},
        {u"\\My.Folder\\Ring", u"\\My.Folder\\Ring.wav"},
        {u"\\Sounds\\Ring.wav", u"\\Sounds\\Ring.wav"},
    };
    for (const auto& c : cases) EXPECT_EQ(AlarmSoundPath(c.sound), c.path);
}

// Arguments are quoted only when present, the program is left out when empty, an unknown event is
// shown by its number, and a timed record shows its start in local time.
TEST(NotificationSummaryTest, TheLogNamesTheHandleTheTimeOrEventAndTheProgram) {
    proto::NotificationRecord event = Event(kEventWakeup, u"\\Windows\\a.exe");
    event.handle = 5;
    EXPECT_EQ(NotificationSummary(event), "handle 5 on wake-up: \\Windows\\a.exe \"event args\"");
    event.event = kEventTimeChange;
    event.arguments.clear();
    EXPECT_EQ(NotificationSummary(event), "handle 5 on time change: \\Windows\\a.exe");
    event.event = 7;
    event.application.clear();
    EXPECT_EQ(NotificationSummary(event), "handle 5 on event 7");

    proto::NotificationRecord timed = Timed(kCntTime, kBase, u"\\Windows\\b.exe", u"x");
    timed.handle = 6;
    EXPECT_EQ(NotificationSummary(timed),
              "handle 6 at " + FormatLocalTime(kBase) + ": \\Windows\\b.exe \"x\"");
}

}  // namespace
}  // namespace hw::host

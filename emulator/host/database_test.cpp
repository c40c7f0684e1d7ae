#include "database.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "registry_store.h"
#include "temp_dir_test.h"

namespace hw::host {
namespace {

class DatabaseTest : public TempDirTest {
protected:
    std::filesystem::path File() const { return dir_ / "device.db"; }

    // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions that
    // return void; the failure message carries Open's error, and the null pointer goes back to the
    // caller.
    std::unique_ptr<Database> OpenOrFail() {
        std::string error;
        auto db = Database::Open(File(), error);
        EXPECT_NE(db, nullptr) << error;
        return db;
    }

    static std::string Pragma(Database& db, const std::string& name) {
        auto q = db.Prepare("PRAGMA " + name);
        return q.Step() == SQLITE_ROW ? q.ColumnText(0) : "<error>";
    }
};

TEST_F(DatabaseTest, OpenSetsUpConnectionAndSchema) {
    auto db = OpenOrFail();
    ASSERT_NE(db, nullptr);
    struct Case {
        const char* pragma;
        std::string expected;
    };
    // user_version must equal SchemaVersion(), which means every migration step has run on the new
    // file.
    const Case cases[] = {
        {"journal_mode", "wal"},
        {"synchronous", "1"},  // NORMAL
        {"foreign_keys", "1"},
        {"user_version", std::to_string(Database::SchemaVersion())},
    };
    for (const Case& c : cases) EXPECT_EQ(Pragma(*db, c.pragma), c.expected) << c.pragma;

    struct stat st {};
    ASSERT_EQ(::stat(File().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DatabaseTest, ReopenKeepsSchemaAndData) {
    {
        auto db = OpenOrFail();
        ASSERT_TRUE(db->SetState("clock.offset", "-12345"));
    }
    auto db = OpenOrFail();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->GetState("clock.offset"), "-12345");
    EXPECT_EQ(Pragma(*db, "user_version"), std::to_string(Database::SchemaVersion()));
}

TEST_F(DatabaseTest, StateIsBinarySafeAndUpserts) {
    auto db = OpenOrFail();
    // The length argument keeps the embedded NUL and the 0xff byte, where the literal alone would
    // stop at the NUL; an empty value must read back as "", distinct from the nullopt of a missing
    // name.
    const std::string binary("a\0b\xff", 4);
    EXPECT_EQ(db->GetState("missing"), std::nullopt);
    ASSERT_TRUE(db->SetState("k", binary));
    EXPECT_EQ(db->GetState("k"), binary);
    ASSERT_TRUE(db->SetState("k", ""));
    EXPECT_EQ(db->GetState("k"), "");
}

TEST_F(DatabaseTest, RefusesDatabaseFromNewerHost) {
    {
        auto db = OpenOrFail();
        // 99 is above this build's SchemaVersion(), so the file looks as if a newer host upgraded
        // it; both open modes must refuse it and say "newer".
        ASSERT_EQ(db->Exec("PRAGMA user_version=99"), SQLITE_OK);
    }
    std::string error;
    EXPECT_EQ(Database::Open(File(), error), nullptr);
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(Database::OpenReadOnly(File(), error), nullptr);
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST_F(DatabaseTest, ReadOnlyOpenNeedsAnExistingHostDatabase) {
    std::string error;
    EXPECT_EQ(Database::OpenReadOnly(File(), error), nullptr);
    EXPECT_FALSE(error.empty());

    // A file that SQLite can open but the host never set up.
    {
        sqlite3* raw = nullptr;
        // Created through plain SQLite, the file holds a table but keeps user_version 0, so the
        // host's schema is absent and the read-only open must tell the user to start the host.
        ASSERT_EQ(sqlite3_open(File().c_str(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "CREATE TABLE other(x)", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    error.clear();
    EXPECT_EQ(Database::OpenReadOnly(File(), error), nullptr);
    EXPECT_NE(error.find("start the host"), std::string::npos) << error;
}

TEST_F(DatabaseTest, ReadOnlyConnectionSeesCommitsAndCannotWrite) {
    auto writer = OpenOrFail();
    ASSERT_TRUE(writer->SetState("a", "1"));
    std::string error;
    auto reader = Database::OpenReadOnly(File(), error);
    ASSERT_NE(reader, nullptr) << error;
    EXPECT_TRUE(reader->ReadOnly());
    EXPECT_EQ(reader->GetState("a"), "1");
    EXPECT_FALSE(reader->SetState("a", "2"));
    EXPECT_FALSE(Transaction(*reader).Ok());

    {
        // While the writer's transaction is open, the reader keeps seeing the last committed
        // value; the new value appears only after Commit.
        Transaction tx(*writer);
        ASSERT_TRUE(tx.Ok());
        ASSERT_TRUE(writer->SetState("a", "3"));
        EXPECT_EQ(reader->GetState("a"), "1") << "uncommitted change visible";
        ASSERT_EQ(tx.Commit(), SQLITE_OK);
    }
    EXPECT_EQ(reader->GetState("a"), "3");
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted) {
    auto db = OpenOrFail();
    {
        // Leaving the scope without Commit rolls the write back and ends the transaction; a second
        // Commit is refused with SQLITE_MISUSE.
        Transaction tx(*db);
        ASSERT_TRUE(tx.Ok());
        EXPECT_TRUE(db->InTransaction());
        ASSERT_TRUE(db->SetState("a", "1"));
    }
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(db->GetState("a"), std::nullopt);
    {
        Transaction tx(*db);
        ASSERT_TRUE(db->SetState("a", "2"));
        ASSERT_EQ(tx.Commit(), SQLITE_OK);
        EXPECT_EQ(tx.Commit(), SQLITE_MISUSE) << "second commit";
    }
    EXPECT_EQ(db->GetState("a"), "2");
}

TEST_F(DatabaseTest, NestedTransactionUndoesOnlyItsOwnChanges) {
    auto db = OpenOrFail();
    {
        Transaction outer(*db);
        ASSERT_TRUE(db->SetState("outer", "1"));
        {
            // An inner Transaction that is not committed drops only its own write; the outer write
            // stays, and a committed inner write lasts once the outer commits.
            Transaction inner(*db);
            ASSERT_TRUE(inner.Ok());
            ASSERT_TRUE(db->SetState("inner", "dropped"));
        }
        {
            Transaction inner(*db);
            ASSERT_TRUE(db->SetState("inner", "kept"));
            ASSERT_EQ(inner.Commit(), SQLITE_OK);
        }
        EXPECT_TRUE(db->InTransaction());
        ASSERT_EQ(outer.Commit(), SQLITE_OK);
    }
    EXPECT_EQ(db->GetState("outer"), "1");
    EXPECT_EQ(db->GetState("inner"), "kept");

    // An inner commit is undone with its outer transaction.
    {
        Transaction outer(*db);
        Transaction inner(*db);
        ASSERT_TRUE(db->SetState("inner", "gone"));
        ASSERT_EQ(inner.Commit(), SQLITE_OK);
    }
    EXPECT_EQ(db->GetState("inner"), "kept");
}

TEST_F(DatabaseTest, ReadTransactionReadsOneSnapshot) {
    auto writer = OpenOrFail();
    ASSERT_TRUE(writer->SetState("a", "1"));
    std::string error;
    auto reader = Database::OpenReadOnly(File(), error);
    ASSERT_NE(reader, nullptr) << error;
    {
        // The read transaction holds the reader on the snapshot of its first read, so the writer's
        // autocommitted "2" appears only after the scope ends.
        ReadTransaction read(*reader);
        EXPECT_EQ(reader->GetState("a"), "1");
        ASSERT_TRUE(writer->SetState("a", "2"));
        EXPECT_EQ(reader->GetState("a"), "1") << "snapshot moved inside a read transaction";
    }
    EXPECT_EQ(reader->GetState("a"), "2");
    EXPECT_TRUE(sqlite3_get_autocommit(reader->Handle()));

    // Inside a write transaction it changes nothing: the write still commits
    // or rolls back with its owner.
    {
        // A read transaction opened and closed inside this write transaction must neither commit
        // it nor end it, so "3" is still rolled back along with tx.
        Transaction tx(*writer);
        ASSERT_TRUE(writer->SetState("a", "3"));
        { ReadTransaction read(*writer); }
        EXPECT_TRUE(writer->InTransaction());
    }
    EXPECT_EQ(writer->GetState("a"), "2");
}

TEST_F(DatabaseTest, CachedStatementsAreReusedAndNestedUseGetsItsOwn) {
    auto db = OpenOrFail();
    const char* sql = "SELECT value FROM state WHERE name = ?1";
    sqlite3_stmt* first = nullptr;
    {
        // Cached lends a statement from the connection's cache; while `a` is held, the same SQL
        // gets a different statement, and once `a` is released the first statement is lent again.
        auto a = db->Cached(sql);
        first = a->Handle();
        a->BindText(1, "x");
        EXPECT_EQ(a->Step(), SQLITE_DONE);
        auto nested = db->Cached(sql);
        EXPECT_NE(nested->Handle(), first);
    }
    auto again = db->Cached(sql);
    EXPECT_EQ(again->Handle(), first);
    // The borrow ended with a reset: no binding is left over.
    EXPECT_EQ(sqlite3_bind_parameter_count(first), 1);
    EXPECT_EQ(sqlite3_stmt_busy(first), 0);
}

TEST_F(DatabaseTest, BadSqlFailsWithoutCrashing) {
    auto db = OpenOrFail();
    // A statement that fails to prepare still accepts binds; Step reports the failure as
    // SQLITE_ERROR, as Run does for Prepare.
    auto bad = db->Cached("SELECT nonsense FROM nowhere");
    bad->BindInt(1, 1);
    EXPECT_EQ(bad->Step(), SQLITE_ERROR);
    EXPECT_EQ(db->Prepare("NOT SQL").Run(), SQLITE_ERROR);
}

TEST_F(DatabaseTest, BindErrorIsReportedByStep) {
    auto db = OpenOrFail();
    auto q = db->Cached("SELECT ?1");
    // The bind's failure is held back and reported by Step, so callers need to check only Step's
    // result.
    q->BindInt(5, 1);  // no such parameter
    EXPECT_EQ(q->Step(), SQLITE_RANGE);
}

std::u16string ValueName(std::uint32_t i) {
    std::string name = "v" + std::to_string(i);
    return std::u16string(name.begin(), name.end());
}

// Writes values in a child process, which reports each SetValue that returned
// success down a pipe, until the parent kills it with SIGKILL. Every reported
// value must be in the database the parent opens afterwards.
TEST_F(DatabaseTest, CommittedWritesSurviveSigkill) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips the exit handlers and destructors that the child inherited through fork; each
    // code from 2 to 5 names the step that failed, and the parent prints it if the child exits
    // instead of being killed.
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string error;
        auto db = Database::Open(File(), error);
        if (!db) ::_exit(2);
        RegistryStore store(*db);
        std::int64_t key = 0;
        bool created = false;
        if (store.CreateKey(RegistryStore::RootKey(RegRoot::CurrentUser), u"Software\\Durable", key,
                            created) != kOk)
            ::_exit(3);
        for (std::uint32_t i = 1;; ++i) {
            // v<i> holds the four bytes of i with type 4, and i is reported only after SetValue
            // has returned kOk, so every number the parent reads stands for a completed write.
            if (store.SetValue(key, ValueName(i), 4,
                               {reinterpret_cast<const std::uint8_t*>(&i), 4}) != kOk)
                ::_exit(4);
            if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(5);
        }
    }
    ::close(pipeFds[1]);
    // Waiting for report 300 lets several hundred writes complete before the kill; each read must
    // deliver a whole four-byte number.
    std::uint32_t last = 0;
    while (last < 300) ASSERT_EQ(::read(pipeFds[0], &last, sizeof last), ssize_t(sizeof last));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // With the child dead and the parent's write end closed, the pipe has no writer left, so the
    // draining loop below stops at end-of-file.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    // Reports sent between our last read and the kill still count.
    for (std::uint32_t more; ::read(pipeFds[0], &more, sizeof more) == ssize_t(sizeof more);)
        last = more;
    ::close(pipeFds[0]);

    auto db = OpenOrFail();
    ASSERT_NE(db, nullptr);
    RegistryStore store(*db);
    std::int64_t key = 0;
    ASSERT_EQ(
        store.OpenKey(RegistryStore::RootKey(RegRoot::CurrentUser), u"Software\\Durable", key),
        kOk);
    // Every value up to the last report must be there with its number; values written after that
    // report may or may not have survived, and they are not checked.
    for (std::uint32_t i = 1; i <= last; ++i) {
        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
        ASSERT_EQ(store.QueryValue(key, ValueName(i), type, data), kOk)
            << "value " << i << " of " << last << " lost";
        std::uint32_t stored = 0;
        ASSERT_EQ(data.size(), 4u);
        std::memcpy(&stored, data.data(), 4);
        EXPECT_EQ(stored, i);
    }
}

}  // namespace
}  // namespace hw::host

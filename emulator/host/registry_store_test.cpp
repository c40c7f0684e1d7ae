/*
 * Exercises RegistryStore against a fresh SQLite-backed database in a temporary directory. Each
 * test gets a store opened on device.db and creates keys under HKEY_CURRENT_USER by default. It
 * then checks status codes, returned ids, key paths and enumerations. The tables cover path
 * parsing and limits, case-insensitive names that keep their first spelling, value upsert,
 * enumeration order, recursive deletion, the kKeyDeleted answer for dead ids, joining a caller's
 * Transaction, and persistence across a reopen. Several tables are stateful, so later rows rely on
 * keys that earlier rows made.
 */
#include "registry_store.h"

#include <gtest/gtest.h>

#include <functional>

#include "database.h"
#include "registry_watch.h"
#include "temp_dir_test.h"

namespace hw::host {
namespace {

// Copies the characters as raw bytes with no terminator added, so Bytes("x") is a single byte.
std::vector<std::uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// Gives each test its own database file under the directory that TempDirTest provides, and a store
// built on that database. The helpers below report failures through EXPECT instead of returning
// errors.
class RegistryStoreTest : public TempDirTest {
protected:
    // The base runs first so that dir_ exists before Reopen opens a file in it.
    void SetUp() override {
        TempDirTest::SetUp();
        Reopen();
    }
    // The store is destroyed before the database it was constructed on, and both go before the
    // base class removes the directory that holds the file.
    void TearDown() override {
        store_.reset();
        db_.reset();
        TempDirTest::TearDown();
    }
    // Drops the store before the database it refers to, then opens the same file again, so
    // anything read afterwards must come back from disk. If the open fails, ASSERT returns from
    // this helper only and leaves store_ empty.
    void Reopen() {
        store_.reset();
        db_.reset();
        std::string error;
        db_ = Database::Open(dir_ / "device.db", error);
        ASSERT_NE(db_, nullptr) << error;
        store_ = std::make_unique<RegistryStore>(*db_);
    }

    // RootKey is usable in a constant expression, so the root id can be a compile-time constant;
    // it is the default parent for Create.
    static constexpr std::int64_t kHkcu = RegistryStore::RootKey(RegRoot::CurrentUser);

    // Reports a failing CreateKey as a test failure and returns whatever ends up in key, which is
    // 0 unless CreateKey wrote it. The created flag is thrown away, so this also serves to open a
    // key that already exists.
    std::int64_t Create(std::u16string_view path, std::int64_t parent = kHkcu) {
        std::int64_t key = 0;
        bool created = false;
        EXPECT_EQ(store_->CreateKey(parent, path, key, created), kOk);
        return key;
    }
    // Uses the count so far as the next index, asking for 0, 1, 2 and so on until any status other
    // than kOk. For example, three subkeys give three kOk answers and the loop stops at index 3.
    std::vector<std::u16string> SubKeys(std::int64_t key) {
        std::vector<std::u16string> names;
        std::u16string name;
        while (store_->EnumKey(key, std::uint32_t(names.size()), name) == kOk)
            names.push_back(name);
        return names;
    }
    // The same index walk as SubKeys, over values; each value's type and data are fetched but
    // discarded.
    std::vector<std::u16string> ValueNames(std::int64_t key) {
        std::vector<std::u16string> names;
        std::u16string name;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
        while (store_->EnumValue(key, std::uint32_t(names.size()), name, type, data) == kOk)
            names.push_back(name);
        return names;
    }

    std::unique_ptr<Database> db_;
    std::unique_ptr<RegistryStore> store_;
};

// The four roots exist in a fresh database without any CreateKey call, and the KeyPath of each one
// is just the root's name.
TEST_F(RegistryStoreTest, RootsHaveFixedIdsAndNames) {
    struct Case {
        RegRoot root;
        std::u16string_view path;
    };
    const Case cases[] = {{RegRoot::ClassesRoot, u"HKEY_CLASSES_ROOT"},
                          {RegRoot::CurrentUser, u"HKEY_CURRENT_USER"},
                          {RegRoot::LocalMachine, u"HKEY_LOCAL_MACHINE"},
                          {RegRoot::Users, u"HKEY_USERS"}};
    for (const Case& c : cases) {
        std::int64_t id = RegistryStore::RootKey(c.root);
        EXPECT_TRUE(store_->KeyExists(id));
        EXPECT_EQ(store_->KeyPath(id), c.path);
    }
}

// Each row runs against the state the rows above it left.
TEST_F(RegistryStoreTest, CreateKeyDispositionAndPathRules) {
    // Exactly kMaxKeyNameLength units long, so it is accepted. One more unit is refused with
    // kInvalidParameter, not kInvalidName.
    const std::u16string longest(kMaxKeyNameLength, u'k');
    struct Case {
        std::u16string path;
        long status;
        bool created;
        std::u16string keyPath;  // of the key returned on success
    };
    // Row 1 creates both levels. Rows 2 to 4 open the same key under other spellings, and its path
    // keeps the first spelling. Row 4 shows that one separator at each end is dropped. "software"
    // opens the middle level that row 1 made. "a\b\c" counts as created when all of its levels are
    // new. "" and "\" return HKCU itself. "." and ".." are ordinary names. Any empty component,
    // such as a doubled separator or one extra at an end, or an embedded NUL, is kInvalidName.
    const Case cases[] = {
        {u"Software\\Tallowmere", kOk, true, u"HKEY_CURRENT_USER\\Software\\Tallowmere"},
        {u"Software\\Tallowmere", kOk, false, u"HKEY_CURRENT_USER\\Software\\Tallowmere"},
        {u"SOFTWARE\\tallowMERE", kOk, false, u"HKEY_CURRENT_USER\\Software\\Tallowmere"},
        {u"\\Software\\Tallowmere\\", kOk, false, u"HKEY_CURRENT_USER\\Software\\Tallowmere"},
        {u"software", kOk, false, u"HKEY_CURRENT_USER\\Software"},
        {u"a\\b\\c", kOk, true, u"HKEY_CURRENT_USER\\a\\b\\c"},
        {u"A\\B", kOk, false, u"HKEY_CURRENT_USER\\a\\b"},
        {u"", kOk, false, u"HKEY_CURRENT_USER"},
        {u"\\", kOk, false, u"HKEY_CURRENT_USER"},
        {u".\\..", kOk, true, u"HKEY_CURRENT_USER\\.\\.."},
        {longest, kOk, true, u"HKEY_CURRENT_USER\\" + longest},
        {longest + u"k", kInvalidParameter, false, u""},
        {u"x\\\\y", kInvalidName, false, u""},
        {u"\\\\x", kInvalidName, false, u""},
        {u"x\\y\\\\", kInvalidName, false, u""},
        {std::u16string(u"nul\0inside", 10), kInvalidName, false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        // Seeded with values that no row expects, so each check proves the call wrote its outputs.
        // On the failing rows created must also end up false.
        std::int64_t key = -1;
        bool created = !c.created;
        ASSERT_EQ(store_->CreateKey(kHkcu, c.path, key, created), c.status);
        EXPECT_EQ(created, c.created);
        if (c.status == kOk) {
            EXPECT_EQ(store_->KeyPath(key), c.keyPath);
        }
    }
    // The rejected paths created nothing, not even their valid first levels.
    std::int64_t unused;
    // "x" is the first level of two rejected rows, yet it was not left behind.
    EXPECT_EQ(store_->OpenKey(kHkcu, u"x", unused), kFileNotFound);
}

// OpenKey never creates anything. A trailing separator and any case are accepted, an empty path
// yields the parent's own id, and a missing middle level or an extra level gives kFileNotFound.
// "b" exists only under "a", not directly under HKCU.
TEST_F(RegistryStoreTest, OpenKeyFindsEveryLevelOrFails) {
    const std::int64_t c = Create(u"a\\b\\c");
    struct Case {
        std::u16string path;
        long status;
        std::int64_t key;
    };
    const Case cases[] = {
        {u"a\\b\\c", kOk, c},
        {u"A\\B\\C\\", kOk, c},
        {u"", kOk, kHkcu},
        {u"a\\x\\c", kFileNotFound, 0},
        {u"a\\b\\c\\d", kFileNotFound, 0},
        {u"b", kFileNotFound, 0},
        {u"a\\\\b", kInvalidName, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.path.begin(), k.path.end()));
        std::int64_t key = 0;
        ASSERT_EQ(store_->OpenKey(kHkcu, k.path, key), k.status);
        if (k.status == kOk) {
            EXPECT_EQ(key, k.key);
        }
    }
    // Paths are relative to the parent given.
    std::int64_t key = 0;
    // Create(u"a") opens the "a" that already exists, so the lookup of "b\c" starts one level down
    // and reaches the same c.
    ASSERT_EQ(store_->OpenKey(Create(u"a"), u"b\\c", key), kOk);
    EXPECT_EQ(key, c);
    // Roots are separate trees, so the same relative path under LocalMachine is not found.
    EXPECT_EQ(store_->OpenKey(RegistryStore::RootKey(RegRoot::LocalMachine), u"a", key),
              kFileNotFound);
}

// Names match under simple case folding, beyond ASCII, and only then.
TEST_F(RegistryStoreTest, NamesCompareCaseInsensitively) {
    struct Case {
        std::u16string created;
        std::u16string opened;
        bool same;
    };
    const Case cases[] = {
        {u"Straße", u"STRASSE", false},  // no one-to-one folding for ß
        {u"Ärger", u"äRGER", true},
        {u"ÀÉÎÕÜÝÞ", u"àéîõüýþ", true},
        {u"\u00FFx", u"\u0178x", true},                        // ÿ and Ÿ
        {u"\u0100\u0132\u0141", u"\u0101\u0133\u0142", true},  // Latin Extended-A
        {u"longſ", u"LONGS", true},                            // long s
        {u"ΣΟΦΊΑ", u"σοφία", true},
        {u"\u039F\u0394\u039F\u03A3", u"\u03BF\u03B4\u03BF\u03C2", true},  // final sigma
        {u"\u00B5", u"\u039C", true},  // micro sign and capital mu
        {u"ЖУРНАЛ", u"журнал", true},
        {u"ЁЖИК", u"ёжик", true},
        {u"Їжак", u"ЇЖАК", true},
        {u"Ａｂｃ", u"ａＢＣ", true},  // fullwidth Latin
        {u"İ", u"i", false},           // dotted capital I only folds with Turkic rules
        {u"a", u"á", false},
        {u"\xD800x", u"\xD800X", true},  // a lone surrogate is kept as it is
    };
    for (const Case& c : cases) {
        // The names are printed as numeric code units, because the trace takes a narrow string and
        // most of these names are not ASCII.
        SCOPED_TRACE(testing::PrintToString(std::vector<int>(c.created.begin(), c.created.end())));
        // Keys made by earlier rows remain; each row opens only under its own created spelling.
        const std::int64_t key = Create(c.created);
        std::int64_t opened = 0;
        long rc = store_->OpenKey(kHkcu, c.opened, opened);
        if (c.same) {
            ASSERT_EQ(rc, kOk);
            EXPECT_EQ(opened, key);
            EXPECT_EQ(store_->KeyPath(opened), u"HKEY_CURRENT_USER\\" + c.created);
        } else {
            EXPECT_EQ(rc, kFileNotFound);
        }
        // Values follow the same rule and keep their first spelling.
        ASSERT_EQ(store_->SetValue(key, c.created, kRegSz, Bytes("1")), kOk);
        // The second write either replaces the first value, leaving one name, or adds a second
        // one. Either way the first name listed stays the created spelling, because a replaced
        // value keeps its name and a new one is listed after it.
        ASSERT_EQ(store_->SetValue(key, c.opened, kRegSz, Bytes("2")), kOk);
        EXPECT_EQ(ValueNames(key).size(), c.same ? 1u : 2u);
        EXPECT_EQ(ValueNames(key).front(), c.created);
    }
}

TEST_F(RegistryStoreTest, ValuesRoundTripAndUpsert) {
    const std::int64_t key = Create(u"Software\\Tallowmere\\Hushwarden");
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;

    // The default value, named by the empty string, is missing until it is set, just like a named
    // value.
    EXPECT_EQ(store_->QueryValue(key, u"", type, data), kFileNotFound);
    EXPECT_EQ(store_->QueryValue(key, u"Interval", type, data), kFileNotFound);

    struct Case {
        std::u16string name;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
    };
    // The rows sit exactly at the limits: kMaxValueDataSize bytes of data, a name of
    // kMaxValueNameLength units, and zero-length data, which must come back as existing but empty.
    const Case cases[] = {
        {u"", kRegSz, Bytes("d\0e\0f\0\0\0")},  // the default value
        {u"Interval", kRegDword, {0x2c, 0x01, 0, 0}},
        {u"Empty", kRegBinary, {}},
        {u"Big", kRegBinary, std::vector<std::uint8_t>(kMaxValueDataSize, 0xab)},
        {std::u16string(kMaxValueNameLength, u'n'), kRegSz, Bytes("x")},
    };
    // All values are written before any is read, so a write that overwrote an earlier value would
    // show up in the reads.
    for (const Case& c : cases) ASSERT_EQ(store_->SetValue(key, c.name, c.type, c.data), 0);
    for (const Case& c : cases) {
        ASSERT_EQ(store_->QueryValue(key, c.name, type, data), kOk);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(data, c.data);
    }

    // Replacing a value takes the new type and data under the old spelling and
    // place in the enumeration.
    ASSERT_EQ(store_->SetValue(key, u"INTERVAL", kRegBinary, Bytes("new")), kOk);
    ASSERT_EQ(store_->QueryValue(key, u"interval", type, data), kOk);
    EXPECT_EQ(type, kRegBinary);
    EXPECT_EQ(data, Bytes("new"));
    EXPECT_EQ(ValueNames(key)[1], u"Interval");
    EXPECT_EQ(ValueNames(key).size(), std::size(cases));
}

// Each call is one unit past a limit; neither leaves a value behind, which the empty enumeration
// confirms.
TEST_F(RegistryStoreTest, SetValueRefusesOversizedNamesAndData) {
    const std::int64_t key = Create(u"limits");
    const std::vector<std::uint8_t> tooBig(kMaxValueDataSize + 1);
    EXPECT_EQ(store_->SetValue(key, u"data", kRegBinary, tooBig), kInvalidParameter);
    EXPECT_EQ(
        store_->SetValue(key, std::u16string(kMaxValueNameLength + 1, u'n'), kRegSz, Bytes("x")),
        kInvalidParameter);
    EXPECT_TRUE(ValueNames(key).empty());
}

TEST_F(RegistryStoreTest, DeleteValue) {
    const std::int64_t key = Create(u"k");
    ASSERT_EQ(store_->SetValue(key, u"Name", kRegSz, Bytes("x")), kOk);
    // Deletion matches the name case-insensitively. The second call finds nothing, and the query
    // confirms the value is gone.
    EXPECT_EQ(store_->DeleteValue(key, u"NAME"), kOk);
    EXPECT_EQ(store_->DeleteValue(key, u"Name"), kFileNotFound);
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    EXPECT_EQ(store_->QueryValue(key, u"Name", type, data), kFileNotFound);
}

TEST_F(RegistryStoreTest, EnumerationFollowsCreationOrder) {
    const std::int64_t key = Create(u"order");
    // The names are not in alphabetical order ("Alpha" would sort first), so a sorted enumeration
    // would fail the checks below.
    for (std::u16string_view name : {u"zeta", u"Alpha", u"mu"}) {
        Create(name, key);
        ASSERT_EQ(store_->SetValue(key, name, kRegSz, Bytes("x")), kOk);
    }
    using Names = std::vector<std::u16string>;
    EXPECT_EQ(SubKeys(key), (Names{u"zeta", u"Alpha", u"mu"}));
    EXPECT_EQ(ValueNames(key), (Names{u"zeta", u"Alpha", u"mu"}));

    // A name deleted and made again is the newest.
    ASSERT_EQ(store_->DeleteKey(key, u"zeta"), kOk);
    ASSERT_EQ(store_->DeleteValue(key, u"zeta"), kOk);
    Create(u"zeta", key);
    ASSERT_EQ(store_->SetValue(key, u"zeta", kRegSz, Bytes("x")), kOk);
    EXPECT_EQ(SubKeys(key), (Names{u"Alpha", u"mu", u"zeta"}));
    EXPECT_EQ(ValueNames(key), (Names{u"Alpha", u"mu", u"zeta"}));

    std::u16string name;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    // An index equal to the count is past the end. Index 0 of a key with no children is past the
    // end too; Create here opens the "mu" made in the loop.
    EXPECT_EQ(store_->EnumKey(key, 3, name), kNoMoreItems);
    EXPECT_EQ(store_->EnumValue(key, 3, name, type, data), kNoMoreItems);
    EXPECT_EQ(store_->EnumKey(Create(u"order\\mu"), 0, name), kNoMoreItems);
    // EnumValue returns the entry's type and data along with its name.
    ASSERT_EQ(store_->EnumValue(key, 1, name, type, data), kOk);
    EXPECT_EQ(name, u"mu");
    EXPECT_EQ(type, kRegSz);
    EXPECT_EQ(data, Bytes("x"));
}

TEST_F(RegistryStoreTest, KeyInfoCountsAndLongestNames) {
    const std::int64_t key = Create(u"info");
    RegKeyInfo info;
    // The fields are unsigned, so their sum is zero only when every one of them is zero.
    ASSERT_EQ(store_->KeyInfo(key, info), kOk);
    EXPECT_EQ(info.subKeys + info.values + info.maxSubKeyNameLength + info.maxValueNameLength +
                  info.maxValueDataSize,
              0u);

    // Subkeys "ab" and "abcdef" give a count of 2 and a longest name of 6. The grandchild's longer
    // name is not counted, because only direct children are.
    Create(u"info\\ab");
    Create(u"info\\abcdef\\ignored-grandchild-with-a-long-name");
    // The empty-named value has 70 bytes and "seven77" has 3. The longest name (7) and the largest
    // data size (70) come from different values, so each maximum is taken on its own.
    ASSERT_EQ(store_->SetValue(key, u"", kRegBinary, std::vector<std::uint8_t>(70)), 0);
    ASSERT_EQ(store_->SetValue(key, u"seven77", kRegBinary, std::vector<std::uint8_t>(3)), 0);
    ASSERT_EQ(store_->KeyInfo(key, info), kOk);
    EXPECT_EQ(info.subKeys, 2u);
    EXPECT_EQ(info.maxSubKeyNameLength, 6u);
    EXPECT_EQ(info.values, 2u);
    EXPECT_EQ(info.maxValueNameLength, 7u);
    EXPECT_EQ(info.maxValueDataSize, 70u);
}

TEST_F(RegistryStoreTest, DeleteKeyRemovesTheWholeSubtree) {
    const std::int64_t a = Create(u"a");
    const std::int64_t b = Create(u"a\\b");
    const std::int64_t c = Create(u"a\\b\\c");
    const std::int64_t sibling = Create(u"a2");
    for (std::int64_t key : {a, b, c, sibling})
        ASSERT_EQ(store_->SetValue(key, u"v", kRegSz, Bytes("x")), kOk);

    // A missing last level under existing keys is kFileNotFound, and nothing is removed; the next
    // line still finds "A".
    EXPECT_EQ(store_->DeleteKey(kHkcu, u"A\\b\\missing"), kFileNotFound);
    ASSERT_EQ(store_->DeleteKey(kHkcu, u"A"), kOk);
    for (std::int64_t key : {a, b, c}) EXPECT_FALSE(store_->KeyExists(key));
    // "a2" starts with "a" but is a sibling, and it keeps its key and its value.
    EXPECT_TRUE(store_->KeyExists(sibling));
    EXPECT_EQ(ValueNames(sibling).size(), 1u);
    // Reads the reg_values table directly, to check that the values of the deleted keys are
    // removed from storage and not just unreachable.
    auto orphans = db_->Prepare("SELECT count(*) FROM reg_values WHERE key_id IN (?1, ?2, ?3)");
    orphans.BindInt(1, a).BindInt(2, b).BindInt(3, c);
    ASSERT_EQ(orphans.Step(), SQLITE_ROW);
    EXPECT_EQ(orphans.ColumnInt(0), 0);

    // A new key of the same name is a different key: the old ids stay dead.
    const std::int64_t again = Create(u"a\\b");
    EXPECT_NE(again, b);
    EXPECT_FALSE(store_->KeyExists(b));
    EXPECT_EQ(store_->DeleteKey(kHkcu, u"a"), kOk);
    // The first call removes the recreated "a"; after that nothing of that name is left.
    EXPECT_EQ(store_->DeleteKey(kHkcu, u"a"), kFileNotFound);
}

// An empty path or a lone separator names the key itself. On a root this is kAccessDenied and the
// root survives. On an ordinary key it is kInvalidParameter, and a doubled separator is
// kInvalidName.
TEST_F(RegistryStoreTest, DeleteKeyNeedsASubkeyPath) {
    for (RegRoot root :
         {RegRoot::ClassesRoot, RegRoot::CurrentUser, RegRoot::LocalMachine, RegRoot::Users}) {
        for (std::u16string_view path : {u"", u"\\"}) {
            EXPECT_EQ(store_->DeleteKey(RegistryStore::RootKey(root), path), kAccessDenied);
            EXPECT_TRUE(store_->KeyExists(RegistryStore::RootKey(root)));
        }
    }
    const std::int64_t key = Create(u"keep");
    EXPECT_EQ(store_->DeleteKey(key, u""), kInvalidParameter);
    EXPECT_EQ(store_->DeleteKey(key, u"a\\\\b"), kInvalidName);
    EXPECT_TRUE(store_->KeyExists(key));
}

// Every call that takes a key answers kKeyDeleted for a key that is gone,
// and for an id that never was a key.
TEST_F(RegistryStoreTest, DeletedKeyIsReportedByEveryCall) {
    const std::int64_t parent = Create(u"parent");
    const std::int64_t deleted = Create(u"parent\\child\\grandchild");
    ASSERT_EQ(store_->SetValue(deleted, u"v", kRegSz, Bytes("x")), kOk);
    // Deleting "child" takes the grandchild with it, so "deleted" is a key, holding a value, that
    // was removed as part of a subtree.
    ASSERT_EQ(store_->DeleteKey(parent, u"child"), kOk);

    using Call = std::function<long(std::int64_t)>;
    struct Case {
        const char* name;
        Call call;
    };
    std::int64_t key;
    bool created;
    std::u16string name;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
    RegKeyInfo info;
    // Each lambda binds one store call to the shared out-parameters by reference, so the loop can
    // run every call on the same id.
    const Case cases[] = {
        {"CreateKey", [&](std::int64_t k) { return store_->CreateKey(k, u"x", key, created); }},
        {"CreateKey(empty)",
         [&](std::int64_t k) { return store_->CreateKey(k, u"", key, created); }},
        {"OpenKey", [&](std::int64_t k) { return store_->OpenKey(k, u"x", key); }},
        {"OpenKey(empty)", [&](std::int64_t k) { return store_->OpenKey(k, u"", key); }},
        {"QueryValue", [&](std::int64_t k) { return store_->QueryValue(k, u"v", type, data); }},
        {"SetValue", [&](std::int64_t k) { return store_->SetValue(k, u"v", kRegSz, data); }},
        {"DeleteValue", [&](std::int64_t k) { return store_->DeleteValue(k, u"v"); }},
        {"DeleteKey", [&](std::int64_t k) { return store_->DeleteKey(k, u"x"); }},
        {"EnumKey", [&](std::int64_t k) { return store_->EnumKey(k, 0, name); }},
        {"EnumValue", [&](std::int64_t k) { return store_->EnumValue(k, 0, name, type, data); }},
        {"KeyInfo", [&](std::int64_t k) { return store_->KeyInfo(k, info); }},
    };
    // The deleted grandchild is checked together with 0, a negative id and a large id that no
    // CreateKey has returned here.
    for (std::int64_t gone : {deleted, std::int64_t(0), std::int64_t(-7), std::int64_t(1) << 40}) {
        for (const Case& c : cases) EXPECT_EQ(c.call(gone), kKeyDeleted) << c.name << " " << gone;
        EXPECT_FALSE(store_->KeyExists(gone));
        // KeyPath answers an unknown id with an empty string rather than a status.
        EXPECT_EQ(store_->KeyPath(gone), u"");
    }
    // Nothing was created under the dead key.
    EXPECT_EQ(SubKeys(parent), std::vector<std::u16string>{});
}

TEST_F(RegistryStoreTest, CallsJoinTheCallersTransaction) {
    {
        // Leaving this scope without Commit rolls the transaction back. The store's writes go with
        // it, which shows the store works inside the caller's open transaction instead of
        // committing on its own.
        Transaction tx(*db_);
        const std::int64_t key = Create(u"tx");
        ASSERT_EQ(store_->SetValue(key, u"v", kRegSz, Bytes("x")), kOk);
    }  // rolled back
    std::int64_t key = 0;
    EXPECT_EQ(store_->OpenKey(kHkcu, u"tx", key), kFileNotFound);
    {
        Transaction tx(*db_);
        key = Create(u"tx\\deep");
        ASSERT_EQ(store_->SetValue(key, u"v", kRegSz, Bytes("x")), kOk);
        // After the commit, both new levels and the value are still there once the Transaction
        // object is gone.
        ASSERT_EQ(tx.Commit(), SQLITE_OK);
    }
    EXPECT_EQ(ValueNames(key), std::vector<std::u16string>{u"v"});
}

TEST_F(RegistryStoreTest, DataSurvivesReopen) {
    const std::int64_t key = Create(u"Software\\Tallowmere");
    const std::vector<std::uint8_t> stored{1, 2, 3, 4};
    ASSERT_EQ(store_->SetValue(key, u"Ünïcode ☎", kRegDword, stored), kOk);
    // The store and database are closed and opened again, so both the key id and the value must
    // come from the file.
    Reopen();
    std::int64_t opened = 0;
    ASSERT_EQ(store_->OpenKey(kHkcu, u"software\\TALLOWMERE", opened), kOk);
    EXPECT_EQ(opened, key);
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    // Case-insensitive matching of a non-ASCII value name still works after the reopen, and the
    // enumeration returns the stored spelling.
    ASSERT_EQ(store_->QueryValue(key, u"üNÏCODE ☎", type, data), kOk);
    EXPECT_EQ(type, kRegDword);
    EXPECT_EQ(data, stored);
    EXPECT_EQ(ValueNames(key), std::vector<std::u16string>{u"Ünïcode ☎"});
}

}  // namespace
}  // namespace hw::host

/*
 * Tests UserSecrets against key files written into TempDirTest's fresh directory. WriteKey creates
 * a file of a given size, mode and byte pattern. LoadOrDie loads a file and records a failure if
 * Load refuses it. The tests cover refused key files, round trips from empty to maximum-size
 * secrets, the size limit, and rejection of altered blobs or entropy. They also check that only
 * the same key opens a blob and that moves keep the key.
 */
#include "user_secrets.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "temp_dir_test.h"

namespace hw::host {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes B(std::string_view s) {
    return {s.begin(), s.end()};
}

class UserSecretsTest : public TempDirTest {
protected:
    std::filesystem::path WriteKey(const std::string& name, std::size_t size, mode_t mode,
                                   std::uint8_t fill) {
        std::filesystem::path file = dir_ / name;
        // The file is created 0600 and set with chmod afterwards, so the mode under test does not
        // depend on the umask.
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        Bytes key(size);
        // The bytes depend on fill, so fill 1 and fill 2 give different keys.
        for (std::size_t i = 0; i < size; ++i) key[i] = std::uint8_t(fill + i * 7);
        EXPECT_EQ(::write(fd, key.data(), key.size()), ssize_t(key.size()));
        ::close(fd);
        EXPECT_EQ(::chmod(file.c_str(), mode), 0);
        return file;
    }
    UserSecrets LoadOrDie(const std::filesystem::path& file) {
        std::string error;
        std::optional<UserSecrets> secrets = UserSecrets::Load(file, error);
        if (!secrets) ADD_FAILURE() << error;
        return std::move(*secrets);
    }
};

TEST_F(UserSecretsTest, LoadRefusesBadKeyFiles) {
    struct Case {
        const char* name;
        std::size_t size;
        mode_t mode;
        const char* error;
    };
    // Mode 0620 has only a group write bit, which is still refused; its case matches the message's
    // shared ending.
    const Case cases[] = {
        {"short", kUserKeySize - 1, 0600, "must be 32 bytes"},
        {"long", kUserKeySize + 1, 0600, "must be 32 bytes"},
        {"empty", 0, 0600, "must be 32 bytes"},
        {"group", kUserKeySize, 0640, "mode 0640"},
        {"others", kUserKeySize, 0604, "mode 0604"},
        {"groupwrite", kUserKeySize, 0620, "must be 0600"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(UserSecrets::Load(WriteKey(c.name, c.size, c.mode, 1), error), std::nullopt)
            << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    EXPECT_EQ(UserSecrets::Load(dir_ / "missing", error), std::nullopt);
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    error.clear();
    // Load refuses the directory itself, so the test only checks that an error is given.
    EXPECT_EQ(UserSecrets::Load(dir_, error), std::nullopt);
    EXPECT_FALSE(error.empty());
    // Owner read-only is fine.
    EXPECT_NE(UserSecrets::Load(WriteKey("readonly", kUserKeySize, 0400, 1), error), std::nullopt)
        << error;
}

TEST_F(UserSecretsTest, ProtectThenUnprotectRoundTrips) {
    UserSecrets secrets = LoadOrDie(WriteKey("user.key", kUserKeySize, 0600, 1));
    // A fixed seed gives the same maximum-size secret on every run.
    Bytes big(kMaxSecretSize);
    std::mt19937 rng(42);
    for (auto& b : big) b = std::uint8_t(rng());
    struct Case {
        Bytes secret;
        Bytes entropy;
    };
    const Case cases[] = {
        {{}, {}},
        {B("pin 1234"), {}},
        {B("pin 1234"), B("Hushwarden")},
        {big, big},
    };
    for (const Case& c : cases) {
        Bytes blob = secrets.Protect(c.secret, c.entropy);
        // 5 header bytes + 24 nonce bytes + secret + 16 tag bytes; the empty secret gives 45.
        ASSERT_EQ(blob.size(), 4 + 1 + 24 + c.secret.size() + 16);
        EXPECT_EQ(Bytes(blob.begin(), blob.begin() + 5), B("HWDP\x01"));
        EXPECT_EQ(secrets.Unprotect(blob, c.entropy), c.secret) << c.secret.size();
        // A fresh nonce each time: the same secret never seals the same way.
        EXPECT_NE(secrets.Protect(c.secret, c.entropy), blob);
    }
}

TEST_F(UserSecretsTest, RefusesSecretsAboveTheLimit) {
    UserSecrets secrets = LoadOrDie(WriteKey("user.key", kUserKeySize, 0600, 1));
    EXPECT_TRUE(secrets.Protect(Bytes(kMaxSecretSize + 1), {}).empty());
}

TEST_F(UserSecretsTest, UnprotectRejectsAnyAlteredBlob) {
    UserSecrets secrets = LoadOrDie(WriteKey("user.key", kUserKeySize, 0600, 1));
    const Bytes entropy = B("entropy");
    const Bytes blob = secrets.Protect(B("the secret"), entropy);
    ASSERT_TRUE(secrets.Unprotect(blob, entropy));

    // Flipping one bit anywhere: magic, version, nonce, ciphertext, tag.
    for (std::size_t at : {std::size_t(0), std::size_t(4), std::size_t(5), std::size_t(28),
                           std::size_t(29), blob.size() - 1}) {
        Bytes bad = blob;
        bad[at] ^= 0x01;
        EXPECT_EQ(secrets.Unprotect(bad, entropy), std::nullopt) << "bit flipped at " << at;
    }
    struct Case {
        const char* name;
        Bytes blob;
        Bytes entropy;
    };
    const Case cases[] = {
        {"truncated by one", Bytes(blob.begin(), blob.end() - 1), entropy},
        {"header only", Bytes(blob.begin(), blob.begin() + 5), entropy},
        {"empty", {}, entropy},
        {"extended by one",
         [&] {
             Bytes b = blob;
             b.push_back(0);
             return b;
         }(),
         entropy},
        {"no entropy", blob, {}},
        {"other entropy", blob, B("entropx")},
        {"longer entropy", blob, B("entropy!")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(secrets.Unprotect(c.blob, c.entropy), std::nullopt) << c.name;
}

TEST_F(UserSecretsTest, OnlyTheSameKeyOpensABlob) {
    const auto file = WriteKey("user.key", kUserKeySize, 0600, 1);
    // The loaded object is destroyed after Protect, so opening the blob needs a second Load of the
    // same file.
    const Bytes blob = LoadOrDie(file).Protect(B("secret"), {});
    // The same key loaded again, as after a restart of the host, opens it.
    EXPECT_EQ(LoadOrDie(file).Unprotect(blob, {}), B("secret"));
    UserSecrets other = LoadOrDie(WriteKey("other.key", kUserKeySize, 0600, 2));
    EXPECT_EQ(other.Unprotect(blob, {}), std::nullopt);
}

TEST_F(UserSecretsTest, MovedObjectKeepsTheKey) {
    UserSecrets first = LoadOrDie(WriteKey("user.key", kUserKeySize, 0600, 1));
    const Bytes blob = first.Protect(B("secret"), {});
    UserSecrets moved = std::move(first);
    EXPECT_EQ(moved.Unprotect(blob, {}), B("secret"));
    std::optional<UserSecrets> assigned = LoadOrDie(WriteKey("other.key", kUserKeySize, 0600, 2));
    *assigned = std::move(moved);
    EXPECT_EQ(assigned->Unprotect(blob, {}), B("secret"));
}

}  // namespace
}  // namespace hw::host

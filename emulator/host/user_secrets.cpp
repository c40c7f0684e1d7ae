/*
 * Loads a 32-byte key file and uses libsodium's key derivation to get a sealing key and a 16-byte
 * user id from it. Secrets are sealed and opened with XChaCha20-Poly1305 (IETF). Load reads the
 * file through ReadKeyFile, which checks its type, permissions and size, and wipes the file key
 * after both derivations. Protect and Unprotect share the blob layout set by the constants below.
 * Both build associated data with AssociatedData from the blob header, the user id and the
 * caller's entropy. Key material and associated data are cleared with sodium_memzero, including in
 * moved-from objects.
 */
#include "user_secrets.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace hw::host {
namespace {

constexpr std::uint8_t kMagic[4] = {'H', 'W', 'D', 'P'};
constexpr std::uint8_t kVersion = 1;
// 4 magic bytes plus 1 version byte: 5.
constexpr std::size_t kHeaderSize = sizeof kMagic + 1;
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// 5 + 24 + 16 = 45 bytes of overhead, so a 10-byte secret seals to 55 bytes.
constexpr std::size_t kOverhead = kHeaderSize + kNonceSize + kTagSize;

// kUserKeySize is both the KDF master key read from the file and the AEAD key derived from it, so
// both sizes must match.
static_assert(kUserKeySize == crypto_kdf_KEYBYTES);
static_assert(kUserKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

// The file key is never used directly: the sealing key and the user's id are
// derived from it, each for its one purpose.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "HWDPuser";
// Changing either id, or the context, changes the derived key or user id, and every existing blob
// then fails to open.
constexpr std::uint64_t kSealingKeyId = 1;
constexpr std::uint64_t kUserIdKeyId = 2;

bool SodiumReady() {
    // The function-local static runs sodium_init once; later calls return the stored result.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads exactly `out.size()` bytes of an owner-only file.
bool ReadKeyFile(const std::filesystem::path& file, std::span<std::uint8_t> out,
                 std::string& error) {
    // O_NOFOLLOW makes open fail when the last path component is a symbolic link.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = "cannot open the user key " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = false;
    // fstat checks the descriptor that is later read. A directory opens but fails here as not
    // regular.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "the user key " + file.string() + " is not a regular file";
    } else if (st.st_mode & (S_IRWXG | S_IRWXO)) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
        error = "the user key " + file.string() + " is accessible to group or others (mode " +
                mode + "); it must be 0600";
    } else if (std::uint64_t(st.st_size) != out.size()) {
        error = "the user key " + file.string() + " must be " + std::to_string(out.size()) +
                " bytes, not " + std::to_string(st.st_size);
    } else if (::read(fd, out.data(), out.size()) != ssize_t(out.size())) {
        error = "cannot read the user key " + file.string();
    } else {
        ok = true;
    }
    ::close(fd);
    return ok;
}

}  // namespace

std::optional<UserSecrets> UserSecrets::Load(const std::filesystem::path& keyFile,
                                             std::string& error) {
    if (!SodiumReady()) {
        error = "libsodium failed to initialise";
        return std::nullopt;
    }
    std::array<std::uint8_t, kUserKeySize> fileKey{};
    if (!ReadKeyFile(keyFile, fileKey, error)) {
        // A failed read may leave some key bytes in the buffer, so it is cleared on this path too.
        sodium_memzero(fileKey.data(), fileKey.size());
        return std::nullopt;
    }
    UserSecrets secrets;
    // Both derivations share the file key and the context but use different ids; the user id is a
    // 16-byte subkey.
    crypto_kdf_derive_from_key(secrets.key_.data(), secrets.key_.size(), kSealingKeyId, kKdfContext,
                               fileKey.data());
    crypto_kdf_derive_from_key(secrets.userId_.data(), secrets.userId_.size(), kUserIdKeyId,
                               kKdfContext, fileKey.data());
    sodium_memzero(fileKey.data(), fileKey.size());
    return secrets;
}

// Copies both arrays and wipes the source, so the key remains only in the destination.
UserSecrets::UserSecrets(UserSecrets&& other) noexcept : key_(other.key_), userId_(other.userId_) {
    other.Wipe();
}

UserSecrets& UserSecrets::operator=(UserSecrets&& other) noexcept {
    // Without this check, moving an object onto itself would copy its own key and then wipe it.
    if (this != &other) {
        key_ = other.key_;
        userId_ = other.userId_;
        other.Wipe();
    }
    return *this;
}

UserSecrets::~UserSecrets() {
    Wipe();
}

void UserSecrets::Wipe() {
    sodium_memzero(key_.data(), key_.size());
    sodium_memzero(userId_.data(), userId_.size());
}

std::vector<std::uint8_t> UserSecrets::AssociatedData(std::span<const std::uint8_t> header,
                                                      std::span<const std::uint8_t> entropy) const {
    // Header and user id have fixed sizes, so the entropy that follows them is
    // unambiguous without a length prefix.
    std::vector<std::uint8_t> ad(header.begin(), header.end());
    // With 7 bytes of entropy, the associated data is 5 + 16 + 7 = 28 bytes.
    ad.insert(ad.end(), userId_.begin(), userId_.end());
    ad.insert(ad.end(), entropy.begin(), entropy.end());
    return ad;
}

std::vector<std::uint8_t> UserSecrets::Protect(std::span<const std::uint8_t> secret,
                                               std::span<const std::uint8_t> entropy) const {
    // An empty result is the refusal signal, since every sealed blob has at least 45 bytes.
    if (secret.size() > kMaxSecretSize) return {};
    std::vector<std::uint8_t> blob(kOverhead + secret.size());
    std::memcpy(blob.data(), kMagic, sizeof kMagic);
    blob[sizeof kMagic] = kVersion;
    std::uint8_t* nonce = blob.data() + kHeaderSize;
    // A fresh random nonce on each call, so sealing the same secret twice gives different blobs.
    randombytes_buf(nonce, kNonceSize);

    std::vector<std::uint8_t> ad = AssociatedData({blob.data(), kHeaderSize}, entropy);
    // An empty span may have a null data(), so libsodium gets a valid pointer instead.
    const std::uint8_t empty = 0;
    unsigned long long sealedSize = 0;
    // Ciphertext and tag go straight after the nonce and fill the rest of the blob exactly.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + kNonceSize, &sealedSize, secret.empty() ? &empty : secret.data(), secret.size(),
        ad.data(), ad.size(), nullptr, nonce, key_.data());
    sodium_memzero(ad.data(), ad.size());
    return blob;
}

std::optional<std::vector<std::uint8_t>> UserSecrets::Unprotect(
    std::span<const std::uint8_t> blob, std::span<const std::uint8_t> entropy) const {
    // Rejecting blobs under 45 bytes guarantees that sealedSize is at least kTagSize, so the
    // subtraction below cannot wrap. The upper bound is checked before anything is allocated.
    if (blob.size() < kOverhead || blob.size() - kOverhead > kMaxSecretSize) return std::nullopt;
    if (std::memcmp(blob.data(), kMagic, sizeof kMagic) != 0 || blob[sizeof kMagic] != kVersion)
        return std::nullopt;
    const std::uint8_t* nonce = blob.data() + kHeaderSize;
    const std::uint8_t* sealed = nonce + kNonceSize;
    const std::size_t sealedSize = blob.size() - kHeaderSize - kNonceSize;

    // The header comes from the blob itself, so the magic and version are authenticated as well as
    // checked.
    std::vector<std::uint8_t> ad = AssociatedData(blob.first(kHeaderSize), entropy);
    std::vector<std::uint8_t> secret(sealedSize - kTagSize);
    std::uint8_t empty = 0;
    unsigned long long secretSize = 0;
    int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(secret.empty() ? &empty : secret.data(),
                                                        &secretSize, nullptr, sealed, sealedSize,
                                                        ad.data(), ad.size(), nonce, key_.data());
    sodium_memzero(ad.data(), ad.size());
    // A nonzero result covers a wrong key, wrong entropy or any altered byte; nothing is returned.
    if (rc != 0) return std::nullopt;
    return secret;
}

}  // namespace hw::host

// Per-user data protection: seals secrets that programs store (in the registry,
// in files) so that they are unreadable without the device user's key.
//
// The key is a 32-byte file beside the database, created with mode 0600 when
// the device is initialised. A sealed blob is
//
//     "HWDP" | version (1) | nonce (24) | ciphertext + tag (16)
//
// made with XChaCha20-Poly1305 (IETF). The associated data binds the blob to its
// header, to the device user and to the caller's optional entropy, so a blob
// opens only for the same user, with the same entropy, unmodified.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hw::host {

inline constexpr std::size_t kUserKeySize = 32;
inline constexpr std::size_t kMaxSecretSize = 64 * 1024;

class UserSecrets {
public:
    // Reads the key file. Refuses a file that is not exactly kUserKeySize bytes,
    // or that the group or others can access, saying why in `error`.
    static std::optional<UserSecrets> Load(const std::filesystem::path& keyFile,
                                           std::string& error);

    UserSecrets(UserSecrets&& other) noexcept;
    UserSecrets& operator=(UserSecrets&& other) noexcept;
    UserSecrets(const UserSecrets&) = delete;
    UserSecrets& operator=(const UserSecrets&) = delete;
    ~UserSecrets();

    // The sealed blob, or an empty vector when the secret is larger than
    // kMaxSecretSize (a sealed blob is never empty).
    std::vector<std::uint8_t> Protect(std::span<const std::uint8_t> secret,
                                      std::span<const std::uint8_t> entropy) const;
    // The secret, or nullopt when the blob is malformed, truncated, modified,
    // sealed under another key, or sealed with other entropy.
    std::optional<std::vector<std::uint8_t>> Unprotect(std::span<const std::uint8_t> blob,
                                                       std::span<const std::uint8_t> entropy) const;

private:
    UserSecrets() = default;
    std::vector<std::uint8_t> AssociatedData(std::span<const std::uint8_t> header,
                                             std::span<const std::uint8_t> entropy) const;
    void Wipe();

    std::array<std::uint8_t, kUserKeySize> key_{};  // the sealing key, derived from the file
    std::array<std::uint8_t, 16> userId_{};         // names the user in the associated data
};

}  // namespace hw::host

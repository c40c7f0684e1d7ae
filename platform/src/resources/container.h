// The one container format for compiled resources: language files on disk and
// the resources linked into a program or library. Both the resource compiler
// (which writes it) and the platform (which reads it) use this file, so it
// depends on nothing but the standard library.
//
// Layout, all numbers little-endian:
//   header     "HWRC" magic, u16 version (1), u16 entry count, u32 file size
//   directory  entry count × { u16 type, u16 id, u32 offset, u32 size },
//              sorted by (type, id) with no duplicates
//   payloads   each starting on a 4-byte boundary, inside the file, not overlapping
//   trailer    u32 CRC-32 (IEEE) of every byte before it
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::resources {

inline constexpr std::uint8_t kContainerMagic[4] = {'H', 'W', 'R', 'C'};
inline constexpr std::uint16_t kContainerVersion = 1;
inline constexpr std::size_t kHeaderSize = 12;
inline constexpr std::size_t kEntrySize = 12;
inline constexpr std::size_t kTrailerSize = 4;
// Payloads are aligned so that strings can be handed out as WCHAR pointers.
inline constexpr std::size_t kPayloadAlignment = 4;

std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

struct ContainerEntry {
    std::uint16_t type = 0;
    std::uint16_t id = 0;
    std::span<const std::uint8_t> bytes;
};

// A read-only view of a container that has passed validation. Lookups trust
// the directory, so a view is only ever made by Open (or by Trusted, over
// bytes that Open accepted before and that have not changed since).
class ContainerView {
public:
    // Checks everything (magic, version, sizes, directory order, bounds,
    // alignment, overlaps, checksum); nothing when any of it is wrong.
    static std::optional<ContainerView> Open(std::span<const std::uint8_t> bytes);
    static ContainerView Trusted(std::span<const std::uint8_t> bytes) {
        return ContainerView(bytes);
    }

    std::size_t Count() const;
    ContainerEntry At(std::size_t index) const;
    std::optional<ContainerEntry> Find(std::uint16_t type, std::uint16_t id) const;
    // The index of the directory entry at `record` (a pointer into the
    // directory, as Record hands out), or nothing for any other pointer.
    std::optional<std::size_t> IndexOfRecord(const void* record) const;
    const void* Record(std::size_t index) const;
    std::span<const std::uint8_t> Bytes() const { return bytes_; }

private:
    explicit ContainerView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::span<const std::uint8_t> bytes_;
};

// Builds a container; entries may be added in any order, Finish sorts them.
// Returns nothing when two entries share a type and id.
struct ContainerItem {
    std::uint16_t type = 0;
    std::uint16_t id = 0;
    std::vector<std::uint8_t> bytes;
};
std::optional<std::vector<std::uint8_t>> WriteContainer(std::vector<ContainerItem> items);

}  // namespace platform::resources

/*
 * Writes and validates the resource container laid out in container.h. WriteContainer sorts the
 * items, writes a directory of 12-byte entries, then the payloads on 4-byte boundaries, then
 * patches in the total size and appends a CRC-32 of everything before the trailer.
 * ContainerView::Open checks that layout once. After that, Count, At, Find and Record read the
 * directory straight from the bytes with no bounds checks, relying on that check or on Trusted.
 * Each directory key packs the type into the high 16 bits and the id into the low 16, so numeric
 * key order is the same (type, id) order that the writer sorts by and Find searches in.
 */
#include "container.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::resources {
namespace {

// No bounds checks here: callers only read offsets that the size checks in Open have already shown
// to be inside the span.
std::uint16_t Read16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint16_t(b[at] | (b[at + 1] << 8));
}
std::uint32_t Read32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) |
           (std::uint32_t(b[at + 2]) << 16) | (std::uint32_t(b[at + 3]) << 24);
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(v >> shift));
}

// Builds the byte-at-a-time table for CRC-32 (IEEE) at compile time. Entry n is n put through
// eight shift-and-conditional-xor steps.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr auto kCrcTable = MakeCrcTable();

struct Range {
    std::size_t begin;
    std::size_t end;
};

}  // namespace

// The register starts at all ones and is inverted at the end. For an empty span this gives
// 0xFFFFFFFF ^ 0xFFFFFFFF = 0.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::optional<ContainerView> ContainerView::Open(std::span<const std::uint8_t> bytes) {
    // The smallest valid container is an empty one: a 12-byte header plus a 4-byte trailer, 16
    // bytes in all.
    if (bytes.size() < kHeaderSize + kTrailerSize) return std::nullopt;
    if (std::memcmp(bytes.data(), kContainerMagic, 4) != 0) return std::nullopt;
    if (Read16(bytes, 4) != kContainerVersion) return std::nullopt;
    const std::size_t count = Read16(bytes, 6);
    // The stored size must equal the span length exactly, so any truncated or extended buffer
    // stops here.
    if (Read32(bytes, 8) != bytes.size()) return std::nullopt;
    const std::size_t payloadEnd = bytes.size() - kTrailerSize;
    // For example, 6 entries end the directory at 12 + 6 × 12 = 84. The count is a u16, so this
    // product cannot overflow.
    const std::size_t directoryEnd = kHeaderSize + count * kEntrySize;
    if (directoryEnd > payloadEnd) return std::nullopt;
    // The checksum is read only after the sizes are known to agree, so the four trailer bytes at
    // payloadEnd lie inside the span.
    if (Crc32(bytes.first(payloadEnd)) != Read32(bytes, payloadEnd)) return std::nullopt;

    std::vector<Range> ranges;
    ranges.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kHeaderSize + i * kEntrySize;
        // Keys must rise strictly. This rejects both disorder and duplicates, and it is what lets
        // Find use a binary search.
        if (i > 0) {
            const std::uint32_t previous = (std::uint32_t(Read16(bytes, at - kEntrySize)) << 16) |
                                           Read16(bytes, at - kEntrySize + 2);
            const std::uint32_t current =
                (std::uint32_t(Read16(bytes, at)) << 16) | Read16(bytes, at + 2);
            if (current <= previous) return std::nullopt;
        }
        const std::size_t offset = Read32(bytes, at + 4);
        const std::size_t size = Read32(bytes, at + 8);
        // Size is compared against the remaining room by subtraction, so a huge size cannot wrap
        // offset + size. An offset equal to payloadEnd passes only with size 0.
        if (offset % kPayloadAlignment != 0 || offset < directoryEnd || offset > payloadEnd ||
            size > payloadEnd - offset)
            return std::nullopt;
        ranges.push_back({offset, offset + size});
    }
    // Once the ranges are sorted by start, checking each one against its predecessor is enough to
    // find any overlap.
    std::sort(ranges.begin(), ranges.end(),
              [](const Range& a, const Range& b) { return a.begin < b.begin; });
    for (std::size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].begin < ranges[i - 1].end) return std::nullopt;
    return ContainerView(bytes);
}

// The view caches nothing, so every call reads the count field from the header again.
std::size_t ContainerView::Count() const {
    return Read16(bytes_, 6);
}

// The index is not checked against Count. Callers keep it below Count.
ContainerEntry ContainerView::At(std::size_t index) const {
    const std::size_t at = kHeaderSize + index * kEntrySize;
    return {Read16(bytes_, at), Read16(bytes_, at + 2),
            bytes_.subspan(Read32(bytes_, at + 4), Read32(bytes_, at + 8))};
}

std::optional<ContainerEntry> ContainerView::Find(std::uint16_t type, std::uint16_t id) const {
    // For example, type 3 and id 200 give the key 0x000300C8.
    const std::uint32_t key = (std::uint32_t(type) << 16) | id;
    std::size_t low = 0, high = Count();
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        const std::size_t at = kHeaderSize + mid * kEntrySize;
        const std::uint32_t here =
            (std::uint32_t(Read16(bytes_, at)) << 16) | Read16(bytes_, at + 2);
        if (here == key) return At(mid);
        if (here < key)
            low = mid + 1;
        else
            high = mid;
    }
    return std::nullopt;
}

// Returns the address of the directory entry itself, an opaque handle that IndexOfRecord maps back
// to the same index.
const void* ContainerView::Record(std::size_t index) const {
    return bytes_.data() + kHeaderSize + index * kEntrySize;
}

std::optional<std::size_t> ContainerView::IndexOfRecord(const void* record) const {
    // Compared as addresses: a handle from another module is simply not found.
    const auto address = reinterpret_cast<std::uintptr_t>(record);
    const auto first = reinterpret_cast<std::uintptr_t>(bytes_.data() + kHeaderSize);
    if (address < first) return std::nullopt;
    // The address must fall on an entry boundary and below Count. For example, Record(3) + 1 is 37
    // bytes past the first entry, and 37 % 12 ≠ 0, so it is rejected.
    const std::uintptr_t distance = address - first;
    if (distance % kEntrySize != 0 || distance / kEntrySize >= Count()) return std::nullopt;
    return distance / kEntrySize;
}

std::optional<std::vector<std::uint8_t>> WriteContainer(std::vector<ContainerItem> items) {
    // Sorts into the same (type, id) order that Open demands. After the sort, duplicates are
    // neighbours.
    std::sort(items.begin(), items.end(), [](const ContainerItem& a, const ContainerItem& b) {
        return a.type != b.type ? a.type < b.type : a.id < b.id;
    });
    for (std::size_t i = 1; i < items.size(); ++i)
        if (items[i].type == items[i - 1].type && items[i].id == items[i - 1].id)
            return std::nullopt;
    // The entry count is stored as a u16.
    if (items.size() > 0xFFFF) return std::nullopt;

    std::vector<std::uint8_t> out(kContainerMagic, kContainerMagic + 4);
    Put16(out, kContainerVersion);
    Put16(out, std::uint16_t(items.size()));
    Put32(out, 0);  // the file size, filled in below
    // Payloads begin right after the directory. Each offset is rounded up to the alignment, for
    // example 85 becomes 88.
    std::size_t offset = kHeaderSize + items.size() * kEntrySize;
    for (const ContainerItem& item : items) {
        offset = (offset + kPayloadAlignment - 1) / kPayloadAlignment * kPayloadAlignment;
        Put16(out, item.type);
        Put16(out, item.id);
        Put32(out, std::uint32_t(offset));
        Put32(out, std::uint32_t(item.bytes.size()));
        offset += item.bytes.size();
    }
    for (const ContainerItem& item : items) {
        while (out.size() % kPayloadAlignment != 0) out.push_back(0);
        out.insert(out.end(), item.bytes.begin(), item.bytes.end());
    }
    // The total counts the trailer too. It goes into the zero placeholder at byte 8 before the CRC
    // is taken, because the CRC covers the size field.
    const std::uint32_t total = std::uint32_t(out.size() + kTrailerSize);
    for (int i = 0; i < 4; ++i) out[8 + i] = std::uint8_t(total >> (8 * i));
    Put32(out, Crc32(out));
    return out;
}

}  // namespace platform::resources

// The container: what the writer makes, the reader gives back, and that every
// kind of damage makes the reader refuse the bytes instead of trusting them.
#include "container.h"

#include <gtest/gtest.h>

#include <random>

#include "payloads.h"

namespace platform::resources {
namespace {

// The items are deliberately unsorted (string 102 before 101) so that the writer must sort them.
// The RcData entry has an empty payload.
std::vector<ContainerItem> SampleItems() {
    MenuBarResource bar;
    bar.left = {SoftKey::Kind::Command, 40001, u"Done", {}};
    bar.right = {SoftKey::Kind::Popup, 0, u"Menu", {{false, 7, u"Settings"}, {true, 0, u""}}};
    DialogTemplate dialog;
    dialog.cx = 100;
    dialog.cy = 80;
    dialog.caption = u"Options";
    dialog.controls.push_back({u"BUTTON", 1, u"OK", 0x50010000, 1, 2, 3, 4});
    BitmapResource bitmap{3, 2, {0x000000, 0xFFFFFF}, {0, 1, 0, 1, 1, 0}};
    return {
        {kTypeString, 102, EncodeString(u"second")}, {kTypeString, 101, EncodeString(u"first")},
        {kTypeMenuBar, 200, EncodeMenuBar(bar)},     {kTypeDialog, 500, EncodeDialog(dialog)},
        {kTypeBitmap, 300, EncodeBitmap(bitmap)},    {kTypeRcData, 9, {}},
    };
}

// value() throws if the writer refuses the items, so every test built on Sample starts from a
// container that was written.
std::vector<std::uint8_t> Sample() {
    return WriteContainer(SampleItems()).value();
}

// Puts a correct checksum on `bytes` again, so that a test reaches the checks
// behind the checksum.
void Reseal(std::vector<std::uint8_t>& bytes) {
    // Recomputes the CRC over everything but the trailer and stores it little-endian in the last
    // four bytes.
    const std::uint32_t crc = Crc32(std::span(bytes).first(bytes.size() - kTrailerSize));
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = std::uint8_t(crc >> (8 * i));
}

// These are test-local little-endian u32 accessors at a byte offset, used by the damage cases to
// edit directory fields.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(v >> (8 * i));
}
std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}
// Gives the byte offset of directory entry `index`, right after the 12-byte header.
std::size_t EntryAt(std::size_t index) {
    return kHeaderSize + index * kEntrySize;
}

TEST(ContainerTest, WhatIsWrittenIsFoundAgain) {
    const auto items = SampleItems();
    const auto bytes = Sample();
    auto view = ContainerView::Open(bytes);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->Count(), items.size());
    for (const ContainerItem& item : items) {
        auto entry = view->Find(item.type, item.id);
        ASSERT_TRUE(entry) << item.type << "/" << item.id;
        EXPECT_EQ(std::vector(entry->bytes.begin(), entry->bytes.end()), item.bytes);
        // Checks each payload's offset from the start of the buffer, not its absolute address,
        // against the 4-byte alignment.
        EXPECT_EQ((entry->bytes.data() - bytes.data()) % kPayloadAlignment, 0);
    }
    // String 103 was never written, and id 101 exists only under the string type, so both lookups
    // must miss.
    EXPECT_FALSE(view->Find(kTypeString, 103));
    EXPECT_FALSE(view->Find(kTypeBitmap, 101));
    for (std::size_t i = 1; i < view->Count(); ++i)
        EXPECT_LT(std::pair(view->At(i - 1).type, view->At(i - 1).id),
                  std::pair(view->At(i).type, view->At(i).id));
    // A record handle maps back to its own index. One byte past it is not on an entry boundary,
    // and the buffer start lies before the directory.
    EXPECT_EQ(view->IndexOfRecord(view->Record(3)), 3u);
    EXPECT_FALSE(view->IndexOfRecord(static_cast<const std::uint8_t*>(view->Record(3)) + 1));
    EXPECT_FALSE(view->IndexOfRecord(bytes.data()));
}

TEST(ContainerTest, AnEmptyContainerIsValidAndDuplicatesAreRefused) {
    auto empty = WriteContainer({});
    ASSERT_TRUE(empty);
    // A container with no entries is just the header and trailer, 16 bytes.
    EXPECT_EQ(empty->size(), kHeaderSize + kTrailerSize);
    auto view = ContainerView::Open(*empty);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Count(), 0u);
    EXPECT_FALSE(view->Find(kTypeString, 1));
    // Two items that share a type and id make the writer refuse all of them.
    EXPECT_FALSE(WriteContainer({{kTypeString, 1, {}}, {kTypeString, 1, {1}}}));
}

// Damage that a correct checksum does not excuse: each is made and resealed.
TEST(ContainerTest, StructuralDamageIsRefusedEvenWithAGoodChecksum) {
    using Damage = void (*)(std::vector<std::uint8_t>&);
    // Each case edits a fresh sample and reseals it. Entry 0 is the undamaged control and must be
    // accepted, while every other case trips a different check in Open.
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {
        {"nothing (the control case)", [](std::vector<std::uint8_t>&) {}},
        {"magic", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }},
        {"version", [](std::vector<std::uint8_t>& b) { b[4] = 2; }},
        {"file size", [](std::vector<std::uint8_t>& b) { Put32(b, 8, Get32(b, 8) - 4); }},
        {"directory past the end", [](std::vector<std::uint8_t>& b) { b[6] = 0xFF; }},
        {"entries out of order",
         [](std::vector<std::uint8_t>& b) {
             // Swaps the 12 bytes of entries 0 and 1, so the second key is now smaller than the
             // first.
             std::swap_ranges(b.begin() + EntryAt(0), b.begin() + EntryAt(1),
                              b.begin() + EntryAt(1));
         }},
        {"duplicate entry",  // entries 2 and 3 are strings 101 and 102
         [](std::vector<std::uint8_t>& b) { b[EntryAt(3) + 2] = b[EntryAt(2) + 2]; }},
        {"misaligned payload",
         [](std::vector<std::uint8_t>& b) {
             // Adding 1 to entry 0's offset breaks the 4-byte alignment. Setting entry 2's offset
             // to 12 is aligned but lies inside the directory.
             Put32(b, EntryAt(0) + 4, Get32(b, EntryAt(0) + 4) + 1);
         }},
        {"payload inside the directory",
         [](std::vector<std::uint8_t>& b) { Put32(b, EntryAt(2) + 4, 12); }},
        {"payload past the end",
         [](std::vector<std::uint8_t>& b) { Put32(b, EntryAt(2) + 8, std::uint32_t(b.size())); }},
        {"huge payload size",
         [](std::vector<std::uint8_t>& b) { Put32(b, EntryAt(2) + 8, 0xFFFFFFF0u); }},
        {"payloads overlap",
         [](std::vector<std::uint8_t>& b) { Put32(b, EntryAt(1) + 4, Get32(b, EntryAt(0) + 4)); }},
    };
    // The expected result is acceptance only for case 0, the control.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto bytes = Sample();
        cases[i].damage(bytes);
        // Resealing gives the damaged bytes a correct CRC again, so any refusal must come from a
        // structural check.
        Reseal(bytes);
        EXPECT_EQ(ContainerView::Open(bytes).has_value(), i == 0) << cases[i].what;
    }
}

// Prefixes under 16 bytes fail the minimum-size check. Every longer prefix fails because the
// stored file size no longer matches its length.
TEST(ContainerTest, EveryTruncationFails) {
    const auto bytes = Sample();
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(ContainerView::Open(std::span(bytes).first(length))) << length;
    auto longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(ContainerView::Open(longer)) << "a byte too many";
}

TEST(ContainerTest, EveryChangedByteFails) {
    const auto bytes = Sample();
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // CRC-32 detects every error confined to a single byte, so each mask at each position must
        // be refused, the trailer included.
        for (std::uint8_t mask : {0x01, 0x80, 0xFF, 0x5A}) {
            auto damaged = bytes;
            damaged[at] ^= mask;
            EXPECT_FALSE(ContainerView::Open(damaged)) << "byte " << at << " ^ " << int(mask);
        }
    }
}

// Random damage, resealed so that it passes the checksum: whatever the reader
// then accepts must be safe to read and decode (the sanitizer build watches).
TEST(ContainerTest, ResealedRandomDamageNeverLeadsOutOfBounds) {
    const auto original = Sample();
    // A fixed seed makes every run damage the same bytes, so a failure can be reproduced.
    std::mt19937 random(20261216);
    int accepted = 0;
    for (int round = 0; round < 4000; ++round) {
        auto bytes = original;
        const int changes = 1 + int(random() % 4);
        for (int c = 0; c < changes; ++c)
            bytes[random() % (bytes.size() - kTrailerSize)] = std::uint8_t(random());
        Reseal(bytes);
        auto view = ContainerView::Open(bytes);
        if (!view) continue;
        ++accepted;
        // Every accepted entry goes to every decoder, whatever its type, so the decoders face
        // arbitrary bytes inside bounds that Open has checked.
        for (std::size_t i = 0; i < view->Count(); ++i) {
            const ContainerEntry e = view->At(i);
            ASSERT_GE(e.bytes.data(), bytes.data());
            ASSERT_LE(e.bytes.data() + e.bytes.size(), bytes.data() + bytes.size());
            (void)DecodeString(e.bytes);
            (void)DecodeBitmap(e.bytes);
            (void)DecodeMenuBar(e.bytes);
            (void)DecodeDialog(e.bytes);
        }
    }
    // Changes to payload bytes keep the structure, so some must be accepted;
    // otherwise this test would not be looking at the decoders at all.
    EXPECT_GT(accepted, 100);
}

// Every strict prefix of a payload must fail to decode. The RcData item is empty, so its inner
// loop never runs.
TEST(PayloadTest, EveryTruncatedPayloadFailsToDecode) {
    for (const ContainerItem& item : SampleItems()) {
        for (std::size_t length = 0; length < item.bytes.size(); ++length) {
            const std::span part = std::span(item.bytes).first(length);
            const bool decoded = item.type == kTypeString    ? DecodeString(part).has_value()
                                 : item.type == kTypeBitmap  ? DecodeBitmap(part).has_value()
                                 : item.type == kTypeMenuBar ? DecodeMenuBar(part).has_value()
                                 : item.type == kTypeDialog  ? DecodeDialog(part).has_value()
                                                             : false;
            EXPECT_FALSE(decoded) << item.type << "/" << item.id << " cut to " << length;
        }
    }
}

TEST(PayloadTest, BitmapsRefuseIndicesOutsideThePalette) {
    BitmapResource bitmap{2, 1, {0x112233}, {0, 0}};
    auto bytes = EncodeBitmap(bitmap);
    auto image = DecodeBitmap(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels, (std::vector<std::uint32_t>{0x112233, 0x112233}));
    // The single packed byte holds both pixels. Setting its low nibble to 1 points the second
    // pixel at an index one past the one-colour palette.
    bytes.back() = 0x01;  // second pixel: index 1 of a one-colour palette
    EXPECT_FALSE(DecodeBitmap(bytes));
}

}  // namespace
}  // namespace platform::resources

/*
 * Encodes and decodes palette bitmaps. The layout is an 8-byte header (width, height, colour
 * count, a reserved zero), then the palette as u32 values of at most 24 bits, then 4-bit palette
 * indices packed two to a byte, high nibble first, with each row padded to a whole byte. Decoding
 * checks the header, requires the exact total length, and checks every colour and index before
 * producing one palette colour per pixel.
 */
#include "byte_io.h"
#include "payloads.h"

namespace platform::resources {
namespace {

// Two pixels fit in one byte, rounded up. For example, a width of 3 needs 2 bytes.
std::size_t RowBytes(int width) {
    return (std::size_t(width) + 1) / 2;
}

}  // namespace

// `indices` must hold width × height entries in row order. The sample 3×2 bitmap {0,1,0,1,1,0}
// packs to 0x01 0x00 0x11 0x00.
std::vector<std::uint8_t> EncodeBitmap(const BitmapResource& bitmap) {
    ByteWriter out;
    out.U16(std::uint16_t(bitmap.width));
    out.U16(std::uint16_t(bitmap.height));
    out.U16(std::uint16_t(bitmap.palette.size()));
    out.U16(0);
    for (std::uint32_t colour : bitmap.palette) out.U32(colour & 0x00FFFFFFu);
    for (int y = 0; y < bitmap.height; ++y) {
        const std::uint8_t* row = bitmap.indices.data() + std::size_t(y) * bitmap.width;
        for (int x = 0; x < bitmap.width; x += 2) {
            const std::uint8_t high = row[x] & 0x0F;
            // For an odd width, the last byte of each row gets a zero low nibble.
            const std::uint8_t low = x + 1 < bitmap.width ? row[x + 1] & 0x0F : 0;
            out.U8(std::uint8_t(high << 4 | low));
        }
    }
    return out.Take();
}

std::optional<BitmapImage> DecodeBitmap(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    BitmapImage image;
    image.width = in.U16();
    image.height = in.U16();
    const std::size_t colours = in.U16();
    const std::uint16_t reserved = in.U16();
    if (!in.Ok() || reserved != 0 || image.width == 0 || image.height == 0 || colours == 0 ||
        colours > kMaxPaletteColours)
        return std::nullopt;
    std::vector<std::uint32_t> palette(colours);
    for (std::uint32_t& colour : palette) colour = in.U32();
    // On a short buffer, Bytes returns an empty span and marks the reader failed. Done then fails,
    // so the empty span is never indexed.
    const auto packed = in.Bytes(RowBytes(image.width) * std::size_t(image.height));
    if (!in.Done()) return std::nullopt;
    for (std::uint32_t colour : palette)
        if (colour > 0x00FFFFFFu) return std::nullopt;

    image.pixels.reserve(std::size_t(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = packed.data() + RowBytes(image.width) * y;
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t index = x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
            // Each index is checked against the palette size. Indices can reach 15, while the
            // palette may be smaller.
            if (index >= colours) return std::nullopt;
            image.pixels.push_back(palette[index]);
        }
    }
    return image;
}

}  // namespace platform::resources

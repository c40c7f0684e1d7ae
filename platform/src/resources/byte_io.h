// Little-endian reading and writing of resource payloads. The reader never
// reads past its span: after the first short read it fails and stays failed,
// so a decoder checks Ok() once at the end instead of after every field.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::resources {

class ByteWriter {
public:
    void U8(std::uint8_t v) { out_.push_back(v); }
    void U16(std::uint16_t v) {
        U8(std::uint8_t(v));
        U8(std::uint8_t(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(std::uint16_t(v));
        U16(std::uint16_t(v >> 16));
    }
    void I16(std::int16_t v) { U16(std::uint16_t(v)); }
    // A counted UTF-16 string: u16 length, then the code units.
    void Text(std::u16string_view text) {
        U16(std::uint16_t(text.size()));
        for (char16_t c : text) U16(c);
    }
    std::vector<std::uint8_t> Take() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t U8() {
        if (!ok_ || at_ >= bytes_.size()) return Fail();
        return bytes_[at_++];
    }
    std::uint16_t U16() {
        const std::uint16_t low = U8();
        return std::uint16_t(low | (U8() << 8));
    }
    std::uint32_t U32() {
        const std::uint32_t low = U16();
        return low | (std::uint32_t(U16()) << 16);
    }
    std::int16_t I16() { return std::int16_t(U16()); }
    std::u16string Text() {
        const std::size_t length = U16();
        if (!ok_ || length * 2 > bytes_.size() - at_) return Fail(), std::u16string();
        std::u16string text(length, u'\0');
        for (char16_t& c : text) c = U16();
        return text;
    }
    std::span<const std::uint8_t> Bytes(std::size_t count) {
        if (!ok_ || count > bytes_.size() - at_) return Fail(), std::span<const std::uint8_t>();
        auto part = bytes_.subspan(at_, count);
        at_ += count;
        return part;
    }
    bool Ok() const { return ok_; }
    // True when every byte was read and nothing failed: decoders accept no
    // trailing garbage.
    bool Done() const { return ok_ && at_ == bytes_.size(); }

private:
    std::uint8_t Fail() {
        ok_ = false;
        return 0;
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace platform::resources

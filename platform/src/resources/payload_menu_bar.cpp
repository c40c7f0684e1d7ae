/*
 * Encodes and decodes a menu bar as two soft keys, left then right. Each key is a kind byte
 * followed by fields for that kind. A Popup also carries a counted list of items, each tagged as a
 * command or a separator. Unknown kind or item tags make decoding fail, and the whole payload must
 * be consumed exactly.
 */
#include "byte_io.h"
#include "payloads.h"

namespace platform::resources {
namespace {

constexpr std::uint8_t kItemCommand = 1;
constexpr std::uint8_t kItemSeparator = 2;

// A None key writes only its kind byte. A separator writes only its tag, with no command or label.
void WriteKey(ByteWriter& out, const SoftKey& key) {
    out.U8(std::uint8_t(key.kind));
    if (key.kind == SoftKey::Kind::Command) {
        out.U16(key.command);
        out.Text(key.label);
    } else if (key.kind == SoftKey::Kind::Popup) {
        out.Text(key.label);
        out.U16(std::uint16_t(key.items.size()));
        for (const MenuBarItem& item : key.items) {
            out.U8(item.separator ? kItemSeparator : kItemCommand);
            if (item.separator) continue;
            out.U16(item.command);
            out.Text(item.label);
        }
    }
}

bool ReadKey(ByteReader& in, SoftKey& key) {
    const std::uint8_t kind = in.U8();
    if (kind == std::uint8_t(SoftKey::Kind::None)) {
        key.kind = SoftKey::Kind::None;
    } else if (kind == std::uint8_t(SoftKey::Kind::Command)) {
        key.kind = SoftKey::Kind::Command;
        key.command = in.U16();
        key.label = in.Text();
    } else if (kind == std::uint8_t(SoftKey::Kind::Popup)) {
        key.kind = SoftKey::Kind::Popup;
        key.label = in.Text();
        const std::size_t count = in.U16();
        // Testing in.Ok() ends the item loop at the first short read, however large the stored
        // count is.
        for (std::size_t i = 0; i < count && in.Ok(); ++i) {
            MenuBarItem item;
            const std::uint8_t itemKind = in.U8();
            if (itemKind == kItemSeparator) {
                item.separator = true;
            } else if (itemKind == kItemCommand) {
                item.command = in.U16();
                item.label = in.Text();
            } else {
                // An unknown item tag fails the whole key, and with it the menu bar.
                return false;
            }
            key.items.push_back(std::move(item));
        }
    } else {
        return false;
    }
    // The branches above never check for short reads themselves. This single check covers them
    // all, because the reader stays failed once it fails.
    return in.Ok();
}

}  // namespace

std::vector<std::uint8_t> EncodeMenuBar(const MenuBarResource& bar) {
    ByteWriter out;
    WriteKey(out, bar.left);
    WriteKey(out, bar.right);
    return out.Take();
}

std::optional<MenuBarResource> DecodeMenuBar(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    MenuBarResource bar;
    if (!ReadKey(in, bar.left) || !ReadKey(in, bar.right) || !in.Done()) return std::nullopt;
    return bar;
}

}  // namespace platform::resources

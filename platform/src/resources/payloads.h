// What each kind of resource holds, and how it is laid out in a container.
// The resource compiler encodes with these functions and the platform decodes
// with them, so both sides always agree. Pure data: no platform calls here.
//
// Payload layouts (little-endian; "text" is a u16 count then UTF-16 units):
//   string    the UTF-16 code units of the string, then one 0 unit
//   bitmap    u16 width, u16 height, u16 palette size (1..16), u16 0,
//             palette size × u32 0x00RRGGBB, then per row ceil(width/2) bytes
//             of 4-bit palette indices, the left pixel in the high nibble
//   menu bar  the left soft key, then the right one; a soft key is
//             u8 kind (0 none, 1 command, 2 popup), then for a command u16 id
//             and text, for a popup its text, u16 item count and the items;
//             an item is u8 kind (1 command, 2 separator), then for a command
//             u16 id and text
//   dialog    u32 style, i16 x, y, cx, cy, text caption, text font name,
//             u16 font size (0: the system font), u16 control count, then per
//             control text class, u16 id, text, u32 style, i16 x, y, cx, cy
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::resources {

// Resource type numbers. Menu bars are our own type: a soft key bar is not
// the classic menu, so it gets a number of its own above the classic range.
inline constexpr std::uint16_t kTypeBitmap = 2;
inline constexpr std::uint16_t kTypeMenu = 4;
inline constexpr std::uint16_t kTypeDialog = 5;
inline constexpr std::uint16_t kTypeString = 6;
inline constexpr std::uint16_t kTypeRcData = 10;
inline constexpr std::uint16_t kTypeMenuBar = 240;

inline constexpr std::size_t kMaxPaletteColours = 16;

// ---- strings
std::vector<std::uint8_t> EncodeString(std::u16string_view text);
// The string without its terminator; nothing when the payload is not one.
std::optional<std::u16string_view> DecodeString(std::span<const std::uint8_t> bytes);

// ---- bitmaps
struct BitmapResource {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    std::vector<std::uint8_t> indices;   // width × height palette indices, by rows
};

// A bitmap resource decoded to 32-bit pixels (0x00RRGGBB), row by row from the top.
struct BitmapImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

std::vector<std::uint8_t> EncodeBitmap(const BitmapResource& bitmap);
std::optional<BitmapImage> DecodeBitmap(std::span<const std::uint8_t> bytes);

// ---- menu bars
struct MenuBarItem {
    bool separator = false;
    std::uint16_t command = 0;
    std::u16string label;
};

struct SoftKey {
    enum class Kind : std::uint8_t { None = 0, Command = 1, Popup = 2 };
    Kind kind = Kind::None;
    std::uint16_t command = 0;  // Command
    std::u16string label;
    std::vector<MenuBarItem> items;  // Popup
};

struct MenuBarResource {
    SoftKey left;
    SoftKey right;
};

std::vector<std::uint8_t> EncodeMenuBar(const MenuBarResource& bar);
std::optional<MenuBarResource> DecodeMenuBar(std::span<const std::uint8_t> bytes);

// ---- dialog templates
struct DialogControl {
    std::u16string className;
    std::uint16_t id = 0;
    std::u16string text;
    std::uint32_t style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    std::uint32_t style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::u16string caption;
    std::u16string fontName;  // empty: the system font
    std::uint16_t fontSize = 0;
    std::vector<DialogControl> controls;
};

std::vector<std::uint8_t> EncodeDialog(const DialogTemplate& dialog);
std::optional<DialogTemplate> DecodeDialog(std::span<const std::uint8_t> bytes);

}  // namespace platform::resources

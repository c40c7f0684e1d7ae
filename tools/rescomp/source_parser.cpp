/*
 * Parses one resource source into encoded resources. Run reads the top-level keywords. Each
 * resource kind reads its block through the one Cursor, fills a value type from
 * platform::resources, encodes it and appends a CompiledResource holding the type, id, bytes and a
 * source location. An ids statement loads a header into names_, which the cursor consults, so
 * names work only in statements after it. ParseSource gathers results into local vectors and
 * appends them to the caller's only when the whole source parsed, so a failed source adds neither
 * resources nor headers. TypeName gives a word for each type code.
 */
#include "source_parser.h"

#include <filesystem>
#include <map>
#include <set>

#include "cursor.h"
#include "id_header.h"
#include "resources/payloads.h"

namespace rescomp {
namespace {

namespace res = platform::resources;

// Resource ids run from 1 to this value; command and control ids may also be 0.
constexpr std::int64_t kMaxId = 65535;
constexpr int kMaxBitmapSide = 1024;

class Parser {
public:
    Parser(const std::string& file, std::string_view text, std::vector<CompiledResource>& out,
           std::vector<std::string>& headers)
        : file_(file), cur_(file, text), out_(out), headers_(headers) {
        // The cursor keeps only a pointer to names_, so numbers read later see every header loaded
        // by an ids statement without another call to UseNames.
        cur_.UseNames(&names_);
    }

    // Each round reads one top-level keyword. The loop stops at the end of the text or at the
    // first failure, whose Diagnostic is returned; an empty result means success.
    std::optional<Diagnostic> Run() {
        while (!cur_.Failed() && !cur_.AtEnd()) {
            const Location at = cur_.Here();
            auto kind = cur_.Word("a resource (strings, menubar, bitmap or dialog)");
            if (!kind) break;
            if (*kind == "ids")
                Ids();
            else if (*kind == "strings")
                Strings();
            else if (*kind == "menubar")
                MenuBar(at);
            else if (*kind == "bitmap")
                Bitmap(at);
            else if (*kind == "dialog")
                Dialog(at);
            else
                cur_.Fail(at, "unknown resource kind '" + *kind +
                                  "'; expected strings, menubar, bitmap or dialog");
        }
        return cur_.Error();
    }

private:
    // ids "header.h": the names that header defines may stand for numbers from
    // here on. The path is taken from the folder of this source.
    void Ids() {
        // Blanks are skipped first, so an error from the header points at the quoted path.
        const Location at = (cur_.AtEnd(), cur_.Here());
        auto name = cur_.String("the path of a header of ids");
        if (!name) return;
        // A relative name is resolved against this source's folder, so ui/app.rc with "ids.h"
        // gives ui/ids.h. An absolute name replaces the folder, as std::filesystem's / operator
        // does.
        const auto path = std::filesystem::path(file_).parent_path() /
                          std::filesystem::path(std::u16string(*name));
        if (auto error = ReadIdHeader(path, names_)) {
            cur_.Fail(at, *error);
            return;
        }
        // A header is recorded only after a successful read.
        headers_.push_back(path.string());
    }

    std::optional<std::uint16_t> Id(std::string_view what) {
        auto id = cur_.Number(1, kMaxId, what);
        return id ? std::optional(std::uint16_t(*id)) : std::nullopt;
    }

    // Reads up to the '}' that closes a block opened at `open`; false at the
    // end of the file (with an error) or after any other error.
    bool BlockGoesOn(const Location& open, std::string_view what) {
        // Returns false in three cases: an earlier failure, the closing '}' (which it consumes),
        // or the end of the text, where the error points at the '{'. Loops that use it must test
        // Failed afterwards to tell a clean close from an error.
        if (cur_.Failed()) return false;
        if (cur_.Take('}')) return false;
        if (cur_.AtEnd()) {
            cur_.Fail(open, "the '{' of this " + std::string(what) + " is never closed");
            return false;
        }
        return true;
    }

    // Skips blanks first, so the location is the '{' itself, which BlockGoesOn cites for an
    // unclosed block. A missing '{' is stored as a failure, so the next BlockGoesOn returns false
    // at once.
    Location Open(std::string_view what) {
        cur_.AtEnd();
        const Location at = cur_.Here();
        cur_.Expect('{', "to open " + std::string(what));
        return at;
    }

    void Add(std::uint16_t type, std::uint16_t id, std::vector<std::uint8_t> bytes,
             const Location& where) {
        out_.push_back({type, id, std::move(bytes), where});
    }

    // Both the id and the text are read even when the id fails, relying on the cursor's stored
    // failure. Nothing is added unless both succeed.
    void Strings() {
        const Location open = Open("the string table");
        while (BlockGoesOn(open, "string table")) {
            const Location at = (cur_.AtEnd(), cur_.Here());
            auto id = Id("a string id");
            auto text = cur_.String("the text of the string");
            if (id && text) Add(res::kTypeString, *id, res::EncodeString(*text), at);
        }
    }

    // Reads either command ID "Label" or popup "Label" { items }. After any failure it returns
    // nothing, and the failure is already stored in the cursor.
    std::optional<res::SoftKey> SoftKey() {
        res::SoftKey key;
        const Location at = (cur_.AtEnd(), cur_.Here());
        auto kind = cur_.Word("'command' or 'popup'");
        if (!kind) return std::nullopt;
        if (*kind == "command") {
            key.kind = res::SoftKey::Kind::Command;
            // Command ids, unlike resource ids, may be 0.
            auto command = cur_.Number(0, kMaxId, "a command id");
            auto label = cur_.String("the soft key's label");
            if (!command || !label) return std::nullopt;
            key.command = std::uint16_t(*command);
            key.label = *label;
            return key;
        }
        if (*kind != "popup") {
            cur_.Fail(at, "a soft key is 'command ID \"Label\"' or 'popup \"Label\" { … }', not '" +
                              *kind + "'");
            return std::nullopt;
        }
        key.kind = res::SoftKey::Kind::Popup;
        auto label = cur_.String("the popup's label");
        if (!label) return std::nullopt;
        key.label = *label;
        const Location open = Open("the popup's items");
        while (BlockGoesOn(open, "popup")) {
            const Location itemAt = (cur_.AtEnd(), cur_.Here());
            auto word = cur_.Word("'item' or 'separator'");
            if (!word) break;
            res::MenuBarItem item;
            // A separator is the bare word; nothing follows it.
            if (*word == "separator") {
                item.separator = true;
            } else if (*word == "item") {
                auto command = cur_.Number(0, kMaxId, "a command id");
                auto text = cur_.String("the item's label");
                if (!command || !text) break;
                item.command = std::uint16_t(*command);
                item.label = *text;
            } else {
                cur_.Fail(itemAt,
                          "expected 'item' or 'separator' in a popup, found '" + *word + "'");
                break;
            }
            key.items.push_back(std::move(item));
        }
        // A break above leaves its failure stored; this test turns it into no result before the
        // empty-popup check.
        if (cur_.Failed()) return std::nullopt;
        if (key.items.empty()) {
            cur_.Fail(open, "a popup needs at least one item");
            return std::nullopt;
        }
        return key;
    }

    void MenuBar(const Location& at) {
        auto id = Id("a menu bar id");
        const Location open = Open("the menu bar");
        res::MenuBarResource bar;
        bool left = false, right = false;
        while (BlockGoesOn(open, "menu bar")) {
            const Location sideAt = (cur_.AtEnd(), cur_.Here());
            auto side = cur_.Word("'left' or 'right'");
            if (!side) return;
            if (*side != "left" && *side != "right") {
                cur_.Fail(sideAt, "expected 'left' or 'right' soft key, found '" + *side + "'");
                return;
            }
            // seen refers to left or right, so one test refuses a second soft key on the same
            // side, while the two sides may come in either order.
            bool& seen = *side == "left" ? left : right;
            if (seen) {
                cur_.Fail(sideAt, "the " + *side + " soft key is already defined");
                return;
            }
            seen = true;
            auto key = SoftKey();
            if (!key) return;
            (*side == "left" ? bar.left : bar.right) = std::move(*key);
        }
        // Getting past this test means every read succeeded, including Id, so *id below holds a
        // value.
        if (cur_.Failed()) return;
        if (!left && !right) {
            cur_.Fail(at, "a menu bar needs a left or a right soft key");
            return;
        }
        Add(res::kTypeMenuBar, *id, res::EncodeMenuBar(bar), at);
    }

    void Bitmap(const Location& at) {
        auto id = Id("a bitmap id");
        auto size = cur_.Size(kMaxBitmapSide, "the bitmap's size");
        const Location open = Open("the bitmap");
        // size and id both hold values here, since a failed read of either is stored and causes
        // the return above.
        if (cur_.Failed()) return;
        const auto [width, height] = *size;

        const Location paletteAt = (cur_.AtEnd(), cur_.Here());
        // The palette must come first inside the bitmap's braces. If Word fails, the later reads
        // do nothing and the Failed test after the palette returns.
        auto word = cur_.Word("'palette'");
        if (word && *word != "palette") {
            cur_.Fail(paletteAt, "a bitmap starts with its palette, not '" + *word + "'");
            return;
        }
        const Location paletteOpen = Open("the palette");
        res::BitmapResource bitmap;
        bitmap.width = width;
        bitmap.height = height;
        std::string symbols;
        // Each entry is a character and a colour, and a pixel's index is the entry's position.
        // With '.' as black and 'X' as red, the row ".X." gives indices 0, 1, 0.
        while (BlockGoesOn(paletteOpen, "palette")) {
            const Location symbolAt = (cur_.AtEnd(), cur_.Here());
            auto symbol = cur_.Symbol("a palette character");
            auto colour = cur_.Colour("its colour");
            if (!symbol || !colour) return;
            if (symbols.find(*symbol) != std::string::npos) {
                cur_.Fail(symbolAt, "'" + std::string(1, *symbol) + "' is already in the palette");
                return;
            }
            // The duplicate test runs first, so a repeated character is reported as a repeat even
            // in a full palette.
            if (symbols.size() == res::kMaxPaletteColours) {
                cur_.Fail(symbolAt, "a palette has at most 16 colours");
                return;
            }
            symbols.push_back(*symbol);
            bitmap.palette.push_back(*colour);
        }
        if (cur_.Failed()) return;
        if (symbols.empty()) {
            cur_.Fail(paletteOpen, "the palette needs at least one colour");
            return;
        }

        int rows = 0;
        // Rows follow the palette's '}' inside the bitmap's own block, so the brace here is the
        // bitmap's.
        while (BlockGoesOn(open, "bitmap")) {
            const Location rowAt = (cur_.AtEnd(), cur_.Here());
            auto row = cur_.String("a row of pixels");
            if (!row) return;
            // Counting before the width check reports an extra row at once.
            if (++rows > height) {
                cur_.Fail(rowAt,
                          "too many rows: the bitmap is " + std::to_string(height) + " high");
                return;
            }
            // size() counts UTF-16 units, one per pixel.
            if (row->size() != std::size_t(width)) {
                cur_.Fail(rowAt, "row " + std::to_string(rows) + " has " +
                                     std::to_string(row->size()) + " pixels; the bitmap is " +
                                     std::to_string(width) + " wide");
                return;
            }
            for (std::size_t x = 0; x < row->size(); ++x) {
                const char16_t c = (*row)[x];
                // Palette symbols are ASCII, so any unit at 0x80 or above cannot match and is
                // refused without a lookup.
                const std::size_t index = c < 0x80 ? symbols.find(char(c)) : std::string::npos;
                if (index == std::string::npos) {
                    Location pixelAt = rowAt;
                    // The +1 steps over the opening quote, so for a plain row the column lands on
                    // the offending character.
                    pixelAt.column += int(x) + 1;
                    cur_.Fail(pixelAt,
                              c < 0x80 ? "'" + std::string(1, char(c)) + "' is not in the palette"
                                       : "a character that is not in the palette");
                    return;
                }
                bitmap.indices.push_back(std::uint8_t(index));
            }
        }
        if (cur_.Failed()) return;
        // Fewer rows than the height are caught here, once the closing '}' has been read.
        if (rows != height) {
            cur_.Fail(open, "the bitmap has " + std::to_string(rows) + " rows; its size says " +
                                std::to_string(height));
            return;
        }
        Add(res::kTypeBitmap, *id, res::EncodeBitmap(bitmap), at);
    }

    std::optional<std::int16_t> Coordinate(std::string_view what) {
        auto n = cur_.Number(-32768, 32767, what);
        return n ? std::optional(std::int16_t(*n)) : std::nullopt;
    }

    // A control reads its class, id, text, x, y, width and height in that order, and checks Failed
    // once after all seven reads.
    std::optional<res::DialogControl> Control(int line) {
        res::DialogControl c;
        auto className = cur_.String("the control's class");
        auto id = cur_.Number(0, kMaxId, "the control's id");
        auto text = cur_.String("the control's text");
        auto x = Coordinate("x");
        auto y = Coordinate("y");
        auto cx = Coordinate("width");
        auto cy = Coordinate("height");
        if (cur_.Failed()) return std::nullopt;
        c = {*className, std::uint16_t(*id), *text, 0, *x, *y, *cx, *cy};
        cur_.AtEnd();
        // A style is taken only when the next token is on the line where 'control' began and is
        // not the closing '}'; a token on a later line starts the next field. Example: control
        // "BUTTON" 1 "OK" 10 10 50 14 style 0x50010000.
        if (cur_.Here().line == line && cur_.Peek() != '}') {
            // An optional style, on the control's own line: "style 0x50010000".
            const Location at = cur_.Here();
            auto word = cur_.Word("'style'");
            if (!word || *word != "style") {
                cur_.Fail(at, "expected 'style' or the end of the line after a control");
                return std::nullopt;
            }
            // 0xFFFFFFFF lies under the cursor's 2^40 cap, so every 32-bit style is accepted.
            auto style = cur_.Number(0, 0xFFFFFFFF, "the control's style");
            if (!style) return std::nullopt;
            c.style = std::uint32_t(*style);
        }
        return c;
    }

    void Dialog(const Location& at) {
        auto id = Id("a dialog id");
        const Location open = Open("the dialog");
        res::DialogTemplate dialog;
        // seen holds each field name given so far. 'control' is left out, so a dialog may list any
        // number of controls.
        std::set<std::string> seen;
        while (BlockGoesOn(open, "dialog")) {
            const Location fieldAt = (cur_.AtEnd(), cur_.Here());
            auto field =
                cur_.Word("a dialog field (style, position, size, caption, font, control)");
            if (!field) return;
            if (*field != "control" && !seen.insert(*field).second) {
                cur_.Fail(fieldAt, "the dialog's " + *field + " is already given");
                return;
            }
            if (*field == "style") {
                auto style = cur_.Number(0, 0xFFFFFFFF, "the dialog's style");
                if (style) dialog.style = std::uint32_t(*style);
            } else if (*field == "position") {
                auto x = Coordinate("x");
                auto y = Coordinate("y");
                if (x && y) dialog.x = *x, dialog.y = *y;
            } else if (*field == "size") {
                // Width and height must be at least 1, while position coordinates may be negative.
                auto cx = cur_.Number(1, 32767, "the dialog's width");
                auto cy = cur_.Number(1, 32767, "the dialog's height");
                if (cx && cy) dialog.cx = std::int16_t(*cx), dialog.cy = std::int16_t(*cy);
            } else if (*field == "caption") {
                if (auto caption = cur_.String("the caption")) dialog.caption = *caption;
            } else if (*field == "font") {
                auto name = cur_.String("the font's name");
                auto points = cur_.Number(1, 255, "the font's size in points");
                if (name && points)
                    dialog.fontName = *name, dialog.fontSize = std::uint16_t(*points);
            } else if (*field == "control") {
                if (auto control = Control(fieldAt.line))
                    dialog.controls.push_back(std::move(*control));
            } else {
                cur_.Fail(fieldAt, "unknown dialog field '" + *field +
                                       "'; expected style, position, size, caption, font or "
                                       "control");
            }
        }
        if (cur_.Failed()) return;
        // Size is the one field every dialog must give; any other field left out keeps whatever
        // value DialogTemplate starts with.
        if (!seen.contains("size")) {
            cur_.Fail(at, "a dialog needs a size (size WIDTH HEIGHT)");
            return;
        }
        Add(res::kTypeDialog, *id, res::EncodeDialog(dialog), at);
    }

    std::string file_;
    Cursor cur_;
    std::vector<CompiledResource>& out_;
    std::vector<std::string>& headers_;
    std::map<std::string, std::int64_t> names_;
};

}  // namespace

std::optional<Diagnostic> ParseSource(const std::string& file, std::string_view text,
                                      std::vector<CompiledResource>& out,
                                      std::vector<std::string>& headers) {
    std::vector<CompiledResource> parsed;
    std::vector<std::string> read;
    Parser parser(file, text, parsed, read);
    if (auto error = parser.Run()) return error;
    out.insert(out.end(), parsed.begin(), parsed.end());
    headers.insert(headers.end(), read.begin(), read.end());
    return std::nullopt;
}

// Any type code without a case here yields the word resource.
std::string_view TypeName(std::uint16_t type) {
    switch (type) {
        case res::kTypeString:
            return "string";
        case res::kTypeBitmap:
            return "bitmap";
        case res::kTypeMenuBar:
            return "menu bar";
        case res::kTypeDialog:
            return "dialog";
        default:
            return "resource";
    }
}

}  // namespace rescomp

/*
 * Serialises a dialog template and then each of its controls, field by field in one fixed order.
 * The decoder must read exactly that order back. Decoding succeeds only when every field was
 * present and no bytes are left over.
 */
#include "byte_io.h"
#include "payloads.h"

namespace platform::resources {

std::vector<std::uint8_t> EncodeDialog(const DialogTemplate& dialog) {
    ByteWriter out;
    out.U32(dialog.style);
    out.I16(dialog.x);
    out.I16(dialog.y);
    out.I16(dialog.cx);
    out.I16(dialog.cy);
    out.Text(dialog.caption);
    out.Text(dialog.fontName);
    out.U16(dialog.fontSize);
    out.U16(std::uint16_t(dialog.controls.size()));
    for (const DialogControl& c : dialog.controls) {
        out.Text(c.className);
        out.U16(c.id);
        out.Text(c.text);
        out.U32(c.style);
        out.I16(c.x);
        out.I16(c.y);
        out.I16(c.cx);
        out.I16(c.cy);
    }
    return out.Take();
}

std::optional<DialogTemplate> DecodeDialog(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    DialogTemplate dialog;
    dialog.style = in.U32();
    dialog.x = in.I16();
    dialog.y = in.I16();
    dialog.cx = in.I16();
    dialog.cy = in.I16();
    dialog.caption = in.Text();
    dialog.fontName = in.Text();
    dialog.fontSize = in.U16();
    const std::size_t count = in.U16();
    // Testing in.Ok() stops the loop after the first short read, so a bogus count of up to 65535
    // adds no more empty controls.
    for (std::size_t i = 0; i < count && in.Ok(); ++i) {
        DialogControl c;
        c.className = in.Text();
        c.id = in.U16();
        c.text = in.Text();
        c.style = in.U32();
        c.x = in.I16();
        c.y = in.I16();
        c.cx = in.I16();
        c.cy = in.I16();
        dialog.controls.push_back(std::move(c));
    }
    // Done rejects both a payload that ran short and one with bytes left after the last control.
    if (!in.Done()) return std::nullopt;
    return dialog;
}

}  // namespace platform::resources

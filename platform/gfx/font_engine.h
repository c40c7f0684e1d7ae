// Rasterising text with FreeType from the device's font files.
//
// Glyphs are rendered once per font instance and kept: a screen of text costs
// a cache lookup and a blend per character. Rendering is fixed so that the same
// text always gives the same pixels: FreeType's light auto-hinting (outlines
// snapped vertically only), 8-bit grey-scale coverage, advances rounded to
// whole pixels and no kerning, as the platform lays text out.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;  // FreeType's face, kept out of this header

namespace platform::gdi {

// What selects a font instance: weight and pixel sizes.
struct FontKey {
    bool bold = false;
    int emPixels = 12;    // the character height (em square) in pixels
    int widthPixels = 0;  // horizontal em size in pixels; 0: the same as emPixels
    bool operator==(const FontKey&) const = default;
};

struct Glyph {
    int left = 0;  // from the pen position to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top row
    int width = 0;
    int height = 0;
    int advance = 0;                     // whole pixels
    std::vector<std::uint8_t> coverage;  // width × height, row by row
};

struct FontMetrics {
    int ascent = 0;   // baseline to the top of the cell
    int descent = 0;  // baseline to the bottom of the cell
    int height = 0;   // ascent + descent
    int internalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};

class FontInstance {
public:
    // Use Get(), which shares instances; this is public only for make_shared.
    explicit FontInstance(const FontKey& key);
    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    // The shared instance for `key`, made on first use; nullptr when the font
    // files cannot be read.
    static std::shared_ptr<FontInstance> Get(const FontKey& key);
    // The em size that gives a cell (ascent + descent) of `cellPixels`.
    static int EmForCellHeight(bool bold, int cellPixels);
    // The natural average character width at `emPixels`.
    static int NaturalAverageWidth(bool bold, int emPixels);

    const FontMetrics& Metrics() const { return metrics_; }
    const FontKey& Key() const { return key_; }
    // The glyph for a code point, from the fallback font when the main one
    // lacks it; the reference stays valid as long as the instance.
    const Glyph& GlyphFor(char32_t code);
    // Whether the main font or the fallback has a glyph of its own for `code`
    // (GlyphFor draws the missing-glyph box otherwise).
    bool Covers(char32_t code);
    // The advance of a run of text in pixels.
    int Measure(std::u32string_view text);

    struct Faces;

private:
    bool Load();
    Glyph Render(char32_t code);
    // The glyph index of `code` and the face that has it (the main face and 0
    // when neither has one). Called with mutex_ held.
    unsigned FaceFor(char32_t code, FT_FaceRec_** face);

    FontKey key_;
    FontMetrics metrics_;
    std::unique_ptr<Faces> faces_;
    std::mutex mutex_;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

// UTF-16 to code points; a lone surrogate becomes U+FFFD.
std::u32string ToCodePoints(std::u16string_view text);

}  // namespace platform::gdi

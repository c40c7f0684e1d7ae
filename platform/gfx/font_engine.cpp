#include "font_engine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "freetype_library.h"

namespace platform::gdi {
namespace {

constexpr const char* kRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// The Chinese user interface needs characters DejaVu does not have.
constexpr const char* kFallbackFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_LIGHT | FT_LOAD_FORCE_AUTOHINT;

// One FreeType library for the process. Opening and closing faces must not run
// concurrently on it; rendering on different faces may.
std::mutex g_libraryMutex;
FT_Library Library() {
    static FT_Library library = [] {
        const FreeTypeCalls* ft = FreeType();
        FT_Library l = nullptr;
        if (!ft || ft->initFreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return library;
}

// FreeType's calls once a face is open (which needed the library loaded).
const FreeTypeCalls& Ft() {
    return *FreeType();
}

FT_Face OpenFace(const char* file, int emPixels, int widthPixels) {
    std::lock_guard lock(g_libraryMutex);
    FT_Library library = Library();
    FT_Face face = nullptr;
    if (!library || Ft().newFace(library, file, 0, &face) != 0) return nullptr;
    if (Ft().setPixelSizes(face, FT_UInt(widthPixels), FT_UInt(emPixels)) != 0) {
        Ft().doneFace(face);
        return nullptr;
    }
    return face;
}

void CloseFace(FT_Face face) {
    if (!face) return;
    std::lock_guard lock(g_libraryMutex);
    Ft().doneFace(face);
}

struct KeyLess {
    bool operator()(const FontKey& a, const FontKey& b) const {
        return std::tie(a.bold, a.emPixels, a.widthPixels) <
               std::tie(b.bold, b.emPixels, b.widthPixels);
    }
};

}  // namespace

struct FontInstance::Faces {
    FT_Face main = nullptr;
    FT_Face fallback = nullptr;  // opened when first needed
    bool fallbackTried = false;
    ~Faces() {
        CloseFace(main);
        CloseFace(fallback);
    }
};

FontInstance::FontInstance(const FontKey& key) : key_(key), faces_(std::make_unique<Faces>()) {}
FontInstance::~FontInstance() = default;

std::shared_ptr<FontInstance> FontInstance::Get(const FontKey& requested) {
    FontKey key = requested;
    key.emPixels = std::clamp(key.emPixels, 1, 512);
    key.widthPixels = key.widthPixels == key.emPixels ? 0 : std::clamp(key.widthPixels, 0, 2048);
    static std::mutex mutex;
    static std::map<FontKey, std::shared_ptr<FontInstance>, KeyLess> instances;
    std::lock_guard lock(mutex);
    auto& slot = instances[key];
    if (!slot) {
        auto made = std::make_shared<FontInstance>(key);
        if (!made->Load()) {
            instances.erase(key);
            return nullptr;
        }
        slot = std::move(made);
    }
    return slot;
}

bool FontInstance::Load() {
    faces_->main = OpenFace(key_.bold ? kBoldFile : kRegularFile, key_.emPixels, key_.widthPixels);
    if (!faces_->main) return false;
    const FT_Size_Metrics& m = faces_->main->size->metrics;
    // Scalable fonts report these already rounded to whole pixels.
    metrics_.ascent = int(m.ascender >> 6);
    metrics_.descent = int((-m.descender) >> 6);
    metrics_.height = metrics_.ascent + metrics_.descent;
    metrics_.internalLeading = std::max(0, metrics_.height - key_.emPixels);
    metrics_.maxCharWidth = int((m.max_advance + 32) >> 6);
    metrics_.aveCharWidth = GlyphFor(U'x').advance;
    return true;
}

int FontInstance::EmForCellHeight(bool bold, int cellPixels) {
    // The cell is the em square plus the font's leading; find the largest em
    // whose rounded cell still fits, as the platform's font mapper does.
    int em = std::max(1, int(std::lround(cellPixels * 2048.0 / 2384.0)));
    for (int tries = 0; tries < 4 && em > 1; ++tries) {
        auto f = Get(FontKey{bold, em, 0});
        if (!f || f->Metrics().height <= cellPixels) break;
        --em;
    }
    return em;
}

int FontInstance::NaturalAverageWidth(bool bold, int emPixels) {
    auto f = Get(FontKey{bold, emPixels, 0});
    return f ? f->Metrics().aveCharWidth : 0;
}

const Glyph& FontInstance::GlyphFor(char32_t code) {
    std::lock_guard lock(mutex_);
    auto it = glyphs_.find(code);
    if (it != glyphs_.end()) return it->second;
    return glyphs_.emplace(code, Render(code)).first->second;
}

bool FontInstance::Covers(char32_t code) {
    std::lock_guard lock(mutex_);
    FT_Face face = nullptr;
    return FaceFor(code, &face) != 0;
}

FT_UInt FontInstance::FaceFor(char32_t code, FT_FaceRec_** found) {
    *found = faces_->main;
    FT_UInt index = Ft().getCharIndex(faces_->main, FT_ULong(code));
    if (index != 0) return index;
    if (!faces_->fallbackTried) {
        faces_->fallbackTried = true;
        faces_->fallback = OpenFace(kFallbackFile, key_.emPixels, key_.widthPixels);
    }
    if (!faces_->fallback) return 0;
    FT_UInt other = Ft().getCharIndex(faces_->fallback, FT_ULong(code));
    if (other != 0) *found = faces_->fallback;
    return other;
}

Glyph FontInstance::Render(char32_t code) {
    // Control characters (tabs, stray line ends) take no room and show nothing.
    if (code < 0x20 || code == 0x7F) return Glyph{};
    FT_Face face = nullptr;
    FT_UInt index = FaceFor(code, &face);
    Glyph glyph;
    if (Ft().loadGlyph(face, index, kLoadFlags) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    glyph.advance = int((slot->advance.x + 32) >> 6);
    if (Ft().renderGlyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = int(bitmap.width);
    glyph.height = int(bitmap.rows);
    glyph.coverage.resize(std::size_t(glyph.width) * std::size_t(glyph.height));
    for (int y = 0; y < glyph.height; ++y) {
        const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
        std::copy(row, row + glyph.width, glyph.coverage.begin() + std::ptrdiff_t(y) * glyph.width);
    }
    return glyph;
}

int FontInstance::Measure(std::u32string_view text) {
    int width = 0;
    for (char32_t c : text) width += GlyphFor(c).advance;
    return width;
}

std::u32string ToCodePoints(std::u16string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            out.push_back(0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace platform::gdi

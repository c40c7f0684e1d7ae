// FreeType, loaded when the first font is opened instead of when the program
// starts.
//
// Every device program links the platform, but many never draw a letter: the
// launcher the notifications start posts one command and ends. Linked
// directly, FreeType and what it needs (libpng, zlib, brotli) would be mapped,
// relocated and initialised at every such start; loaded here, only a process
// that draws text pays for them, once.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform::gdi {

// The FreeType calls the font engine makes.
struct FreeTypeCalls {
    decltype(&FT_Init_FreeType) initFreeType;
    decltype(&FT_New_Face) newFace;
    decltype(&FT_Set_Pixel_Sizes) setPixelSizes;
    decltype(&FT_Done_Face) doneFace;
    decltype(&FT_Get_Char_Index) getCharIndex;
    decltype(&FT_Load_Glyph) loadGlyph;
    decltype(&FT_Render_Glyph) renderGlyph;
};

// FreeType's calls, loading the library on the first call; nullptr when it
// cannot be loaded (then no font can be opened, as when the font files are
// missing).
const FreeTypeCalls* FreeType();

}  // namespace platform::gdi

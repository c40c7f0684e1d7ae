#include "freetype_library.h"

#include <dlfcn.h>

namespace platform::gdi {
namespace {

template <typename Call>
bool Find(void* library, const char* name, Call& call) {
    call = reinterpret_cast<Call>(::dlsym(library, name));
    return call != nullptr;
}

// Never unloaded: glyphs and faces may live until the process ends.
const FreeTypeCalls* Load() {
    void* library = ::dlopen(HW_FREETYPE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static FreeTypeCalls calls;
    if (!Find(library, "FT_Init_FreeType", calls.initFreeType) ||
        !Find(library, "FT_New_Face", calls.newFace) ||
        !Find(library, "FT_Set_Pixel_Sizes", calls.setPixelSizes) ||
        !Find(library, "FT_Done_Face", calls.doneFace) ||
        !Find(library, "FT_Get_Char_Index", calls.getCharIndex) ||
        !Find(library, "FT_Load_Glyph", calls.loadGlyph) ||
        !Find(library, "FT_Render_Glyph", calls.renderGlyph))
        return nullptr;
    return &calls;
}

}  // namespace

const FreeTypeCalls* FreeType() {
    static const FreeTypeCalls* calls = Load();
    return calls;
}

}  // namespace platform::gdi

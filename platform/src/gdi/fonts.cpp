// Fonts: from a LOGFONTW to a font instance, and what a DC's font measures.
#include "device_context.h"
#include "wstring.h"

using namespace platform::gdi;

namespace {

// What a font with no height asks for: the size of the phone's body text.
constexpr int kDefaultEm = 12;

}  // namespace

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
    if (!lf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Every face is drawn with DejaVu Sans (the device's only family); the
    // weight picks its bold cut.
    bool bold = lf->lfWeight >= FW_SEMIBOLD;
    int em = kDefaultEm;
    if (lf->lfHeight < 0) em = int(-lf->lfHeight);
    if (lf->lfHeight > 0) em = FontInstance::EmForCellHeight(bold, int(lf->lfHeight));
    int width = 0;
    if (lf->lfWidth > 0) {
        // An average width scales the font horizontally.
        int natural = FontInstance::NaturalAverageWidth(bold, em);
        if (natural > 0)
            width =
                std::max(1, int((std::int64_t(em) * lf->lfWidth * 2 + natural) / (2 * natural)));
    }
    auto instance = FontInstance::Get(FontKey{bold, em, width});
    if (!instance) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    FontKey key = instance->Key();
    return static_cast<HFONT>(AddObject(FontObject{*lf, std::move(instance), key}));
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
    auto dc = FindDc(hdc);
    if (!dc || !tm) return FALSE;
    auto font = SelectedFont(*dc);
    if (!font) return FALSE;
    const FontMetrics& m = font->Metrics();
    *tm = TEXTMETRICW{};
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internalLeading;
    tm->tmAveCharWidth = m.aveCharWidth;
    tm->tmMaxCharWidth = m.maxCharWidth;
    tm->tmWeight = font->Key().bold ? FW_BOLD : FW_NORMAL;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = u'?';
    tm->tmBreakChar = u' ';
    tm->tmPitchAndFamily = 0x26;  // variable pitch, TrueType, swiss
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
    auto dc = FindDc(hdc);
    if (!dc || !size || (count > 0 && !text) || count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto font = SelectedFont(*dc);
    if (!font) return FALSE;
    size->cx = font->Measure(ToCodePoints(std::u16string_view(text, std::size_t(count))));
    size->cy = font->Metrics().height;
    return TRUE;
}

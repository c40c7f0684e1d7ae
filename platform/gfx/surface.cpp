/*
 * Negative sizes clamp to zero; pixels_ points at owned zeroed storage, which is declared first so
 * it already exists, or at the caller's pixels.
 */
#include "surface.h"

namespace platform::gdi {

Surface::Surface(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      storage_(std::size_t(width_) * std::size_t(height_), 0),
      pixels_(storage_.data()) {}

Surface::Surface(int width, int height, Pixel* pixels)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(pixels) {}

}  // namespace platform::gdi

// LoadBitmapW: a bitmap from a module's compiled resources.
#include "device_context.h"
#include "resources/resource_access.h"

using namespace platform::gdi;

// Only integer resource IDs are looked up: a null name or a string name fails with
// ERROR_RESOURCE_NAME_NOT_FOUND before any resource is read.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
    if (!name || !IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The ID is the low 16 bits of the pointer value that MAKEINTRESOURCE carries.
    auto image = platform::resources::LoadBitmapImage(instance,
                                                      WORD(reinterpret_cast<std::uintptr_t>(name)));
    // An image with no pixels fails in the same way as a missing resource.
    if (!image || image->width <= 0 || image->height <= 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto surface = std::make_shared<Surface>(image->width, image->height);
    // The image's pixels are row-major, so (x, y) is at y × width + x; each is masked with
    // kPixelMask as it is copied, and the result is always registered as 32 bits per pixel.
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            surface->Row(y)[x] =
                image->pixels[std::size_t(y) * std::size_t(image->width) + std::size_t(x)] &
                kPixelMask;
    return AddBitmapObject(std::move(surface), 32);
}

#include "png_io.h"

#include <png.h>

#include <vector>

namespace platform::gdi {

bool WritePng(const Surface& surface, const std::filesystem::path& file, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(surface.Width());
    image.height = png_uint_32(surface.Height());
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(std::size_t(surface.Width()) * std::size_t(surface.Height()) * 3);
    std::size_t i = 0;
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            Pixel p = surface.At(x, y);
            rgb[i++] = std::uint8_t(p >> 16);
            rgb[i++] = std::uint8_t(p >> 8);
            rgb[i++] = std::uint8_t(p);
        }
    }
    if (!png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr)) {
        error = "cannot write " + file.string() + ": " + image.message;
        return false;
    }
    return true;
}

std::unique_ptr<Surface> ReadPng(const std::filesystem::path& file, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        error = "cannot read " + file.string() + ": " + image.message;
        return nullptr;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        error = "cannot decode " + file.string() + ": " + image.message;
        png_image_free(&image);
        return nullptr;
    }
    auto surface = std::make_unique<Surface>(int(image.width), int(image.height));
    std::size_t i = 0;
    for (int y = 0; y < surface->Height(); ++y) {
        for (int x = 0; x < surface->Width(); ++x) {
            surface->Row(y)[x] = (Pixel(rgb[i]) << 16) | (Pixel(rgb[i + 1]) << 8) | rgb[i + 2];
            i += 3;
        }
    }
    return surface;
}

}  // namespace platform::gdi

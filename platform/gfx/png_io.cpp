#include "png_io.h"

#include <png.h>

#include <csetjmp>
#include <fstream>
#include <vector>

namespace platform::gdi {
namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

}  // namespace

bool EncodePng(const Surface& surface, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory for a PNG encoder";
        return false;
    }
    std::vector<std::uint8_t> row(std::size_t(surface.Width()) * 3);
    // libpng reports its errors by longjmp; nothing here owns anything that a
    // jump past it would leak except what png_destroy_write_struct frees.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "cannot encode a PNG picture";
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, png_uint_32(surface.Width()), png_uint_32(surface.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Screens are mostly flat colour and text: the fastest deflate level with the
    // "sub" filter gives nearly the size of the best settings at a fraction of
    // the time, which is what a live screen needs.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (int y = 0; y < surface.Height(); ++y) {
        const Pixel* pixels = surface.Row(y);
        std::uint8_t* p = row.data();
        for (int x = 0; x < surface.Width(); ++x) {
            *p++ = std::uint8_t(pixels[x] >> 16);
            *p++ = std::uint8_t(pixels[x] >> 8);
            *p++ = std::uint8_t(pixels[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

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

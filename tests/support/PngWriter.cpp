#include "support/PngWriter.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace pngwriter {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

uint8_t channel(uint32_t pixel, int shift) { return static_cast<uint8_t>(pixel >> shift); }

}  // namespace

std::vector<uint8_t> encodePng(const std::vector<uint32_t>& pixels, int width, int height,
                               PngKind kind) {
    std::vector<uint8_t> out;
    std::vector<uint32_t> palette;
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png write failed");
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    int colourType = kind == PngKind::Rgba   ? PNG_COLOR_TYPE_RGB_ALPHA
                     : kind == PngKind::Rgb  ? PNG_COLOR_TYPE_RGB
                     : kind == PngKind::Grey ? PNG_COLOR_TYPE_GRAY
                                             : PNG_COLOR_TYPE_PALETTE;
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (kind == PngKind::Palette) {
        for (uint32_t p : pixels)
            if (std::find(palette.begin(), palette.end(), p) == palette.end()) palette.push_back(p);
        if (palette.size() > 256) throw std::runtime_error("too many colours");
        for (uint32_t p : palette) {
            colours.push_back(png_color{channel(p, 16), channel(p, 8), channel(p, 0)});
            alphas.push_back(channel(p, 24));
        }
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        size_t n = 0;
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            switch (kind) {
                case PngKind::Rgba:
                    row[n++] = channel(p, 16), row[n++] = channel(p, 8), row[n++] = channel(p, 0);
                    row[n++] = channel(p, 24);
                    break;
                case PngKind::Rgb:
                    row[n++] = channel(p, 16), row[n++] = channel(p, 8), row[n++] = channel(p, 0);
                    break;
                case PngKind::Grey:
                    row[n++] = channel(p, 16);
                    break;
                case PngKind::Palette:
                    row[n++] = static_cast<uint8_t>(std::find(palette.begin(), palette.end(), p) -
                                                    palette.begin());
                    break;
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint32_t> readPngFile(const std::string& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error("cannot read " + path);
    image.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot decode " + path);
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

}  // namespace pngwriter

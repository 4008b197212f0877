#include "kit/internal/ImagePng.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct ByteReader {
    const uint8_t* bytes;
    size_t size;
    size_t position;
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<ByteReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->position) png_error(png, "truncated data");
    std::memcpy(out, reader->bytes + reader->position, count);
    reader->position += count;
}

struct ErrorText {
    char text[200] = "";
};

void onError(png_structp png, png_const_charp message) {
    auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
    std::snprintf(error->text, sizeof error->text, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

}  // namespace

bool decodePng(const uint8_t* bytes, size_t size, DecodedImage& image, std::string& error) {
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) {
        error = "not a PNG";
        return false;
    }
    ErrorText errorText;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errorText, onError, onWarning);
    if (png == nullptr) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    ByteReader reader{bytes, size, 0};
    // Kept outside the jump's reach: the rows must survive a longjmp to be freed.
    std::vector<png_bytep> rows;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        error = errorText.text[0] ? errorText.text : "damaged PNG";
        png_destroy_read_struct(&png, &info, nullptr);
        image.pixels.reset();
        return false;
    }
    png_set_read_fn(png, &reader, readBytes);
    png_set_user_limits(png, maxImageSide, maxImageSide);
    png_read_info(png, info);

    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    int colourType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Rows land straight in the pixel words: their bytes in memory order make 0xAARRGGBB.
    if constexpr (std::endian::native == std::endian::little) {
        png_set_bgr(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    } else {
        png_set_swap_alpha(png);
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "bad format");

    // The one buffer, left uninitialised: a file that declares a large picture and then
    // fails costs no more than the rows it really held.
    image.pixels = std::make_unique_for_overwrite<uint32_t[]>(static_cast<size_t>(width) * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(image.pixels.get() + static_cast<size_t>(y) * width);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    return true;
}

namespace {

bool writePngStream(FILE* file, const uint32_t* pixels, int width, int height) {
    ErrorText errorText;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &errorText, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            row[x * 4 + 0] = static_cast<uint8_t>(p >> 16);
            row[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
            row[x * 4 + 2] = static_cast<uint8_t>(p);
            row[x * 4 + 3] = static_cast<uint8_t>(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePngFile(const char* path, const uint32_t* pixels, int width, int height) {
    if (path == nullptr || pixels == nullptr || width <= 0 || height <= 0) return false;
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    bool written = writePngStream(file, pixels, width, height);
    return (std::fclose(file) == 0) && written;
}

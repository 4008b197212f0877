#pragma once
// Writes PNG fixtures for tests.

#include <cstdint>
#include <string>
#include <vector>

#include "support/FileBytes.h"

namespace pngwriter {

enum class PngKind {
    Rgba,     // 8-bit RGBA
    Rgb,      // 8-bit RGB (alpha dropped)
    Grey,     // 8-bit grey (from the red channel)
    Palette,  // 8-bit palette with a tRNS chunk (at most 256 colours)
};

// Encodes 0xAARRGGBB pixels, row by row.
std::vector<uint8_t> encodePng(const std::vector<uint32_t>& pixels, int width, int height,
                               PngKind kind = PngKind::Rgba);
// Reads a PNG file into 0xAARRGGBB pixels; throws when it cannot.
std::vector<uint32_t> readPngFile(const std::string& path, int& width, int& height);

}  // namespace pngwriter

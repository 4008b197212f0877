#pragma once
// PNG decoding and encoding with libpng. The kit's and its tests' only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::unique_ptr<uint32_t[]> pixels;  // 0xAARRGGBB, row by row
};

// Largest width or height accepted: the game's sheets need far less, and a damaged or hostile
// header must not make the loader take more memory than a sane picture needs.
constexpr int maxImageSide = 4096;

// Decodes any PNG into 32-bit pixels; false (with a reason) for damaged or oversized data.
bool decodePng(const uint8_t* bytes, size_t size, DecodedImage& image, std::string& error);
// Writes 0xAARRGGBB pixels as an RGBA PNG file; false when the file cannot be written.
bool writePngFile(const char* path, const uint32_t* pixels, int width, int height);

#pragma once
// PNG decoding and encoding with libpng. Internal to the kit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, row by row
};

// Largest width or height accepted.
constexpr int maxImageSide = 16384;

// Decodes any PNG into 32-bit pixels; false (with a reason) for damaged or oversized data.
bool decodePng(const uint8_t* bytes, size_t size, DecodedImage& image, std::string& error);
// Writes 0xAARRGGBB pixels as an RGBA PNG file; false when the file cannot be written.
bool writePngFile(const char* path, const uint32_t* pixels, int width, int height);

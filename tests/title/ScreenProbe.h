#pragma once
// Probes of a drawn frame against the pieces of the generated sheets: whether
// a piece stands where it should, and which digit a digit place shows.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/testing/KitTesting.h"
#include "layout/SheetPictures.h"
#include "support/PngWriter.h"

// An image as 0xAARRGGBB pixels: a sheet, a saved frame or the back buffer.
struct Picture {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

inline Picture readPicture(const std::string& pngPath) {
    Picture picture;
    picture.pixels = pngwriter::readPngFile(pngPath, picture.width, picture.height);
    return picture;
}

inline Picture readScreen() {
    Picture screen;
    readBackBuffer(screen.pixels, screen.width, screen.height);
    return screen;
}

// The pixels where the piece is opaque and the screen at (x, y) shows another
// colour; a channel may be off by `tolerance` (a draw at alpha 250 shows the
// piece all but exactly).
inline int pieceMismatches(const Picture& screen, const Picture& sheet,
                           const layout::SheetRect& piece, int x, int y, int tolerance = 0) {
    int mismatches = 0;
    for (int dy = 0; dy < piece.h; ++dy) {
        for (int dx = 0; dx < piece.w; ++dx) {
            const uint32_t want = sheet.at(piece.x + dx, piece.y + dy);
            if ((want >> 24) != 0xFF) continue;
            const int sx = x + dx;
            const int sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height) {
                ++mismatches;
                continue;
            }
            const uint32_t got = screen.at(sx, sy);
            for (int shift = 0; shift <= 16; shift += 8) {
                if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) >
                    tolerance) {
                    ++mismatches;
                    break;
                }
            }
        }
    }
    return mismatches;
}

inline bool showsPiece(const Picture& screen, const Picture& sheet, const layout::SheetRect& piece,
                       int x, int y, int tolerance = 0) {
    return pieceMismatches(screen, sheet, piece, x, y, tolerance) == 0;
}

// The pixels of the rectangle that differ between two frames.
inline int differingPixels(const Picture& a, const Picture& b, const layout::SheetRect& area) {
    int differing = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            if ((a.at(x, y) & 0xFFFFFF) != (b.at(x, y) & 0xFFFFFF)) ++differing;
    return differing;
}

// The digit that the place at (x, y) shows, or -1 when it shows none; digit d
// is firstDigit moved right by d widths in the sheet.
inline int readDigit(const Picture& screen, const Picture& sheet, layout::SheetRect firstDigit,
                     int x, int y, int tolerance = 0) {
    const int baseX = firstDigit.x;
    for (int d = 0; d < 10; ++d) {
        firstDigit.x = baseX + d * firstDigit.w;
        if (showsPiece(screen, sheet, firstDigit, x, y, tolerance)) return d;
    }
    return -1;
}

// The digits that `places` places from x show, with a '.' for a place that
// shows none: "......123" for 123 in nine places.
inline std::string readNumber(const Picture& screen, const Picture& sheet,
                              const layout::SheetRect& firstDigit, int x, int y, int places,
                              int tolerance = 0) {
    std::string text;
    for (int k = 0; k < places; ++k) {
        const int digit = readDigit(screen, sheet, firstDigit, x + k * firstDigit.w, y, tolerance);
        text += digit < 0 ? '.' : char('0' + digit);
    }
    return text;
}

// How a number shows in its places: right-aligned, leading zeros left out.
inline std::string placesOf(int value, int places) {
    std::string digits = std::to_string(value);
    return std::string(size_t(places) - digits.size(), '.') + digits;
}

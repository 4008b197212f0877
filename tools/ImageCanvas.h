#pragma once

// A small RGBA canvas with straight (not premultiplied) float channels, the shapes the sheets
// are made of, soft masks for lettering and shadows, and PNG files in and out.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tools {

struct Colour {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

Colour colourOf(uint32_t rgb, float alpha = 1.0f);
Colour mix(const Colour& a, const Colour& b, float t);
Colour lighten(const Colour& c, float t);  // towards white
Colour darken(const Colour& c, float t);   // towards black

// A coverage mask (0..1), used for lettering, outlines and shadows.
struct Mask {
    int w = 0;
    int h = 0;
    std::vector<float> v;
    Mask() = default;
    Mask(int width, int height) : w(width), h(height), v(size_t(width) * height, 0.0f) {}
    float at(int x, int y) const {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : v[size_t(y) * w + x];
    }
    float& ref(int x, int y) { return v[size_t(y) * w + x]; }
};

Mask blurred(const Mask& m, int radius);    // two box passes
Mask dilated(const Mask& m, float radius);  // round max filter
Mask shifted(const Mask& m, int dx, int dy);

class ImageCanvas {
public:
    ImageCanvas(int width, int height);

    int width() const { return w_; }
    int height() const { return h_; }
    const Colour& at(int x, int y) const { return px_[size_t(y) * w_ + x]; }
    void set(int x, int y, const Colour& c) { px_[size_t(y) * w_ + x] = c; }

    // Limits blend and paint to a rectangle (reset with clearClip), so a piece never spills
    // into its neighbours.
    void setClip(int x, int y, int w, int h) { clip_ = {x, y, x + w, y + h}; }
    void clearClip() { clip_ = {0, 0, w_, h_}; }

    // Source-over compositing of one pixel, clipped to the canvas and the clip rectangle.
    void blend(int x, int y, const Colour& c);

    // Paints every pixel of the rectangle with fn(x, y) composited over it.
    void paint(int x, int y, int w, int h, const std::function<Colour(int, int)>& fn);

    // Composites colour fn(x, y) with the mask's coverage at (ox, oy).
    void paintMask(const Mask& m, int ox, int oy, const std::function<Colour(int, int)>& fn,
                   float opacity = 1.0f);

    // Copies another canvas in (replacing pixels), e.g. one sheet into the contact sheet.
    void copyFrom(const ImageCanvas& src, int dx, int dy);

    void writePng(const std::string& path) const;

private:
    int w_;
    int h_;
    std::vector<Colour> px_;
    struct {
        int x1, y1, x2, y2;
    } clip_;
};

// Signed distance to a rounded box centred at (cx, cy) with half sizes hw, hh.
float roundedBoxDistance(float px, float py, float cx, float cy, float hw, float hh, float radius);
// Anti-aliased coverage of a signed distance.
float coverage(float distance);

// An 8-bit RGBA image read back from a PNG file (libpng). Throws std::runtime_error on failure.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // 4 bytes a pixel, rows top to bottom
    uint8_t alpha(int x, int y) const { return pixels[(size_t(y) * width + x) * 4 + 3]; }
};
RgbaImage readPng(const std::string& path);

}  // namespace tools

/*
 * Supplies the drawing primitives: colour arithmetic on straight-alpha floats, mask filters that
 * return new masks, and an ImageCanvas. paint and paintMask call a colour function for each pixel
 * and route the result through blend, which enforces the clip rectangle. set and copyFrom write
 * pixels directly and ignore the clip. writePng and readPng move images to and from 8-bit RGBA
 * files through libpng.
 */
#include "tools/ImageCanvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace tools {

// Bits 16-23 give red, 8-15 green and 0-7 blue, each scaled to 0..1.
Colour colourOf(uint32_t rgb, float alpha) {
    return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
            float(rgb & 0xFF) / 255.0f, alpha};
}

// Linear blend of all four channels, alpha included; t 0 gives a and t 1 gives b.
Colour mix(const Colour& a, const Colour& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Colour lighten(const Colour& c, float t) {
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Colour darken(const Colour& c, float t) {
    return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a};
}

Mask blurred(const Mask& m, int radius) {
    if (radius <= 0) return m;
    Mask out = m;
    // Two rounds of a separable box blur, rows then columns, give a triangular falloff along each
    // axis. Reads outside the mask count as 0, so ink near the border fades.
    for (int pass = 0; pass < 2; ++pass) {
        Mask tmp(out.w, out.h);
        float norm = 1.0f / float(2 * radius + 1);
        for (int y = 0; y < out.h; ++y) {
            for (int x = 0; x < out.w; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k) s += out.at(x + k, y);
                tmp.ref(x, y) = s * norm;
            }
        }
        for (int y = 0; y < out.h; ++y) {
            for (int x = 0; x < out.w; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k) s += tmp.at(x, y + k);
                out.ref(x, y) = s * norm;
            }
        }
    }
    return out;
}

Mask dilated(const Mask& m, float radius) {
    Mask out(m.w, m.h);
    int r = int(std::ceil(radius));
    for (int y = 0; y < m.h; ++y) {
        for (int x = 0; x < m.w; ++x) {
            float best = 0;
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    float d = std::sqrt(float(dx * dx + dy * dy));
                    // Weight falls from 1 to 0 across the pixel at the radius. For radius 1.5,
                    // neighbours at distance 1 count fully, diagonals at 1.414 count 0.586, and
                    // those at distance 2 not at all.
                    float weight = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
                    if (weight <= 0) continue;
                    best = std::max(best, m.at(x + dx, y + dy) * weight);
                }
            }
            out.ref(x, y) = best;
        }
    }
    return out;
}

Mask shifted(const Mask& m, int dx, int dy) {
    Mask out(m.w, m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) out.ref(x, y) = m.at(x - dx, y - dy);
    return out;
}

ImageCanvas::ImageCanvas(int width, int height)
    : w_(width), h_(height), px_(size_t(width) * height), clip_{0, 0, width, height} {}

void ImageCanvas::blend(int x, int y, const Colour& c) {
    // Pixels outside the clip and fully transparent colours leave the destination untouched; alpha
    // above 1 is treated as 1.
    if (x < clip_.x1 || y < clip_.y1 || x >= clip_.x2 || y >= clip_.y2 || c.a <= 0) return;
    Colour& d = px_[size_t(y) * w_ + x];
    float a = std::min(c.a, 1.0f);
    float outA = a + d.a * (1 - a);
    if (outA <= 0) {
        d = {};
        return;
    }
    // Straight-alpha source-over: each colour is weighted by its alpha and the sum is divided by
    // the new alpha. Half-opaque red over opaque blue gives alpha 1, red 0.5 and blue 0.5.
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

// fn is called for every pixel of the rectangle, including those that blend then discards.
void ImageCanvas::paint(int x, int y, int w, int h, const std::function<Colour(int, int)>& fn) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) blend(xx, yy, fn(xx, yy));
}

void ImageCanvas::paintMask(const Mask& m, int ox, int oy,
                            const std::function<Colour(int, int)>& fn, float opacity) {
    for (int y = 0; y < m.h; ++y) {
        for (int x = 0; x < m.w; ++x) {
            // Opacity scales coverage before the zero test, and the product, capped at 1,
            // multiplies the colour's own alpha.
            float cov = m.v[size_t(y) * m.w + x] * opacity;
            if (cov <= 0) continue;
            // fn is given canvas coordinates, not mask coordinates.
            Colour c = fn(ox + x, oy + y);
            c.a *= std::min(cov, 1.0f);
            blend(ox + x, oy + y, c);
        }
    }
}

void ImageCanvas::copyFrom(const ImageCanvas& src, int dx, int dy) {
    for (int y = 0; y < src.h_; ++y) {
        for (int x = 0; x < src.w_; ++x) {
            int tx = dx + x, ty = dy + y;
            // Checks only the canvas bounds, not the clip, and replaces pixels rather than
            // blending them.
            if (tx >= 0 && ty >= 0 && tx < w_ && ty < h_) set(tx, ty, src.at(x, y));
        }
    }
}

void ImageCanvas::writePng(const std::string& path) const {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp back to this point. The structs are freed before throwing,
    // and the file closes through its unique_ptr.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG write failed: " + path);
    }
    png_init_io(png, file.get());
    // Speed over size: these files are made at every build.
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, w_, h_, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(w_) * 4);
    // Clamps to 0..1 and rounds to the nearest of 256 levels.
    auto to8 = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            const Colour& c = at(x, y);
            uint8_t a = to8(c.a);
            // Pixels whose alpha rounds to 0 are written with zero colour as well.
            row[size_t(x) * 4 + 0] = a ? to8(c.r) : 0;
            row[size_t(x) * 4 + 1] = a ? to8(c.g) : 0;
            row[size_t(x) * 4 + 2] = a ? to8(c.b) : 0;
            row[size_t(x) * 4 + 3] = a;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

float roundedBoxDistance(float px, float py, float cx, float cy, float hw, float hh, float radius) {
    float qx = std::fabs(px - cx) - (hw - radius);
    float qy = std::fabs(py - cy) - (hh - radius);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // Positive outside, negative inside. For a box centred at the origin with half sizes 10 by 5
    // and radius 2, the point (10, 0) gives 0 on the edge and (0, 0) gives -5, five pixels in from
    // the long sides.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A one-pixel ramp: a distance of -0.5 or less is fully covered, 0 is half covered, and 0.5 or
// more is empty.
float coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

RgbaImage readPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error("cannot read PNG " + path);
    // Asking for RGBA before finishing makes libpng convert any source format. A row stride of 0
    // packs rows tightly, matching the buffer sized by PNG_IMAGE_SIZE.
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.width = int(image.width);
    out.height = int(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error("cannot decode PNG " + path);
    }
    return out;
}

}  // namespace tools

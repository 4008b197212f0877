// Scaled and turned draws far larger than their target. SDL's renderers scale the whole image
// first (and, to turn it, make a second surface of the turned box), so that one such draw may ask
// for gigabytes. Here each pixel that can land is sampled where it comes from in the image: only
// the part of the image that those pixels read is fetched from its texture, and the result, no
// larger than the drawable area, is laid on the target by SDL with the draw's blending and
// modulation, as an unscaled image draw would be.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/internal/GraphicsState.h"

namespace {

SDL_Renderer* renderer() { return graphics().renderer; }

// The source pixels that one destination pixel blends, along one axis: `second` weighs
// `weight`/256 (0 for nearest sampling and at the image's edges).
struct AxisSample {
    int first;
    int second;
    int weight;
};

int64_t floorDivide(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A sample at source position `numerator` / `denominator` (in pixels, the first pixel's centre at
// 0.5) of `count` pixels.
AxisSample sampleAt(int64_t numerator, int64_t denominator, int count, bool linear) {
    if (!linear) {
        const int64_t index = floorDivide(numerator, denominator);
        const int clamped = static_cast<int>(std::clamp<int64_t>(index, 0, count - 1));
        return AxisSample{clamped, clamped, 0};
    }
    // Between the centres of the two nearest pixels.
    const int64_t shifted = 2 * numerator - denominator;
    const int64_t left = floorDivide(shifted, 2 * denominator);
    if (left < 0) return AxisSample{0, 0, 0};
    if (left >= count - 1) return AxisSample{count - 1, count - 1, 0};
    const int64_t fraction = shifted - left * 2 * denominator;
    const int weight = static_cast<int>(fraction * 256 / (2 * denominator));
    return AxisSample{static_cast<int>(left), static_cast<int>(left) + 1, weight};
}

// The samples of the destination pixels from `from` on (`count` of them) of a span of `length`
// pixels starting at `start` that shows `sourceCount` source pixels, mirrored if asked: pixel i
// of the span shows the source at (i + 0.5) * sourceCount / length.
std::vector<AxisSample> sampleSpan(int64_t start, int64_t length, int from, int count,
                                   int sourceCount, bool mirror, bool linear) {
    std::vector<AxisSample> samples(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        int64_t i = from + k - start;
        if (mirror) i = length - 1 - i;
        // Sums stay far inside int64: i < 2^33 and sourceCount <= 2^13.
        samples[k] = sampleAt((2 * i + 1) * sourceCount, 2 * length, sourceCount, linear);
    }
    return samples;
}

// A channel-by-channel blend of two pixels, `weight`/256 of the second, kept at 8 more bits.
inline void mixInto(Uint32 a, Uint32 b, int weight, unsigned out[4]) {
    for (int k = 0; k < 4; ++k) {
        const unsigned shift = 8 * k;
        out[k] = (a >> shift & 0xFF) * (256 - weight) + (b >> shift & 0xFF) * weight;
    }
}

// Two samples on each axis of the fetched pixels, blended (straight alpha, as SDL's scalers
// blend), rounded.
Uint32 samplePixel(const std::vector<Uint32>& fetched, int pitch, const AxisSample& across,
                   const AxisSample& down) {
    const auto at = [&](int x, int y) { return fetched[static_cast<size_t>(y) * pitch + x]; };
    if (across.weight == 0 && down.weight == 0) return at(across.first, down.first);
    unsigned upper[4], lower[4];
    mixInto(at(across.first, down.first), at(across.second, down.first), across.weight, upper);
    mixInto(at(across.first, down.second), at(across.second, down.second), across.weight, lower);
    Uint32 out = 0;
    for (int k = 0; k < 4; ++k) {
        const unsigned value =
            (upper[k] * (256 - down.weight) + lower[k] * down.weight + 32768) >> 16;
        out |= std::min(value, 255u) << (8 * k);
    }
    return out;
}

// Reads the image's pixels in `columns` x `rows` from (`firstColumn`, `firstRow`) of the image
// (alpha included) as 0xAARRGGBB, through the kept scratch: any texture, also one that SDL cannot
// lock, gives its pixels so.
bool fetchPixels(const ImageEntry& image, int firstColumn, int firstRow, int columns, int rows,
                 std::vector<Uint32>& pixels) {
    const SDL_Rect part{image.rect.x + firstColumn, image.rect.y + firstRow, columns, rows};
    GraphicsRuntime& g = graphics();
    SDL_Texture* scratch = keptScratch(g.farDrawScratch, part.w, part.h, ScratchSize::AtLeast);
    if (scratch == nullptr) return false;
    SDL_Texture* texture = image.texture.get();
    const TextureLook look = lookOf(texture);
    setLook(texture, TextureLook{SDL_BLENDMODE_NONE, 255, 255, 255, 255});
    SDL_Renderer* r = renderer();
    SDL_SetRenderTarget(r, scratch);
    SDL_RenderSetClipRect(r, nullptr);
    const SDL_Rect whole{0, 0, part.w, part.h};
    pixels.assign(static_cast<size_t>(part.w) * part.h, 0);
    const bool read =
        SDL_RenderCopy(r, texture, &part, &whole) == 0 &&
        SDL_RenderReadPixels(r, &whole, SDL_PIXELFORMAT_ARGB8888, pixels.data(), part.w * 4) == 0;
    setLook(texture, look);
    applyDrawTarget();
    return read;
}

// One run of landing pixels in a row of the made pixels: columns [from, to).
struct Run {
    int row, from, to;
};

// Lays the made pixels (`area.w` a row) onto `area` of the target, only their runs, with the
// draw's blending and modulation.
int layPixels(const std::vector<Uint32>& pixels, const SDL_Rect& area, const std::vector<Run>& runs,
              bool blended, const Modulation& modulation) {
    GraphicsRuntime& g = graphics();
    SDL_Texture* scratch = keptScratch(g.farDrawScratch, area.w, area.h, ScratchSize::AtLeast);
    if (scratch == nullptr) return -1;
    const SDL_Rect whole{0, 0, area.w, area.h};
    if (SDL_UpdateTexture(scratch, &whole, pixels.data(), area.w * 4) != 0) return -1;
    setLook(scratch,
            TextureLook{blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE, modulation.alpha,
                        modulation.red, modulation.green, modulation.blue});
    int result = 0;
    for (const Run& run : runs) {
        const SDL_Rect from{run.from, run.row, run.to - run.from, 1};
        const SDL_Rect to{area.x + run.from, area.y + run.row, run.to - run.from, 1};
        if (SDL_RenderCopy(renderer(), scratch, &from, &to) != 0) result = -1;
    }
    return result;
}

// The smallest rectangle of whole pixels that holds the indices the samples read, and the
// samples made relative to it.
void readRange(std::vector<AxisSample>& samples, int& low, int& count) {
    low = samples.front().first;
    int high = low;
    for (const AxisSample& s : samples) {
        low = std::min({low, s.first, s.second});
        high = std::max({high, s.first, s.second});
    }
    for (AxisSample& s : samples) {
        s.first -= low;
        s.second -= low;
    }
    count = high - low + 1;
}

}  // namespace

bool farLargerThanTarget(double width, double height) {
    const SDL_Rect bounds = targetBounds(graphics().state.target);
    return width > 2.0 * bounds.w || height > 2.0 * bounds.h;
}

int drawStretchedVisiblePart(const ImageEntry& image, int64_t x, int64_t y, int64_t width,
                             int64_t height, bool mirrorX, bool mirrorY, bool blended,
                             const Modulation& modulation) {
    const SDL_Rect area = drawableArea();
    const int64_t left = std::max<int64_t>(x, area.x), top = std::max<int64_t>(y, area.y);
    const int64_t right = std::min<int64_t>(x + width, int64_t{area.x} + area.w);
    const int64_t bottom = std::min<int64_t>(y + height, int64_t{area.y} + area.h);
    if (left >= right || top >= bottom) return 0;
    // Inside the area, so each fits an int.
    const SDL_Rect visible{static_cast<int>(left), static_cast<int>(top),
                           static_cast<int>(right - left), static_cast<int>(bottom - top)};
    const bool linear = graphics().state.scaleFilter == 1;
    std::vector<AxisSample> columns =
        sampleSpan(x, width, visible.x, visible.w, image.rect.w, mirrorX, linear);
    std::vector<AxisSample> rows =
        sampleSpan(y, height, visible.y, visible.h, image.rect.h, mirrorY, linear);
    int firstColumn = 0, columnCount = 0, firstRow = 0, rowCount = 0;
    readRange(columns, firstColumn, columnCount);
    readRange(rows, firstRow, rowCount);
    std::vector<Uint32> fetched;
    if (!fetchPixels(image, firstColumn, firstRow, columnCount, rowCount, fetched)) return -1;
    std::vector<Uint32> made(static_cast<size_t>(visible.w) * visible.h);
    std::vector<Run> runs;
    for (int row = 0; row < visible.h; ++row) {
        for (int column = 0; column < visible.w; ++column)
            made[static_cast<size_t>(row) * visible.w + column] =
                samplePixel(fetched, columnCount, columns[column], rows[row]);
        runs.push_back(Run{row, 0, visible.w});
    }
    return layPixels(made, visible, runs, blended, modulation);
}

int drawRotatedVisiblePart(const ImageEntry& image, int x, int y, double scale, double angle,
                           bool mirror, bool blended, const Modulation& modulation) {
    const double width = image.rect.w, height = image.rect.h;
    const double c = std::cos(angle), s = std::sin(angle);
    // The turned image's box, cut to the drawable area.
    const double halfAcross = 0.5 * scale * (std::abs(width * c) + std::abs(height * s));
    const double halfDown = 0.5 * scale * (std::abs(width * s) + std::abs(height * c));
    const SDL_Rect area = drawableArea();
    const double left = std::max<double>(area.x, std::floor(x - halfAcross));
    const double top = std::max<double>(area.y, std::floor(y - halfDown));
    const double right = std::min<double>(area.x + area.w, std::ceil(x + halfAcross));
    const double bottom = std::min<double>(area.y + area.h, std::ceil(y + halfDown));
    if (!(left < right && top < bottom)) return 0;
    const SDL_Rect box{static_cast<int>(left), static_cast<int>(top),
                       static_cast<int>(right - left), static_cast<int>(bottom - top)};
    // The image position (in pixels, its first pixel's centre at 0.5) that a screen point shows:
    // turned back, unscaled, mirrored.
    const auto source = [&](double px, double py, double& u, double& v) {
        const double dx = px - x, dy = py - y;
        u = (dx * c + dy * s) / scale + width / 2;
        v = (-dx * s + dy * c) / scale + height / 2;
        if (mirror) u = width - u;
    };
    // The part of the image that the box shows: the bounds of its corners' sources.
    double lowU = width, lowV = height, highU = 0.0, highV = 0.0;
    for (double px : {double(box.x), double(box.x) + box.w}) {
        for (double py : {double(box.y), double(box.y) + box.h}) {
            double u = 0.0, v = 0.0;
            source(px, py, u, v);
            lowU = std::min(lowU, u);
            highU = std::max(highU, u);
            lowV = std::min(lowV, v);
            highV = std::max(highV, v);
        }
    }
    const int firstColumn = static_cast<int>(std::clamp(std::floor(lowU) - 1, 0.0, width - 1));
    const int lastColumn = static_cast<int>(std::clamp(std::floor(highU) + 1, 0.0, width - 1));
    const int firstRow = static_cast<int>(std::clamp(std::floor(lowV) - 1, 0.0, height - 1));
    const int lastRow = static_cast<int>(std::clamp(std::floor(highV) + 1, 0.0, height - 1));
    const int columnCount = lastColumn - firstColumn + 1, rowCount = lastRow - firstRow + 1;
    std::vector<Uint32> fetched;
    if (!fetchPixels(image, firstColumn, firstRow, columnCount, rowCount, fetched)) return -1;
    const bool linear = graphics().state.scaleFilter == 1;
    // Positions in 1/2^20 pixel, so that the axis sampler serves.
    constexpr double unit = 1 << 20;
    const auto sample = [&](double position, int first, int count, int limit) {
        AxisSample a = sampleAt(static_cast<int64_t>(std::floor(position * unit)),
                                static_cast<int64_t>(unit), limit, linear);
        a.first = std::clamp(a.first - first, 0, count - 1);
        a.second = std::clamp(a.second - first, 0, count - 1);
        return a;
    };
    std::vector<Uint32> made(static_cast<size_t>(box.w) * box.h, 0);
    std::vector<Run> runs;
    for (int row = 0; row < box.h; ++row) {
        int from = -1, to = -1;
        for (int column = 0; column < box.w; ++column) {
            double u = 0.0, v = 0.0;
            source(box.x + column + 0.5, box.y + row + 0.5, u, v);
            // Only pixels whose centre the image covers land.
            if (!(u >= 0.0 && u < width && v >= 0.0 && v < height)) continue;
            if (from < 0) from = column;
            to = column + 1;
            made[static_cast<size_t>(row) * box.w + column] =
                samplePixel(fetched, columnCount, sample(u, firstColumn, columnCount, image.rect.w),
                            sample(v, firstRow, rowCount, image.rect.h));
        }
        // The turned image is convex: its pixels in a row are one run.
        if (from >= 0) runs.push_back(Run{row, from, to});
    }
    return layPixels(made, box, runs, blended, modulation);
}

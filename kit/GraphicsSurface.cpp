// Draws straight onto the kit's own back surface (a software renderer's frames). SDL's software
// blitters leave their fast paths for every image draw with a colour or opacity modulation (a
// dimmed screen, a blink, a fade) and then cost several times as much per pixel: a dimmed full
// screen alone takes longer than a whole plain frame. Translucent rectangles and lines go pixel
// by pixel through SDL's command queue. Here the same arithmetic as SDL's, to the last bit, runs
// on whole rows at once:
//   image, source channel c and alpha a: c' = c * m / 255, a' = a * ma / 255 (truncated);
//     blended: d = c' * a' / 255 + (255 - a') * d / 255; copied: d = c'.
//   rectangle or point of colour c and opacity a: blended d = d * (255 - a) / 255 + c * a / 255;
//     opaque: d = c.
// A scaled capture of the screen (the zoom between screens) is scaled as SDL's linear scaler
// scales, but only where it lands, and blended in the same pass.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kit/internal/GraphicsState.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// x / 255, truncated, for 0 <= x <= 255 * 255.
inline unsigned divide255(unsigned x) { return (x * 0x8081u) >> 23; }

// One image pixel: source 0xAARRGGBB, destination 0x..RRGGBB.
inline Uint32 modulatePixel(Uint32 source, Uint32 destination, const Modulation& m, bool blended) {
    const unsigned a = divide255((source >> 24) * m.alpha);
    const unsigned levels[3] = {m.red, m.green, m.blue};
    Uint32 out = 0;
    for (int k = 0; k < 3; ++k) {
        const int shift = 16 - 8 * k;
        unsigned c = divide255((source >> shift & 0xFF) * levels[k]);
        if (blended) c = divide255(c * a) + divide255((destination >> shift & 0xFF) * (255 - a));
        out |= c << shift;
    }
    return out;
}

// A colour of opacity a laid over one pixel; `premultiplied` holds c * a / 255 per channel.
inline Uint32 blendPixel(Uint32 destination, Uint32 premultiplied, unsigned a) {
    Uint32 out = 0;
    for (int shift : {16, 8, 0})
        out |=
            (divide255((destination >> shift & 0xFF) * (255 - a)) + (premultiplied >> shift & 0xFF))
            << shift;
    return out;
}

#if defined(__SSE2__)
// x / 255, truncated, in each 16-bit lane (x <= 255 * 255).
inline __m128i divide255(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Two image pixels unpacked to 16-bit lanes (B, G, R, A each).
inline __m128i modulateTwo(__m128i source, __m128i destination, __m128i levels, bool blended) {
    __m128i c = divide255(_mm_mullo_epi16(source, levels));
    if (!blended) return c;
    // Each pixel's alpha in all four of its lanes.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)),
                                          _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(divide255(_mm_mullo_epi16(c, a)),
                         divide255(_mm_mullo_epi16(destination, rest)));
}
#endif

void modulateRow(const Uint32* source, Uint32* destination, int count, const Modulation& m,
                 bool blended) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i levels =
        _mm_setr_epi16(m.blue, m.green, m.red, m.alpha, m.blue, m.green, m.red, m.alpha);
    const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // With full opacity an opaque pixel is its modulated colour, whatever lies below.
    const bool opaqueCopies = !blended || m.alpha == 255;
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        const __m128i alphas = _mm_and_si128(s, alphaMask);
        // Four fully transparent pixels leave the destination as it is.
        if (blended && _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xFFFF) continue;
        __m128i low, high;
        if (opaqueCopies &&
            (!blended || _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaMask)) == 0xFFFF)) {
            low = modulateTwo(_mm_unpacklo_epi8(s, zero), zero, levels, false);
            high = modulateTwo(_mm_unpackhi_epi8(s, zero), zero, levels, false);
        } else {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + x));
            low = modulateTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), levels, true);
            high =
                modulateTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), levels, true);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x),
                         _mm_and_si128(_mm_packus_epi16(low, high), colourMask));
    }
#endif
    for (; x < count; ++x) destination[x] = modulatePixel(source[x], destination[x], m, blended);
}

void blendRow(Uint32* destination, int count, Uint32 premultiplied, unsigned a) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i rest = _mm_set1_epi16(static_cast<short>(255 - a));
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(premultiplied)), zero);
    const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
    for (; x + 4 <= count; x += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + x));
        const __m128i low =
            _mm_add_epi16(divide255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), rest)), colour);
        const __m128i high =
            _mm_add_epi16(divide255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), rest)), colour);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x),
                         _mm_and_si128(_mm_packus_epi16(low, high), colourMask));
    }
#endif
    for (; x < count; ++x) destination[x] = blendPixel(destination[x], premultiplied, a);
}

// A colour as its channels times the opacity (c * a / 255), and the opacity.
struct ShapeColour {
    Uint32 premultiplied;
    unsigned alpha;
};

ShapeColour shapeColour(SDL_Color c) {
    const unsigned a = c.a;
    return ShapeColour{divide255(c.r * a) << 16 | divide255(c.g * a) << 8 | divide255(c.b * a), a};
}

// Counts a shape draw as the kit's own and lands the draws queued before it; the drawable area.
SDL_Rect startShapeDraw() {
    ++graphics().ownDraws;
    SDL_RenderFlush(graphics().renderer);
    return drawableArea();
}

// One axis of a linear scaling, in 16.16 fixed point: the source position of destination pixel i
// is start + i * step; the first `leadingPad` pixels take the first source pixel, the last
// `trailingPad` the last one. Rounded as SDL's linear scaler rounds.
struct ScaleAxis {
    int64_t start = 0;
    int32_t step = 0;
    int leadingPad = 0;
    int trailingPad = 0;
};

ScaleAxis scaleAxis(int sourceCount, int destinationCount) {
    ScaleAxis axis;
    axis.step = static_cast<int32_t>((static_cast<uint32_t>(sourceCount) << 16) / destinationCount);
    // The first destination pixel's centre in source coordinates, less half a pixel.
    axis.start = ((static_cast<int64_t>(axis.step) * 0x8000 + 0x8000) >> 16) - 0x8000;
    int64_t position = axis.start;
    for (int i = 0; i < destinationCount; ++i, position += axis.step) {
        if (position < 0) {
            ++axis.leadingPad;
        } else if ((position >> 16) > sourceCount - 2) {
            ++axis.trailingPad;
        }
    }
    return axis;
}

// Source index and weight of the second sample (0..128) of destination pixel i on an axis.
struct Sample {
    int index;
    int weight;
};

Sample sampleAt(const ScaleAxis& axis, int i, int destinationCount, int sourceCount) {
    if (i < axis.leadingPad) return Sample{0, 0};
    if (i >= destinationCount - axis.trailingPad) return Sample{sourceCount - 2, 128};
    const int64_t position = axis.start + static_cast<int64_t>(i) * axis.step;
    return Sample{static_cast<int>(position >> 16), static_cast<int>((position >> 9) & 127)};
}

// One destination row of the scaled image, alpha 255: the two source rows weighed first (7-bit
// weights, kept whole), then neighbouring columns, truncated once. `weighed` holds room for the
// weighed source row.
void scaleRow(const Uint32* upper, const Uint32* lower, int lowerWeight, const Sample* columns,
              int count, Uint32* out, std::vector<uint64_t>& weighed) {
    const int upperWeight = 128 - lowerWeight;
    const int first = columns[0].index, last = columns[count - 1].index + 1;
    // Four channels of 16 bits a source column, from `first` on.
    weighed.resize(static_cast<size_t>(last - first + 2));
    uint64_t* v = weighed.data();
    int k = first;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i up = _mm_set1_epi16(static_cast<short>(upperWeight));
    const __m128i low = _mm_set1_epi16(static_cast<short>(lowerWeight));
    for (; k + 2 <= last + 1; k += 2) {
        const __m128i a =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper + k)), zero);
        const __m128i b =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower + k)), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(v + (k - first)),
                         _mm_add_epi16(_mm_mullo_epi16(a, up), _mm_mullo_epi16(b, low)));
    }
#endif
    for (; k <= last; ++k) {
        uint64_t lanes = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint64_t lane =
                (upper[k] >> shift & 0xFF) * upperWeight + (lower[k] >> shift & 0xFF) * lowerWeight;
            lanes |= lane << (shift * 2);
        }
        v[k - first] = lanes;
    }
    int x = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    auto pixel = [&](int at) {
        const int right = columns[at].weight;
        const __m128i pair =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + (columns[at].index - first)));
        // Left and right column side by side in each channel, times their weights.
        const __m128i sides = _mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8));
        const __m128i weights = _mm_set1_epi32((right << 16) | (128 - right));
        return _mm_srli_epi32(_mm_madd_epi16(sides, weights), 14);
    };
    for (; x + 4 <= count; x += 4) {
        const __m128i two = _mm_packs_epi32(pixel(x), pixel(x + 1));
        const __m128i four = _mm_packs_epi32(pixel(x + 2), pixel(x + 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_or_si128(_mm_packus_epi16(two, four), opaque));
    }
#endif
    for (; x < count; ++x) {
        const uint64_t left = v[columns[x].index - first], right = v[columns[x].index - first + 1];
        const int w = columns[x].weight;
        Uint32 p = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>(left >> (shift * 2) & 0xFFFF);
            const int b = static_cast<int>(right >> (shift * 2) & 0xFFFF);
            p |= static_cast<Uint32>((a * (128 - w) + b * w) >> 14) << shift;
        }
        out[x] = p;
    }
}

}  // namespace

bool blitModulated(const ImageEntry& image, const SDL_Rect& part, int x, int y,
                   Modulation modulation, bool blended) {
    if (!image.readable || !kitDrawsHere()) return false;
    // The draws queued before this one land first.
    SDL_RenderFlush(graphics().renderer);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(image.texture.get(), &part, &pixels, &pitch) != 0) return false;
    for (int row = 0; row < part.h; ++row)
        modulateRow(pixelAt(pixels, pitch, 0, row), backSurfacePixel(x, y + row), part.w,
                    modulation, blended);
    SDL_UnlockTexture(image.texture.get());
    ++graphics().ownDraws;
    return true;
}

bool scaleAndBlendLinear(const ImageEntry& image, const SDL_Rect& destination,
                         Modulation modulation, bool blended) {
    if (!image.keptPixels || !image.keptPixels->current || !kitDrawsHere()) return false;
    KeptPixels& kept = *image.keptPixels;
    const SDL_Rect& source = image.rect;
    if (source.w < 2 || source.h < 2 || destination.w > 0xFFFF || destination.h > 0xFFFF)
        return false;
    ++graphics().ownDraws;
    const SDL_Rect area = drawableArea();
    SDL_Rect visible;
    if (!SDL_IntersectRect(&destination, &area, &visible)) return true;
    SDL_RenderFlush(graphics().renderer);
    const ScaleAxis across = scaleAxis(source.w, destination.w);
    const ScaleAxis down = scaleAxis(source.h, destination.h);
    std::vector<Sample> columns(static_cast<size_t>(visible.w));
    for (int x = 0; x < visible.w; ++x)
        columns[x] = sampleAt(across, visible.x - destination.x + x, destination.w, source.w);
    std::vector<Uint32> row(static_cast<size_t>(visible.w));
    std::vector<uint64_t> weighed;
    for (int y = 0; y < visible.h; ++y) {
        const Sample s = sampleAt(down, visible.y - destination.y + y, destination.h, source.h);
        const Uint32* upper = keptPixelAt(kept, source.x, source.y + s.index);
        const Uint32* lower =
            s.weight > 0 ? keptPixelAt(kept, source.x, source.y + s.index + 1) : upper;
        scaleRow(upper, lower, s.weight, columns.data(), visible.w, row.data(), weighed);
        modulateRow(row.data(), backSurfacePixel(visible.x, visible.y + y), visible.w, modulation,
                    blended);
    }
    return true;
}

void fillRectsOnSurface(const SDL_Rect* rects, int count, SDL_Color colour) {
    const SDL_Rect area = startShapeDraw();
    const ShapeColour c = shapeColour(colour);
    for (int i = 0; i < count; ++i) {
        SDL_Rect visible;
        if (!SDL_IntersectRect(&rects[i], &area, &visible)) continue;
        for (int y = visible.y; y < visible.y + visible.h; ++y) {
            Uint32* row = backSurfacePixel(visible.x, y);
            if (c.alpha == 255) {
                std::fill(row, row + visible.w, c.premultiplied);
            } else {
                blendRow(row, visible.w, c.premultiplied, c.alpha);
            }
        }
    }
}

void drawPointsOnSurface(const SDL_Point* points, int count, SDL_Color colour) {
    const SDL_Rect area = startShapeDraw();
    const ShapeColour c = shapeColour(colour);
    for (int i = 0; i < count; ++i) {
        if (!SDL_PointInRect(&points[i], &area)) continue;
        Uint32& pixel = *backSurfacePixel(points[i].x, points[i].y);
        pixel = c.alpha == 255 ? c.premultiplied : blendPixel(pixel, c.premultiplied, c.alpha);
    }
}

bool texturesReadBack(SDL_Renderer* renderer) {
    SDL_Texture* probe =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 2, 2);
    if (probe == nullptr) return false;
    const Uint32 written[4] = {0x12345678u, 0x9ABCDEF0u, 0x0F1E2D3Cu, 0xC3D2E1F0u};
    bool same = false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_UpdateTexture(probe, nullptr, written, 8) == 0 &&
        SDL_LockTexture(probe, nullptr, &pixels, &pitch) == 0) {
        same = *pixelAt(pixels, pitch, 1, 0) == written[1] &&
               *pixelAt(pixels, pitch, 0, 1) == written[2];
        SDL_UnlockTexture(probe);
    }
    SDL_DestroyTexture(probe);
    return same;
}

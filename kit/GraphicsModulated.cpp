// Modulated draws onto the kit's own back surface. SDL's software blitters leave their fast
// paths for every draw with a colour or opacity modulation (a dimmed screen, a blink, a fade)
// and then cost several times as much per pixel: a dimmed full screen alone takes longer than a
// whole plain frame. Here the same arithmetic as SDL's modulating blitters, to the last bit,
// runs on whole rows at once:
//   source channel c and alpha a: c' = c * m / 255, a' = a * ma / 255 (truncated);
//   blended: c' = c' * a' / 255, then d = c' + (255 - a') * d / 255; copied: d = c'.

#include <algorithm>

#include "kit/internal/GraphicsState.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// x / 255, truncated, for 0 <= x <= 255 * 255.
inline unsigned divide255(unsigned x) { return (x * 0x8081u) >> 23; }

// One pixel: source 0xAARRGGBB, destination 0x..RRGGBB.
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

#if defined(__SSE2__)
// x / 255, truncated, in each 16-bit lane (x <= 255 * 255).
inline __m128i divide255(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Two pixels unpacked to 16-bit lanes (B, G, R, A each).
inline __m128i modulateTwo(__m128i source, __m128i destination, __m128i levels, bool blended) {
    __m128i c = divide255(_mm_mullo_epi16(source, levels));
    if (!blended) return c;
    // Each pixel's alpha in all four of its lanes.
    const __m128i a =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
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
    const __m128i levels = _mm_setr_epi16(m.blue, m.green, m.red, m.alpha, m.blue, m.green, m.red,
                                          m.alpha);
    const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + x));
        const __m128i low = modulateTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero),
                                        levels, blended);
        const __m128i high = modulateTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero),
                                         levels, blended);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x),
                         _mm_and_si128(_mm_packus_epi16(low, high), colourMask));
    }
#endif
    for (; x < count; ++x) destination[x] = modulatePixel(source[x], destination[x], m, blended);
}

}  // namespace

bool blitModulated(const ImageEntry& image, const SDL_Rect& part, int x, int y,
                   Modulation modulation, bool blended) {
    GraphicsRuntime& g = graphics();
    if (!g.modulatedBlits || !image.readable || g.state.target != BackBufferTarget) return false;
    const SDL_Rect destination{x, y, part.w, part.h};
    const SDL_Rect bounds{0, 0, g.width, g.height};
    SDL_Rect clipped, visible;
    // Nothing lands: done.
    if (!SDL_IntersectRect(&destination, &g.state.clip, &clipped) ||
        !SDL_IntersectRect(&clipped, &bounds, &visible))
        return true;
    const SDL_Rect from{part.x + visible.x - x, part.y + visible.y - y, visible.w, visible.h};
    // The draws queued before this one land first.
    SDL_RenderFlush(g.renderer);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(image.texture.get(), &from, &pixels, &pitch) != 0) return false;
    SDL_Surface& surface = *g.backSurface;
    for (int row = 0; row < visible.h; ++row) {
        const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) +
                                                         static_cast<size_t>(row) * pitch);
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) +
                                              static_cast<size_t>(visible.y + row) * surface.pitch) +
                    visible.x;
        modulateRow(in, out, visible.w, modulation, blended);
    }
    SDL_UnlockTexture(image.texture.get());
    return true;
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
        const auto* bytes = static_cast<const Uint8*>(pixels);
        same = reinterpret_cast<const Uint32*>(bytes)[1] == written[1] &&
               reinterpret_cast<const Uint32*>(bytes + pitch)[0] == written[2];
        SDL_UnlockTexture(probe);
    }
    SDL_DestroyTexture(probe);
    return same;
}

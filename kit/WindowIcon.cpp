/*
 * Paints the 32x32 window icon in code: a 2x2 grid of coloured 14-pixel squares, with 2-pixel dark
 * lines at the top and left of each.
 */
#include "kit/internal/KitInternal.h"

SDL_Surface* createKitIcon() {
    // Four blocks of the game's colours on a dark ground.
    constexpr int size = 32;
    constexpr Uint32 colours[4] = {0xFFE04848, 0xFF48A0E0, 0xFF58C858, 0xFFE0C040};
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return nullptr;
    for (int y = 0; y < size; ++y) {
        // Rows are stepped by the surface's pitch, which may be wider than 32 pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < size; ++x) {
            bool gap = x % 16 < 2 || y % 16 < 2;
            // The quadrant picks the colour: x = 20, y = 5 gives index 1.
            row[x] = gap ? 0xFF202028 : colours[(y / 16) * 2 + x / 16];
        }
    }
    return icon;
}

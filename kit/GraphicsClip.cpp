#include <algorithm>
#include <cstdint>

#include "kit/internal/GraphicsState.h"

namespace {

// One axis of an unscaled copy: `length` pixels from `source` landing from `at` on.
struct Span {
    int64_t source, length, at;
};

// Cuts the span to the source's pixels [sourceLow, sourceHigh) and the target's
// [targetLow, targetHigh); mirrored, the source's first pixel lands last. False when none is left.
bool clipSpan(Span& span, int64_t sourceLow, int64_t sourceHigh, int64_t targetLow,
              int64_t targetHigh, bool mirror) {
    if (span.length <= 0) return false;
    // Pixels to drop at the source's low and high end.
    int64_t low = std::max<int64_t>(sourceLow - span.source, 0);
    int64_t high = std::max<int64_t>(span.source + span.length - sourceHigh, 0);
    int64_t landingLow = std::max<int64_t>(targetLow - span.at, 0);
    int64_t landingHigh = std::max<int64_t>(span.at + span.length - targetHigh, 0);
    if (mirror) std::swap(landingLow, landingHigh);
    low = std::max(low, landingLow);
    high = std::max(high, landingHigh);
    if (low + high >= span.length) return false;
    span.source += low;
    span.at += mirror ? high : low;
    span.length -= low + high;
    return true;
}

}  // namespace

bool clipUnscaledCopy(const UnscaledRequest& request, const SDL_Rect& sourcePixels,
                      const SDL_Rect& targetArea, SDL_Rect& from, SDL_Point& to) {
    Span across{request.sourceX, request.width, request.x};
    Span down{request.sourceY, request.height, request.y};
    if (!clipSpan(across, sourcePixels.x, int64_t{sourcePixels.x} + sourcePixels.w, targetArea.x,
                  int64_t{targetArea.x} + targetArea.w, request.mirror) ||
        !clipSpan(down, sourcePixels.y, int64_t{sourcePixels.y} + sourcePixels.h, targetArea.y,
                  int64_t{targetArea.y} + targetArea.h, false))
        return false;
    // What is left lies inside both rectangles, so it fits an int.
    from = SDL_Rect{static_cast<int>(across.source), static_cast<int>(down.source),
                    static_cast<int>(across.length), static_cast<int>(down.length)};
    to = SDL_Point{static_cast<int>(across.at), static_cast<int>(down.at)};
    return true;
}

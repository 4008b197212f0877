#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "kit/internal/GraphicsState.h"
#include "kit/internal/KitState.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr double framePeriod = 1000.0 / 60.0;
// Presents that come faster than this do not wait for a 60 Hz vertical blank.
constexpr double vsyncEvidence = 14.0;
// Presents made back to back at the start to learn whether they wait; a few
// more than a driver may queue before it blocks.
constexpr int calibrationPresents = 12;

struct FramePacing {
    bool byTimer = false;
    Clock::time_point deadline{};
};

FramePacing pacing;

// 59.94 Hz and its neighbours count as 60.
bool refreshRateIsSixty(int refreshRate) { return refreshRate >= 58 && refreshRate <= 62; }

// The refresh rate of the display that shows the window, in Hz; 0 when unknown.
int displayRefreshRate() {
    SDL_Window* window = kitRuntime().window;
    if (window == nullptr) return 0;
    int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode mode;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

// The median interval of presents made back to back with nothing else to do, so
// that a slow frame is never taken for a wait on the vertical blank.
double medianIdlePresentInterval(SDL_Renderer* renderer) {
    std::array<double, calibrationPresents> intervals{};
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    Clock::time_point last = Clock::now();
    for (double& interval : intervals) {
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        Clock::time_point now = Clock::now();
        interval = Milliseconds(now - last).count();
        last = now;
    }
    std::sort(intervals.begin(), intervals.end());
    return intervals[calibrationPresents / 2];
}

void sleepUntil(Clock::time_point when) {
    if (Clock::now() < when) std::this_thread::sleep_until(when);
}

// The game's timings are frame counts made for 60 frames a second: where the
// presents do not wait for a 60 Hz vertical blank, a timer holds the pace.
void paceFrame() {
    if (!pacing.byTimer) return;
    Clock::time_point now = Clock::now();
    pacing.deadline += std::chrono::duration_cast<Clock::duration>(Milliseconds(framePeriod));
    // A frame far behind is not made up later.
    if (now > pacing.deadline + std::chrono::milliseconds(50)) pacing.deadline = now;
    sleepUntil(pacing.deadline);
}

// The largest rectangle of the back buffer's shape centred in the output.
SDL_Rect letterbox(int outputWidth, int outputHeight, int width, int height) {
    if (outputWidth * height > outputHeight * width) {
        int w = outputHeight * width / height;
        return SDL_Rect{(outputWidth - w) / 2, 0, w, outputHeight};
    }
    int h = outputWidth * height / width;
    return SDL_Rect{0, (outputHeight - h) / 2, outputWidth, h};
}

}  // namespace

bool pacesByTimer(int refreshRate, double medianInterval) {
    if (refreshRate > 0 && !refreshRateIsSixty(refreshRate)) return true;
    return medianInterval < vsyncEvidence;
}

void resetFramePacing() {
    pacing = FramePacing{};
    const KitRuntime& runtime = kitRuntime();
    if (runtime.headless || !kitSettings().vsync) return;
    int refreshRate = displayRefreshRate();
    double interval = pacesByTimer(refreshRate, framePeriod)
                          ? framePeriod
                          : medianIdlePresentInterval(runtime.renderer);
    pacing.byTimer = pacesByTimer(refreshRate, interval);
    pacing.deadline = Clock::now();
    // Below 60 Hz the presents must not wait for the vertical blank, or the timer
    // could not reach 60 frames a second.
    if (refreshRate > 0 && refreshRate < 58) SDL_RenderSetVSync(runtime.renderer, 0);
}

int presentFrame() {
    if (!graphicsReady()) return -1;
    SDL_Renderer* renderer = kitRuntime().renderer;
    GraphicsRuntime& g = graphics();
    SDL_Texture* shownTexture = g.backBuffer;
    if (g.backSurface != nullptr) {
        SDL_RenderFlush(g.renderer);
        SDL_UpdateTexture(g.presentTexture, nullptr, g.backSurface->pixels, g.backSurface->pitch);
        shownTexture = g.presentTexture;
    }
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    int outputWidth = g.width, outputHeight = g.height;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    SDL_Rect shown = letterbox(outputWidth, outputHeight, g.width, g.height);
    bool scaled = shown.w != g.width || shown.h != g.height;
    if (scaled) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_SetTextureScaleMode(shownTexture, scaled ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_RenderCopy(renderer, shownTexture, nullptr, &shown);
    if (!g.overlayText.empty()) {
        SDL_RenderSetViewport(renderer, &shown);
        drawOverlayText(renderer, std::max(1, shown.h / g.height) * 2);
        SDL_RenderSetViewport(renderer, nullptr);
    }
    SDL_RenderPresent(renderer);
    paceFrame();
    applyDrawTarget();
    return 0;
}

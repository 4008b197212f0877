#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "kit/KitTime.h"
#include "kit/internal/GraphicsState.h"
#include "kit/internal/KitState.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr Clock::duration framePeriod =
    std::chrono::duration_cast<Clock::duration>(Milliseconds(framePeriodMilliseconds));
// Presents that come faster than this do not wait for a 60 Hz vertical blank.
constexpr double vsyncEvidence = 14.0;
// The first frames tell whether the presents wait: a few more than a driver may queue before it
// blocks.
constexpr int calibrationFrames = 12;

struct FramePacing {
    bool byTimer = false;
    // Still learning from the first frames whether the presents wait.
    bool calibrating = false;
    int refreshRate = 0;
    int measured = 0;
    // From each frame's start to the return of its present, ms.
    std::array<double, calibrationFrames> intervals{};
    Clock::time_point frameStart{};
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

void sleepUntil(Clock::time_point when) {
    if (Clock::now() < when) std::this_thread::sleep_until(when);
}

// One of the first frames: where the presents wait for a 60 Hz vertical blank, a frame takes a
// whole period from its start to its present's return, however little it draws. Until the
// median of these frames tells, a frame that came back sooner is held to the period.
void calibrateOnFrame(Clock::time_point now) {
    const double interval = Milliseconds(now - pacing.frameStart).count();
    pacing.intervals[pacing.measured++] = interval;
    if (pacing.measured == calibrationFrames) {
        std::sort(pacing.intervals.begin(), pacing.intervals.end());
        pacing.calibrating = false;
        pacing.byTimer = pacesByTimer(pacing.refreshRate, pacing.intervals[calibrationFrames / 2]);
        pacing.deadline = now;
        return;
    }
    if (interval < vsyncEvidence) sleepUntil(pacing.frameStart + framePeriod);
    pacing.frameStart = Clock::now();
}

// The game's timings are frame counts made for 60 frames a second: where the
// presents do not wait for a 60 Hz vertical blank, a timer holds the pace.
void paceFrame() {
    if (pacing.calibrating) return calibrateOnFrame(Clock::now());
    if (!pacing.byTimer) return;
    Clock::time_point now = Clock::now();
    pacing.deadline += framePeriod;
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
    pacing.refreshRate = refreshRate;
    pacing.byTimer = pacesByTimer(refreshRate, framePeriodMilliseconds);
    pacing.calibrating = !pacing.byTimer;
    pacing.deadline = pacing.frameStart = Clock::now();
    // Below 60 Hz the presents must not wait for the vertical blank, or the timer
    // could not reach 60 frames a second.
    if (refreshRate > 0 && refreshRate < 58) SDL_RenderSetVSync(runtime.renderer, 0);
}

int presentFrame() {
    if (!graphicsReady()) return -1;
    SDL_Renderer* renderer = kitRuntime().renderer;
    GraphicsRuntime& g = graphics();
    SDL_Texture* shownTexture = g.backBuffer;
    if (backBufferIsOwnSurface()) {
        SDL_RenderFlush(g.renderer);
        if (!g.presentShared)
            SDL_UpdateTexture(g.presentTexture, nullptr, g.backSurface->pixels,
                              g.backSurface->pitch);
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

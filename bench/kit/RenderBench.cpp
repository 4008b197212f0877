// One busy frame on the headless software renderer: 200 alpha-blended 72x72
// sprites, 50 rectangles and lines, and the present.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "kit/Graphics.h"
#include "kit/Kit.h"

namespace {

// A disc with transparent corners, drawn into a blank image.
ImageHandle makeSprite() {
    ImageHandle sprite = createBlankImage(72, 72, 1);
    selectDrawTarget(sprite);
    for (int y = 2; y < 70; ++y) {
        int dy = y - 36, half = 0;
        while ((half + 1) * (half + 1) + dy * dy < 34 * 34) ++half;
        drawRectangle(36 - half, y, 36 + half, y + 1, 0x800000u | (y * 3u) << 8 | 0x80u, 1);
    }
    selectDrawTarget(BackBufferTarget);
    return sprite;
}

void BM_BusyFrame(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ChangeWindowMode(1);
    setWindowTitle("render bench");
    if (initKit() != 0 || selectDrawTarget(BackBufferTarget) != 0) {
        state.SkipWithError("kit did not start");
        return;
    }
    ImageHandle sprite = makeSprite();
    int frame = 0;
    for (auto _ : state) {
        drawRectangle(0, 0, 640, 480, 0x102030, 1);
        setBlending(BlendAlpha, state.range(0));
        for (int i = 0; i < 200; ++i) drawImage((i * 37 + frame) % 580, (i * 53) % 420, sprite, 1);
        for (int i = 0; i < 25; ++i) {
            drawRectangle(i * 20, 10, i * 20 + 30, 60, 0x40C060, i % 2);
            drawLineSegment(i * 25, 300, i * 25 + 60, 380, 0xFFFFFF, 1 + i % 2);
        }
        setBlending(BlendNone, 0);
        presentFrame();
        ++frame;
    }
    shutdownKit();
}

}  // namespace

BENCHMARK(BM_BusyFrame)
    ->Arg(200)
    ->Arg(255)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

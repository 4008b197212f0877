// The yardstick of the window benchmark: the least a program showing 60 frames
// a second in a 640x480 window does with SDL alone. It opens the window and a
// renderer, then pumps events, clears and presents, held to 60 frames a second
// by a timer wherever the presents do not wait for the display (as the game's
// kit holds its frames).
//   --frames N   stop after N frames (default 600)
//   --software   SDL's software renderer drawing straight into the window's
//                surface (no 3D acceleration of the surface), in place of the
//                renderer SDL picks by default
// With TILEFALL_BENCH_MARKS set it prints, to standard error, the renderer's
// name ("bench-renderer NAME") and "bench-mark NAME FRAMES MONOTONIC_NS CPU_NS"
// after the first frame (first-frame) and after the last (end), as the game's
// harness does.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

bool marksEnabled() { return std::getenv("TILEFALL_BENCH_MARKS") != nullptr; }

void printMark(const char* name, long long frames) {
    if (!marksEnabled()) return;
    const long long monotonic =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
            .count();
    const double cpuSeconds = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    std::fprintf(stderr, "bench-mark %s %lld %lld %lld\n", name, frames, monotonic,
                 static_cast<long long>(cpuSeconds * 1e9));
}

SDL_Renderer* createRenderer(SDL_Window* window, bool software) {
    const Uint32 kind = software ? SDL_RENDERER_SOFTWARE : 0;
    // Vsync is asked for, as the kit asks for it; the timer paces where it does not wait.
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, kind | SDL_RENDERER_PRESENTVSYNC))
        return renderer;
    return SDL_CreateRenderer(window, -1, kind);
}

}  // namespace

int main(int argc, char** argv) {
    long long frames = 600;
    bool software = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--software") == 0) {
            software = true;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoll(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--frames N] [--software]\n", argv[0]);
            return 2;
        }
    }
    // Without it SDL shows a software renderer's frames through an OpenGL texture.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("minimal SDL loop", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 640, 480, 0);
    SDL_Renderer* renderer = window != nullptr ? createRenderer(window, software) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "no window or renderer: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_RendererInfo info{};
    if (marksEnabled() && SDL_GetRendererInfo(renderer, &info) == 0)
        std::fprintf(stderr, "bench-renderer %s\n", info.name);

    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(1000.0 / 60.0));
    Clock::time_point deadline = Clock::now();
    bool running = true;
    long long shown = 0;
    while (running && shown < frames) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) running = false;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (++shown == 1) printMark("first-frame", shown);
        deadline += period;
        const Clock::time_point now = Clock::now();
        // A frame far behind is not made up later.
        if (now > deadline + std::chrono::milliseconds(50)) deadline = now;
        std::this_thread::sleep_until(deadline);
    }
    printMark("end", shown);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

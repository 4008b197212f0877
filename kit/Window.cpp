#include <cstdio>

#include "kit/KitLog.h"
#include "kit/internal/KitInternal.h"
#include "kit/internal/KitState.h"

namespace {

void logSdlError(const char* what) {
    char line[400];
    std::snprintf(line, sizeof line, "%s: %s\n", what, SDL_GetError());
    kitLog(line);
}

// A display mode of exactly the configured size at the configured refresh rate, if the display has
// one.
bool findExactMode(int display, SDL_DisplayMode& found) {
    const KitSettings& settings = kitSettings();
    int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
        if (mode.w == settings.width && mode.h == settings.height &&
            mode.refresh_rate == settings.refreshRate) {
            found = mode;
            return true;
        }
    }
    return false;
}

SDL_Renderer* createRenderer(SDL_Window* window, bool headless, bool vsync) {
    // Headless runs use the software renderer: the same pixels on every machine.
    Uint32 flags = headless ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    if (vsync && !headless) {
        if (SDL_Renderer* renderer =
                SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_PRESENTVSYNC))
            return renderer;
    }
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) return renderer;
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

bool openKitWindow() {
    const KitSettings& settings = kitSettings();
    KitRuntime& runtime = kitRuntime();
    std::string title = settings.title;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    SDL_DisplayMode exactMode{};
    bool fullScreen = !settings.windowed && !runtime.headless;
    bool exact = fullScreen && findExactMode(0, exactMode);
    if (fullScreen) flags |= exact ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.width, settings.height, flags);
    if (window == nullptr) {
        logSdlError("initKit: no window");
        return false;
    }
    if (exact) SDL_SetWindowDisplayMode(window, &exactMode);
    if (settings.windowed && settings.iconResource >= 0) {
        if (SDL_Surface* icon = createKitIcon()) {
            SDL_SetWindowIcon(window, icon);
            SDL_FreeSurface(icon);
        }
    }
    SDL_Renderer* renderer = createRenderer(window, runtime.headless, settings.vsync);
    if (renderer == nullptr) {
        logSdlError("initKit: no renderer");
        SDL_DestroyWindow(window);
        return false;
    }
    SDL_ShowWindow(window);
    if (fullScreen) SDL_ShowCursor(SDL_DISABLE);
    runtime.window = window;
    runtime.renderer = renderer;
    return true;
}

void closeKitWindow() {
    KitRuntime& runtime = kitRuntime();
    if (runtime.renderer != nullptr) SDL_DestroyRenderer(runtime.renderer);
    if (runtime.window != nullptr) SDL_DestroyWindow(runtime.window);
    runtime.renderer = nullptr;
    runtime.window = nullptr;
}

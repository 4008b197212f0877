#include <unistd.h>

#include <cstdio>
#include <string>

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

// The name OpenGL gives its renderer, where the renderer draws through OpenGL; "" otherwise.
std::string openGlRendererName() {
    if (SDL_GL_GetCurrentContext() == nullptr) return "";
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned glRenderer = 0x1F01;
    const unsigned char* name = getString != nullptr ? getString(glRenderer) : nullptr;
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

SDL_Renderer* createRendererWith(SDL_Window* window, Uint32 flags, bool vsync) {
    if (vsync) {
        if (SDL_Renderer* renderer =
                SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_PRESENTVSYNC))
            return renderer;
    }
    return SDL_CreateRenderer(window, -1, flags);
}

// Whether the machine shows a graphics device through which a graphics card could serve OpenGL;
// without one OpenGL can only draw on the processor, and is not even tried (loading it alone
// takes tens of milliseconds and megabytes).
bool graphicsDevicePresent() {
    return ::access("/dev/dri", F_OK) == 0 || ::access("/dev/nvidiactl", F_OK) == 0;
}

SDL_Renderer* createRenderer(SDL_Window* window, bool headless, bool vsync) {
    // Headless runs use the software renderer: the same pixels on every machine.
    if (headless) return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Renderer* renderer = nullptr;
    if (graphicsDevicePresent()) {
        renderer = createRendererWith(window, SDL_RENDERER_ACCELERATED, vsync);
        if (renderer != nullptr && !openGlDrawsOnProcessor(openGlRendererName())) return renderer;
    }
    // OpenGL drawn on the processor costs several times the processor time and memory of SDL's
    // own software renderer for the same frames.
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    // The window's own framebuffer, without SDL asking OpenGL again whether to draw it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return createRendererWith(window, SDL_RENDERER_SOFTWARE, vsync);
}

}  // namespace

bool openGlDrawsOnProcessor(const std::string& rendererName) {
    for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (rendererName.find(rasteriser) != std::string::npos) return true;
    return false;
}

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

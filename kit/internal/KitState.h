#pragma once
// The settings and devices the kit's parts share. Internal to the kit.

#include <SDL.h>

#include <string>

struct KitSettings {
    bool windowed = false;
    std::string title;
    int iconResource = -1;
    int width = 640;
    int height = 480;
    int colourDepth = 16;
    int refreshRate = 60;
    bool vsync = true;
    bool graphicsDisabled = false;
    void* adoptedWindow = nullptr;
};

struct KitRuntime {
    bool started = false;
    bool headless = false;  // dummy or offscreen video driver: no real display, no pacing
    bool windowClosed = false;
    bool inactive = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

KitSettings& kitSettings();
KitRuntime& kitRuntime();

// True when the video driver asked for (SDL_VIDEODRIVER) shows nothing.
bool videoDriverIsHeadless();
// The window class: the title, or the kit's own name when none was set.
std::string windowClassName();

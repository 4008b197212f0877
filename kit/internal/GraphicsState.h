#pragma once
// The image table and drawing state that the drawing operations share. Internal to the kit.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/Graphics.h"

// One image: a texture (shared by derived views) and its rectangle in it.
struct ImageEntry {
    std::shared_ptr<SDL_Texture> texture;
    SDL_Rect rect{};
    bool drawable = false;  // made by createBlankImage: may be a draw target
};

struct DrawingState {
    int blendMode = BlendNone;
    int blendParameter = 0;
    int red = 255, green = 255, blue = 255;
    int scaleFilter = 0;
    SDL_Rect clip{0, 0, 640, 480};
    ImageHandle target = BackBufferTarget;
};

struct GraphicsRuntime {
    SDL_Texture* backBuffer = nullptr;
    int width = 640;
    int height = 480;
    std::vector<ImageEntry> images;
    DrawingState state;
    std::string overlayText;
    bool splittingAllowed = true;
    // Where a stretched draw that the clip cuts is made whole first (the size of its target).
    SDL_Texture* stretchScratch = nullptr;
};

GraphicsRuntime& graphics();

// Creates the back buffer (cleared to opaque black) and resets the drawing state; false on failure.
bool startGraphics(SDL_Renderer* renderer, int width, int height);
// Frees every image and the back buffer.
void endGraphics();
// True between startGraphics and endGraphics.
bool graphicsReady();

// The entry of a handle, or null for -1 and unknown handles.
const ImageEntry* findImage(ImageHandle handle);
// Makes the selected target the renderer's and applies the clip rectangle (a
// target switch resets SDL's clip).
void applyDrawTarget();
// The texture behind a draw target (the back buffer for BackBufferTarget).
SDL_Texture* textureOfTarget(ImageHandle target);
// Brightness applied to a colour channel, truncated.
int brightened(int channel, int brightness);
// Reads the back buffer as 0xAARRGGBB pixels, row by row; false when there is none.
bool readBackBufferPixels(std::vector<uint32_t>& pixels, int& width, int& height);

// Presentation pacing, decided at start: from the display's refresh rate, and where that is
// 60 Hz or unknown, from a few idle presents that show whether presents wait.
// The decision itself is in kit/testing/FramePacing.h.
void resetFramePacing();
// Draws the overlay text onto the renderer's current target (the window).
void drawOverlayText(SDL_Renderer* renderer, int scale);

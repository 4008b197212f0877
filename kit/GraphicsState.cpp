#include "kit/internal/GraphicsState.h"

#include <algorithm>

namespace {

bool ready = false;

int clampChannel(int value) { return std::clamp(value, 0, 255); }

}  // namespace

GraphicsRuntime& graphics() {
    static GraphicsRuntime runtime;
    return runtime;
}

namespace {

bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// A format without alpha: SDL's blenders lower the destination's alpha a little with every
// translucent draw, and a capture that copied it would lose colour when drawn back.
constexpr Uint32 backBufferFormat = SDL_PIXELFORMAT_RGB888;

// The back buffer as a render target of the window's renderer.
bool createTargetBackBuffer(GraphicsRuntime& g, SDL_Renderer* windowRenderer) {
    g.renderer = windowRenderer;
    g.backBuffer = SDL_CreateTexture(windowRenderer, backBufferFormat, SDL_TEXTUREACCESS_TARGET,
                                     g.width, g.height);
    if (g.backBuffer == nullptr) return false;
    // Read only by opaque copies (presentation and screen captures).
    SDL_SetTextureBlendMode(g.backBuffer, SDL_BLENDMODE_NONE);
    return true;
}

// The back buffer as a surface of the kit's own, drawn by the same software renderer. A software
// renderer keeps a streaming texture's pixels in place (zero-filled: black): where they stay put,
// they are the surface, and a frame is shown without copying it first.
bool createSurfaceBackBuffer(GraphicsRuntime& g, SDL_Renderer* windowRenderer) {
    g.presentTexture = SDL_CreateTexture(windowRenderer, backBufferFormat,
                                         SDL_TEXTUREACCESS_STREAMING, g.width, g.height);
    if (g.presentTexture == nullptr) return false;
    SDL_SetTextureBlendMode(g.presentTexture, SDL_BLENDMODE_NONE);
    void* pixels = nullptr;
    void* again = nullptr;
    int pitch = 0, pitchAgain = 0;
    if (SDL_LockTexture(g.presentTexture, nullptr, &pixels, &pitch) == 0) {
        SDL_UnlockTexture(g.presentTexture);
        if (SDL_LockTexture(g.presentTexture, nullptr, &again, &pitchAgain) == 0)
            SDL_UnlockTexture(g.presentTexture);
    }
    g.presentShared = pixels != nullptr && pixels == again && pitch == pitchAgain;
    g.backSurface = g.presentShared ? SDL_CreateRGBSurfaceWithFormatFrom(
                                          pixels, g.width, g.height, 32, pitch, backBufferFormat)
                                    : SDL_CreateRGBSurfaceWithFormat(0, g.width, g.height, 32,
                                                                     backBufferFormat);
    if (g.backSurface == nullptr) return false;
    g.renderer = SDL_CreateSoftwareRenderer(g.backSurface);
    if (g.renderer == nullptr) return false;
    g.readableImages = texturesReadBack(g.renderer);
    return true;
}

}  // namespace

bool startGraphics(SDL_Renderer* windowRenderer, int width, int height) {
    GraphicsRuntime& g = graphics();
    auto fresh = [&] {
        g = GraphicsRuntime{};
        g.width = width;
        g.height = height;
        g.state.clip = SDL_Rect{0, 0, width, height};
    };
    fresh();
    bool created = !renderTargetBackBufferWanted() && isSoftware(windowRenderer) &&
                   createSurfaceBackBuffer(g, windowRenderer);
    if (!created) {
        // The window renderer's own render target serves too, without the kit's own draws.
        endGraphics();
        fresh();
        created = createTargetBackBuffer(g, windowRenderer);
    }
    if (!created) {
        endGraphics();
        return false;
    }
    SDL_SetRenderTarget(g.renderer, g.backBuffer);
    SDL_SetRenderDrawColor(g.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g.renderer);
    ready = true;
    resetFramePacing();
    applyDrawTarget();
    return true;
}

void endGraphics() {
    GraphicsRuntime& g = graphics();
    // Textures first: each belongs to its renderer.
    g.images.clear();
    for (SDL_Texture** scratch :
         {&g.clippedStretchScratch, &g.outsideStretchScratch, &g.farDrawScratch, &g.backBuffer}) {
        if (*scratch != nullptr) SDL_DestroyTexture(*scratch);
        *scratch = nullptr;
    }
    if (g.backSurface != nullptr) {
        if (g.renderer != nullptr) SDL_DestroyRenderer(g.renderer);
        SDL_FreeSurface(g.backSurface);
        g.backSurface = nullptr;
    }
    // Last: the back surface may have been its pixels.
    if (g.presentTexture != nullptr) SDL_DestroyTexture(g.presentTexture);
    g.presentTexture = nullptr;
    g.renderer = nullptr;
    g.overlayText.clear();
    ready = false;
}

bool graphicsReady() { return ready; }

bool& renderTargetBackBufferWanted() {
    static bool wanted = false;
    return wanted;
}

bool backBufferIsOwnSurface() { return graphics().backSurface != nullptr; }

bool kitDrawsHere() {
    return backBufferIsOwnSurface() && graphics().state.target == BackBufferTarget;
}

Uint32* backSurfacePixel(int x, int y) {
    SDL_Surface& surface = *graphics().backSurface;
    return pixelAt(surface.pixels, surface.pitch, x, y);
}

const ImageEntry* findImage(ImageHandle handle) {
    const GraphicsRuntime& g = graphics();
    if (!ready || handle < 0 || handle >= static_cast<int>(g.images.size())) return nullptr;
    const ImageEntry& entry = g.images[handle];
    return entry.texture ? &entry : nullptr;
}

SDL_Texture* textureOfTarget(ImageHandle target) {
    if (target == BackBufferTarget) return graphics().backBuffer;
    const ImageEntry* entry = findImage(target);
    return entry != nullptr ? entry->texture.get() : nullptr;
}

void applyDrawTarget() {
    if (!ready) return;
    SDL_Renderer* renderer = graphics().renderer;
    const DrawingState& state = graphics().state;
    SDL_SetRenderTarget(renderer, textureOfTarget(state.target));
    SDL_RenderSetClipRect(renderer, &state.clip);
}

SDL_Rect targetBounds(ImageHandle target) {
    SDL_Rect bounds{0, 0, graphics().width, graphics().height};
    if (target != BackBufferTarget)
        SDL_QueryTexture(textureOfTarget(target), nullptr, nullptr, &bounds.w, &bounds.h);
    return bounds;
}

SDL_Rect drawableArea() {
    const DrawingState& state = graphics().state;
    const SDL_Rect bounds = targetBounds(state.target);
    SDL_Rect area{0, 0, 0, 0};
    SDL_IntersectRect(&state.clip, &bounds, &area);
    return area;
}

int brightened(int channel, int brightness) { return channel * brightness / 255; }

bool readBackBufferRect(const SDL_Rect& rect, uint32_t* pixels) {
    if (!ready) return false;
    GraphicsRuntime& g = graphics();
    if (backBufferIsOwnSurface()) {
        SDL_RenderFlush(g.renderer);
        return SDL_ConvertPixels(rect.w, rect.h, backBufferFormat, backSurfacePixel(rect.x, rect.y),
                                 g.backSurface->pitch, SDL_PIXELFORMAT_ARGB8888, pixels,
                                 rect.w * 4) == 0;
    }
    SDL_SetRenderTarget(g.renderer, g.backBuffer);
    int result =
        SDL_RenderReadPixels(g.renderer, &rect, SDL_PIXELFORMAT_ARGB8888, pixels, rect.w * 4);
    applyDrawTarget();
    return result == 0;
}

bool readBackBufferPixels(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (!ready) return false;
    const GraphicsRuntime& g = graphics();
    width = g.width;
    height = g.height;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    return readBackBufferRect(SDL_Rect{0, 0, width, height}, pixels.data());
}

int selectDrawTarget(ImageHandle target) {
    if (!ready) return -1;
    if (target != BackBufferTarget) {
        const ImageEntry* entry = findImage(target);
        if (entry == nullptr || !entry->drawable) return -1;
        // Draws into it leave its kept pixels behind.
        if (entry->keptPixels) entry->keptPixels->current = false;
    }
    DrawingState& state = graphics().state;
    state.target = target;
    // A new target starts with its whole area drawable.
    state.clip = targetBounds(target);
    applyDrawTarget();
    return 0;
}

int setClipRect(int x1, int y1, int x2, int y2) {
    if (!ready) return -1;
    DrawingState& state = graphics().state;
    // Ends far past any target are brought nearer, which lets no other pixel through, so that
    // the sides' lengths fit an int.
    x1 = nearCoordinate(x1);
    y1 = nearCoordinate(y1);
    x2 = nearCoordinate(x2);
    y2 = nearCoordinate(y2);
    state.clip = SDL_Rect{x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1)};
    SDL_RenderSetClipRect(graphics().renderer, &state.clip);
    return 0;
}

int setBlending(int mode, int parameter) {
    if (mode != BlendNone && mode != BlendAlpha) return -1;
    DrawingState& state = graphics().state;
    state.blendMode = mode;
    state.blendParameter = clampChannel(parameter);
    return 0;
}

int setBrightness(int red, int green, int blue) {
    DrawingState& state = graphics().state;
    state.red = clampChannel(red);
    state.green = clampChannel(green);
    state.blue = clampChannel(blue);
    return 0;
}

int setScaleFilter(int mode) {
    if (mode != 0 && mode != 1) return -1;
    graphics().state.scaleFilter = mode;
    return 0;
}

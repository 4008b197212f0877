#include "kit/internal/GraphicsState.h"

#include <algorithm>

#include "kit/internal/KitState.h"

namespace {

bool ready = false;

int clampChannel(int value) { return std::clamp(value, 0, 255); }

}  // namespace

GraphicsRuntime& graphics() {
    static GraphicsRuntime runtime;
    return runtime;
}

bool startGraphics(SDL_Renderer* renderer, int width, int height) {
    GraphicsRuntime& g = graphics();
    g = GraphicsRuntime{};
    g.width = width;
    g.height = height;
    g.state.clip = SDL_Rect{0, 0, width, height};
    // A format without alpha: SDL's blenders lower the destination's alpha a little with every
    // translucent draw, and a capture that copied it would lose colour when drawn back.
    g.backBuffer = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                     width, height);
    if (g.backBuffer == nullptr) return false;
    // Read only by opaque copies (presentation and screen captures).
    SDL_SetTextureBlendMode(g.backBuffer, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer, g.backBuffer);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    ready = true;
    resetFramePacing();
    applyDrawTarget();
    return true;
}

void endGraphics() {
    GraphicsRuntime& g = graphics();
    g.images.clear();
    if (g.stretchScratch != nullptr) SDL_DestroyTexture(g.stretchScratch);
    g.stretchScratch = nullptr;
    if (g.backBuffer != nullptr) SDL_DestroyTexture(g.backBuffer);
    g.backBuffer = nullptr;
    g.overlayText.clear();
    ready = false;
}

bool graphicsReady() { return ready; }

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
    SDL_Renderer* renderer = kitRuntime().renderer;
    const DrawingState& state = graphics().state;
    SDL_SetRenderTarget(renderer, textureOfTarget(state.target));
    SDL_RenderSetClipRect(renderer, &state.clip);
}

int brightened(int channel, int brightness) { return channel * brightness / 255; }

bool readBackBufferPixels(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (!ready) return false;
    GraphicsRuntime& g = graphics();
    SDL_Renderer* renderer = kitRuntime().renderer;
    width = g.width;
    height = g.height;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    SDL_SetRenderTarget(renderer, g.backBuffer);
    int result =
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
    applyDrawTarget();
    return result == 0;
}

int selectDrawTarget(ImageHandle target) {
    if (!ready) return -1;
    if (target != BackBufferTarget) {
        const ImageEntry* entry = findImage(target);
        if (entry == nullptr || !entry->drawable) return -1;
    }
    DrawingState& state = graphics().state;
    state.target = target;
    // A new target starts with its whole area drawable.
    int width = graphics().width, height = graphics().height;
    if (target != BackBufferTarget)
        SDL_QueryTexture(textureOfTarget(target), nullptr, nullptr, &width, &height);
    state.clip = SDL_Rect{0, 0, width, height};
    applyDrawTarget();
    return 0;
}

int setClipRect(int x1, int y1, int x2, int y2) {
    if (!ready) return -1;
    DrawingState& state = graphics().state;
    state.clip = SDL_Rect{x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1)};
    SDL_RenderSetClipRect(kitRuntime().renderer, &state.clip);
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

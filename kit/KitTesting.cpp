#include "kit/testing/KitTesting.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "kit/internal/GraphicsState.h"
#include "kit/internal/ImagePng.h"
#include "kit/internal/KitOverrides.h"
#include "kit/internal/KitState.h"

KitOverrides& kitOverrides() {
    static KitOverrides overrides;
    return overrides;
}

void setTestKeyboardState(const uint8_t* state) {
    KitOverrides& overrides = kitOverrides();
    overrides.keyboardSet = state != nullptr;
    overrides.keyboard.fill(0);
    if (state == nullptr) return;
    for (size_t i = 0; i < overrides.keyboard.size(); ++i) overrides.keyboard[i] = state[i] ? 1 : 0;
}

void setTestKey(int scanCode, bool down) {
    KitOverrides& overrides = kitOverrides();
    if (!overrides.keyboardSet) overrides.keyboard.fill(0);
    overrides.keyboardSet = true;
    if (scanCode >= 0 && scanCode < 256) overrides.keyboard[scanCode] = down ? 1 : 0;
}

void setTestJoypad(int pad, uint32_t bits, int pov) {
    KitOverrides& overrides = kitOverrides();
    if (pad < 1 || pad > static_cast<int>(overrides.pads.size())) return;
    overrides.pads[pad - 1] = KitOverrides::Pad{true, bits, pov};
}

void clearTestInput() {
    KitOverrides& overrides = kitOverrides();
    overrides.keyboardSet = false;
    overrides.keyboard.fill(0);
    overrides.pads.fill(KitOverrides::Pad{});
}

void setTestClock(int32_t milliseconds) {
    kitOverrides().clockSet = true;
    kitOverrides().clock = milliseconds;
}

void clearTestClock() { kitOverrides().clockSet = false; }

void setTestDateTime(const DateTimeRecord& record) {
    kitOverrides().dateSet = true;
    kitOverrides().date = record;
}

void clearTestDateTime() { kitOverrides().dateSet = false; }

bool readTestWindow(int& width, int& height, std::string& title) {
    SDL_Window* window = kitRuntime().window;
    if (window == nullptr) return false;
    SDL_GetWindowSize(window, &width, &height);
    title = SDL_GetWindowTitle(window);
    return true;
}

unsigned long readTestX11Window() {
    SDL_Window* window = kitRuntime().window;
    if (window == nullptr) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

std::string readTestRendererName() {
    SDL_RendererInfo info;
    SDL_Renderer* renderer = kitRuntime().renderer;
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) return "";
    return info.name;
}

void postTestWindowClose() { kitRuntime().windowClosed = true; }

uint32_t readBackBufferPixel(int x, int y) {
    if (!graphicsReady()) return 0;
    GraphicsRuntime& g = graphics();
    if (x < 0 || y < 0 || x >= g.width || y >= g.height) return 0;
    uint32_t value = 0;
    readBackBufferRect(SDL_Rect{x, y, 1, 1}, &value);
    return value & 0xFFFFFF;
}

bool readBackBuffer(std::vector<uint32_t>& pixels, int& width, int& height) {
    return readBackBufferPixels(pixels, width, height);
}

bool saveBackBufferPng(const char* path) {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    if (!readBackBufferPixels(pixels, width, height)) return false;
    // The back buffer is opaque whatever its alpha channel holds.
    for (uint32_t& p : pixels) p |= 0xFF000000u;
    return writePngFile(path, pixels.data(), width, height);
}

#include "kit/testing/KitTesting.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>

#include "kit/internal/GraphicsState.h"
#include "kit/internal/ImagePng.h"
#include "kit/internal/KitOverrides.h"
#include "kit/internal/KitState.h"

namespace {

// The input, clock and date that the setters below hold, standing in for the real ones.
class TestOverrides final : public KitOverrides {
public:
    struct Pad {
        bool set = false;
        uint32_t bits = 0;
        int pov = -1;
    };

    ~TestOverrides() override {
        if (installedKitOverrides == this) installedKitOverrides = nullptr;
    }

    bool keyboardState(uint8_t* state) const override {
        if (!keyboardSet) return false;
        std::copy(keyboard.begin(), keyboard.end(), state);
        return true;
    }
    bool joypad(int pad, uint32_t& bits, int& pov) const override {
        if (pad < 1 || pad > static_cast<int>(pads.size()) || !pads[pad - 1].set) return false;
        bits = pads[pad - 1].bits;
        pov = pads[pad - 1].pov;
        return true;
    }
    bool clock(int64_t& milliseconds) const override {
        if (clockSet) milliseconds = clockValue;
        return clockSet;
    }
    bool dateTime(DateTimeRecord& record) const override {
        if (dateSet) record = date;
        return dateSet;
    }
    int highestJoypad() const override {
        for (size_t i = pads.size(); i > 0; --i)
            if (pads[i - 1].set) return static_cast<int>(i);
        return 0;
    }
    bool advanceClock(int milliseconds) override {
        if (clockSet) clockValue += milliseconds;
        return clockSet;
    }

    bool keyboardSet = false;
    std::array<uint8_t, 256> keyboard{};
    std::array<Pad, 4> pads{};
    bool clockSet = false;
    int64_t clockValue = 0;
    bool dateSet = false;
    DateTimeRecord date{};
};

// The kit reads the stand-ins from the first setting on.
TestOverrides& testOverrides() {
    static TestOverrides overrides;
    installedKitOverrides = &overrides;
    return overrides;
}

}  // namespace

void setTestKeyboardState(const uint8_t* state) {
    TestOverrides& overrides = testOverrides();
    overrides.keyboardSet = state != nullptr;
    overrides.keyboard.fill(0);
    if (state == nullptr) return;
    for (size_t i = 0; i < overrides.keyboard.size(); ++i) overrides.keyboard[i] = state[i] ? 1 : 0;
}

void setTestKey(int scanCode, bool down) {
    TestOverrides& overrides = testOverrides();
    if (!overrides.keyboardSet) overrides.keyboard.fill(0);
    overrides.keyboardSet = true;
    if (scanCode >= 0 && scanCode < 256) overrides.keyboard[scanCode] = down ? 1 : 0;
}

void setTestJoypad(int pad, uint32_t bits, int pov) {
    TestOverrides& overrides = testOverrides();
    if (pad < 1 || pad > static_cast<int>(overrides.pads.size())) return;
    overrides.pads[pad - 1] = TestOverrides::Pad{true, bits, pov};
}

void clearTestInput() {
    TestOverrides& overrides = testOverrides();
    overrides.keyboardSet = false;
    overrides.keyboard.fill(0);
    overrides.pads.fill(TestOverrides::Pad{});
}

void setTestClock(int32_t milliseconds) {
    testOverrides().clockSet = true;
    testOverrides().clockValue = milliseconds;
}

void clearTestClock() { testOverrides().clockSet = false; }

void setTestDateTime(const DateTimeRecord& record) {
    testOverrides().dateSet = true;
    testOverrides().date = record;
}

void clearTestDateTime() { testOverrides().dateSet = false; }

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

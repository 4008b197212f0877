#include "kit/Kit.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/KitLog.h"
#include "kit/KitTime.h"
#include "kit/internal/GraphicsState.h"
#include "kit/internal/KitInternal.h"
#include "kit/internal/KitParts.h"
#include "kit/internal/KitState.h"
#include "random/Random.h"

namespace {

// The class of a window whose title was never set.
constexpr const char* defaultWindowClass = "TilefallKit";

KitStartFailure& startFailure() {
    static KitStartFailure failure;
    return failure;
}

// SDL's video drivers that show nothing; with no display to open, SDL falls back to one.
bool namesHeadlessDriver(const char* driver) {
    return driver != nullptr &&
           (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

}  // namespace

KitSettings& kitSettings() {
    static KitSettings settings;
    return settings;
}

KitRuntime& kitRuntime() {
    static KitRuntime runtime;
    return runtime;
}

bool videoDriverIsHeadless() { return namesHeadlessDriver(std::getenv("SDL_VIDEODRIVER")); }

std::string windowClassName() {
    const std::string& title = kitSettings().title;
    return title.empty() ? std::string(defaultWindowClass) : title;
}

int ChangeWindowMode(int windowed) {
    kitSettings().windowed = windowed != 0;
    return 0;
}

int setWindowTitle(const char* title) {
    kitSettings().title = title != nullptr ? title : "";
    if (kitRuntime().window != nullptr)
        SDL_SetWindowTitle(kitRuntime().window, kitSettings().title.c_str());
    return 0;
}

int setIconResource(int resourceId) {
    kitSettings().iconResource = resourceId;
    return 0;
}

int configureScreen(int width, int height, int colourDepth, int refreshRate) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return -1;
    KitSettings& settings = kitSettings();
    settings.width = width;
    settings.height = height;
    settings.colourDepth = colourDepth;
    settings.refreshRate = refreshRate;
    return 0;
}

int setVsyncWait(int enabled) {
    kitSettings().vsync = enabled != 0;
    return 0;
}

int disableGraphics(int disabled) {
    kitSettings().graphicsDisabled = disabled != 0;
    return 0;
}

int adoptWindow(void* window) {
    kitSettings().adoptedWindow = window;
    return 0;
}

const KitStartFailure& lastKitStartFailure() { return startFailure(); }

namespace {

// SDL's words for a failure, read before SDL_Quit clears them.
void recordStartFailure(const char* fallback) {
    const char* error = SDL_GetError();
    startFailure().detail = error != nullptr && error[0] != '\0' ? error : fallback;
}

void stopDevices() {
    KitRuntime& runtime = kitRuntime();
    closeJoypads();
    endGraphics();
    closeKitWindow();
    releaseWindowClassLock();
    SDL_Quit();
    runtime = KitRuntime{};
}

}  // namespace

int initKit() {
    KitRuntime& runtime = kitRuntime();
    if (runtime.started) return 0;
    const KitSettings& settings = kitSettings();
    runtime.headless = videoDriverIsHeadless();
    startFailure() = KitStartFailure{};

    // The key-configuration tool reads the joypad while its own dialog has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    Uint32 subsystems = SDL_INIT_TIMER | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS;
    if (!settings.graphicsDisabled) subsystems |= SDL_INIT_VIDEO;
    if (SDL_Init(subsystems) != 0) {
        kitLog("initKit: ");
        kitLog(SDL_GetError());
        kitLog("\n");
        recordStartFailure("no display");
        SDL_Quit();
        return -1;
    }
    // A window that no one sees would run for ever unnoticed: a driver that shows nothing is
    // taken only when the caller chose it.
    if (!settings.graphicsDisabled && !runtime.headless &&
        namesHeadlessDriver(SDL_GetCurrentVideoDriver())) {
        startFailure().detail = std::string("no display was found (SDL fell back to its \"") +
                                SDL_GetCurrentVideoDriver() + "\" driver, which shows nothing)";
        kitLog(("initKit: " + startFailure().detail + "\n").c_str());
        SDL_Quit();
        return -1;
    }
    // Headless runs show no window, so parallel test programs must not lock each other out.
    if (!runtime.headless && !acquireWindowClassLock(windowClassName())) {
        kitLog("initKit: another program holds the window class\n");
        startFailure().windowClassHeld = true;
        stopDevices();
        return -1;
    }
    if (!settings.graphicsDisabled) {
        if (!openKitWindow() || !startGraphics(runtime.renderer, settings.width, settings.height)) {
            recordStartFailure("no window");
            stopDevices();
            return -1;
        }
    }
    runtime.started = true;
    openJoypads();
    startKitFiles();
    seedRandom(readMillisecondClock() & 0x7FFFFFFF);
    // Without graphics the kit only reads the joypad: an open device would stream
    // silence for nothing (and keep the desktop's sound server busy).
    if (!settings.graphicsDisabled && openAudio() != 0)
        kitLog("initKit: no audio device, sound is silent\n");
    return 0;
}

int shutdownKit() {
    if (!kitRuntime().started) return -1;
    closeAudio();
    stopDevices();
    endKitFiles();
    return 0;
}

void handleKitEvent(const SDL_Event& event) {
    KitRuntime& runtime = kitRuntime();
    switch (event.type) {
        case SDL_QUIT:
            runtime.windowClosed = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) runtime.windowClosed = true;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) runtime.inactive = true;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) runtime.inactive = false;
            break;
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
            handleJoypadEvent(event);
            break;
        default:
            break;
    }
}

void waitWhileInactive() {
    KitRuntime& runtime = kitRuntime();
    if (runtime.headless || runtime.window == nullptr) return;
    SDL_Event event;
    while (runtime.inactive && !runtime.windowClosed) {
        if (SDL_WaitEventTimeout(&event, 100)) handleKitEvent(event);
    }
}

int pumpMessages() {
    KitRuntime& runtime = kitRuntime();
    if (!runtime.started) return -1;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleKitEvent(event);
    waitWhileInactive();
    return runtime.windowClosed ? -1 : 0;
}

void* queryWindowHandle() {
    if (kitSettings().adoptedWindow != nullptr) return kitSettings().adoptedWindow;
    return kitRuntime().window;
}

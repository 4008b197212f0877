#include "kit/testing/VirtualPadTesting.h"

#include <SDL.h>

namespace {

// The pad's instance, -1 for none. The handle opened on it lets the test set its
// values before the kit opens it; SDL_Quit closes both.
SDL_JoystickID padInstance = -1;

SDL_Joystick* padHandle() {
    return padInstance >= 0 ? SDL_JoystickFromInstanceID(padInstance) : nullptr;
}

int deviceOfPad() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == padInstance) return i;
    return -1;
}

struct HatAngle {
    int angle;
    Uint8 hat;
};

constexpr HatAngle hatAngles[] = {
    {-1, SDL_HAT_CENTERED},     {0, SDL_HAT_UP},
    {4500, SDL_HAT_RIGHTUP},    {9000, SDL_HAT_RIGHT},
    {13500, SDL_HAT_RIGHTDOWN}, {18000, SDL_HAT_DOWN},
    {22500, SDL_HAT_LEFTDOWN},  {27000, SDL_HAT_LEFT},
    {31500, SDL_HAT_LEFTUP},
};

}  // namespace

bool attachVirtualPad() {
    padInstance = -1;
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0 || SDL_NumJoysticks() != 0) return false;
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 32, 1);
    if (device < 0) return false;
    SDL_Joystick* handle = SDL_JoystickOpen(device);
    if (handle == nullptr) {
        SDL_JoystickDetachVirtual(device);
        return false;
    }
    padInstance = SDL_JoystickInstanceID(handle);
    return true;
}

bool attachVirtualPadBeforeStart() {
    const bool started = SDL_WasInit(SDL_INIT_JOYSTICK) == 0;
    if (started && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    if (attachVirtualPad()) return true;
    if (started) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return false;
}

void setVirtualPadButton(int button, bool down) {
    if (SDL_Joystick* pad = padHandle())
        SDL_JoystickSetVirtualButton(pad, button - 1, down ? SDL_PRESSED : SDL_RELEASED);
}

void setVirtualPadAxis(int axis, int value) {
    if (SDL_Joystick* pad = padHandle())
        SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(value));
}

void setVirtualPadHat(int angle) {
    SDL_Joystick* pad = padHandle();
    if (pad == nullptr) return;
    for (const HatAngle& each : hatAngles)
        if (each.angle == angle) SDL_JoystickSetVirtualHat(pad, 0, each.hat);
}

void detachVirtualPad() {
    SDL_Joystick* pad = padHandle();
    int device = deviceOfPad();
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    if (pad != nullptr) SDL_JoystickClose(pad);
    padInstance = -1;
}

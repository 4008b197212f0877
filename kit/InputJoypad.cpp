#include <SDL.h>

#include <algorithm>
#include <vector>

#include "kit/Input.h"
#include "kit/internal/InputMapping.h"
#include "kit/internal/KitInternal.h"
#include "kit/internal/KitOverrides.h"
#include "kit/internal/KitState.h"

namespace {

// Pad n is slot n - 1; a slot keeps its number while its pad is unplugged, and
// the next pad plugged in takes the first free slot.
std::vector<SDL_Joystick*> slots;

int slotOfInstance(SDL_JoystickID id) {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i] != nullptr && SDL_JoystickInstanceID(slots[i]) == id)
            return static_cast<int>(i);
    return -1;
}

void openDevice(int deviceIndex) {
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) return;
    if (slotOfInstance(SDL_JoystickInstanceID(joystick)) >= 0) {
        SDL_JoystickClose(joystick);  // already open (an added event for a pad found at start)
        return;
    }
    for (SDL_Joystick*& slot : slots) {
        if (slot == nullptr) {
            slot = joystick;
            return;
        }
    }
    slots.push_back(joystick);
}

SDL_Joystick* joystickOfPad(int pad) {
    if (!kitRuntime().started || pad < 1 || pad > static_cast<int>(slots.size())) return nullptr;
    return slots[pad - 1];
}

// Whether a stand-in answers for the pad, with its bits and PovAngle.
bool overriddenPad(int pad, uint32_t& bits, int& pov) {
    return installedKitOverrides != nullptr && installedKitOverrides->joypad(pad, bits, pov);
}

}  // namespace

void openJoypads() {
    closeJoypads();
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) openDevice(i);
}

void closeJoypads() {
    for (SDL_Joystick* joystick : slots)
        if (joystick != nullptr) SDL_JoystickClose(joystick);
    slots.clear();
}

void handleJoypadEvent(const SDL_Event& event) {
    if (event.type == SDL_JOYDEVICEADDED) {
        openDevice(event.jdevice.which);
    } else if (event.type == SDL_JOYDEVICEREMOVED) {
        int slot = slotOfInstance(event.jdevice.which);
        if (slot < 0) return;
        SDL_JoystickClose(slots[slot]);
        slots[slot] = nullptr;
    }
}

int countJoypads() {
    int count = 0;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i] != nullptr) count = static_cast<int>(i) + 1;
    if (installedKitOverrides != nullptr)
        count = std::max(count, installedKitOverrides->highestJoypad());
    return count;
}

int readJoypadBits(int pad) {
    uint32_t overriddenBits = 0;
    int overriddenPov = -1;
    if (overriddenPad(pad, overriddenBits, overriddenPov)) return static_cast<int>(overriddenBits);
    SDL_Joystick* joystick = joystickOfPad(pad);
    if (joystick == nullptr) return 0;
    SDL_JoystickUpdate();
    int16_t x = SDL_JoystickNumAxes(joystick) > 0 ? SDL_JoystickGetAxis(joystick, 0) : 0;
    int16_t y = SDL_JoystickNumAxes(joystick) > 1 ? SDL_JoystickGetAxis(joystick, 1) : 0;
    uint8_t hat =
        SDL_JoystickNumHats(joystick) > 0 ? SDL_JoystickGetHat(joystick, 0) : SDL_HAT_CENTERED;
    uint32_t bits = joypadDirectionBits(x, y, hat);
    int buttons = SDL_JoystickNumButtons(joystick);
    for (int b = 0; b < buttons; ++b)
        if (SDL_JoystickGetButton(joystick, b)) bits |= joypadButtonBit(b);
    return static_cast<int>(bits);
}

int readJoypadPov(int pad, int hat) {
    uint32_t overriddenBits = 0;
    int overriddenPov = -1;
    if (overriddenPad(pad, overriddenBits, overriddenPov)) return hat == 0 ? overriddenPov : -1;
    SDL_Joystick* joystick = joystickOfPad(pad);
    if (joystick == nullptr || hat < 0 || hat >= SDL_JoystickNumHats(joystick)) return -1;
    SDL_JoystickUpdate();
    return povAngleOfHat(SDL_JoystickGetHat(joystick, hat));
}

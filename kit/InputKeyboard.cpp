#include <SDL.h>

#include <cstring>

#include "kit/Input.h"
#include "kit/internal/InputMapping.h"
#include "kit/internal/KitInternal.h"
#include "kit/internal/KitOverrides.h"
#include "kit/internal/KitState.h"

int readKeyboardState(uint8_t* state) {
    if (state == nullptr) return -1;
    if (installedKitOverrides != nullptr && installedKitOverrides->keyboardState(state)) return 0;
    std::memset(state, 0, 256);
    const KitRuntime& runtime = kitRuntime();
    if (!runtime.started || runtime.window == nullptr) return runtime.started ? 0 : -1;
    waitWhileInactive();
    SDL_PumpEvents();
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
        if (!keys[scancode]) continue;
        uint8_t code = directInputCodeOf(scancode);
        if (code != 0) state[code] = 1;
    }
    return 0;
}

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/KitLog.h"
#include "kit/internal/KitParts.h"
#include "kit/internal/Mixer.h"

namespace {

SDL_AudioDeviceID device = 0;
// A child forked from the program inherits `device` but not the device's thread, and finds SDL's
// lock on the device held if that thread held it at the fork: closing the device there would wait
// for ever. Only the process that opened it closes it.
pid_t deviceOpener = 0;
bool subsystemStarted = false;
std::atomic<bool> deviceHeld{false};

void SDLCALL fillDevice(void*, Uint8* stream, int length) {
    size_t frames = static_cast<size_t>(length) / (2 * sizeof(int16_t));
    if (deviceHeld) {
        std::memset(stream, 0, static_cast<size_t>(length));
        return;
    }
    kitMixer().mix(reinterpret_cast<int16_t*>(stream), frames);
}

// A program may end without shutdownKit: its exit then destroys the mixer, from which the
// device's thread would go on mixing. Exit hooks and the destructors of statics run in the
// reverse order of their making, so this hook, registered once the mixer is made, closes the
// device (which waits for its thread) before the mixer goes.
bool exitHookRegistered = false;

void closeDeviceAtExit() {
    if (device != 0 && ::getpid() == deviceOpener) {
        SDL_CloseAudioDevice(device);
        device = 0;
    }
}

void logAudioFailure(const char* what) {
    std::string line = what;
    line += ": ";
    line += SDL_GetError();
    line += "\n";
    kitLog(line.c_str());
}

}  // namespace

int openAudio() {
    if (device != 0) return 0;
    if (!exitHookRegistered) {
        kitMixer();  // made first, so that it is destroyed after the hook has run
        exitHookRegistered = std::atexit(closeDeviceAtExit) == 0;
    }
    if (!subsystemStarted) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logAudioFailure("The audio system could not be started");
            return -1;
        }
        subsystemStarted = true;
    }
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = mixerRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = fillDevice;
    // No changes allowed: SDL converts our format to whatever the device wants.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        logAudioFailure("The audio device could not be opened");
        return -1;
    }
    deviceOpener = ::getpid();
    SDL_PauseAudioDevice(device, 0);
    return 0;
}

void closeAudio() {
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    if (subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted = false;
    }
    kitMixer().clear();
}

void setAudioDeviceHeld(bool held) { deviceHeld = held; }

bool setAudioDeviceLocked(bool locked) {
    if (device == 0) return false;
    if (locked)
        SDL_LockAudioDevice(device);
    else
        SDL_UnlockAudioDevice(device);
    return true;
}

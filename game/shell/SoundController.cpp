#include "game/shell/SoundController.h"

#include <cmath>

SoundController::SoundController() { setSoundStorage(StoreCompressed); }

AudioHandle SoundController::addSound(const char* path) {
    AudioHandle handle = loadSoundFile(path, 3, -1);
    handles.push_back(handle);
    return handle;
}

AudioHandle SoundController::handleAt(SoundIndex index) const {
    if (index < 0 || static_cast<size_t>(index) >= handles.size()) return -1;
    return handles[static_cast<size_t>(index)];
}

bool SoundController::playBgm(SoundIndex index) {
    if (soundOn == 0) return true;
    AudioHandle handle = handleAt(index);
    // A track that is already current is neither restarted nor faded again.
    if (handle == currentBgm) return true;
    if (currentBgm >= 0) {
        // Only one track fades out at a time: the older one stops at once.
        if (fadingOut) haltSound(previousBgm);
        previousBgm = currentBgm;
        fadingOut = 1;
        previousVolume = 255;
    }
    currentVolume = 0;
    setPlaybackVolume(0, handle);
    // A failed start leaves the old track fading out and still named current.
    if (startSound(handle, PlayLoop, 1) != 0) return false;
    currentBgm = handle;
    fadingIn = 1;
    return true;
}

bool SoundController::playEffect(SoundIndex index) {
    if (soundOn == 0) return true;
    return startSound(handleAt(index), PlayOnce, 1) == 0;
}

void SoundController::toggleLowVolume() {
    lowered = lowered ? 0 : 1;
    // The stored volumes stay unlowered; only what the kit is given changes.
    if (previousBgm >= 0) applyVolume(previousVolume, previousBgm);
    if (currentBgm >= 0) applyVolume(currentVolume, currentBgm);
}

void SoundController::updateFade() {
    if (fadingOut) {
        if (previousVolume <= 0) {
            haltSound(previousBgm);
            fadingOut = 0;
            previousBgm = -1;
            previousVolume = 255;
        } else {
            applyVolume(previousVolume, previousBgm);
            previousVolume -= fadeStep;
        }
    }
    if (fadingIn) {
        if (currentVolume >= 255) {
            currentVolume = 255;
            applyVolume(255, currentBgm);
            fadingIn = 0;
        } else {
            applyVolume(currentVolume, currentBgm);
            currentVolume += fadeStep;
        }
    }
}

void SoundController::applyVolume(int32_t volume, AudioHandle handle) const {
    if (lowered) {
        // In double precision and truncated, so 20 percent of 255 is 51 and of 240 is 48.
        volume = static_cast<int32_t>(std::trunc(lowVolumePercent / 100.0 * volume));
    }
    setPlaybackVolume(volume, handle);
}

#pragma once
// The game's fifteen sounds: one looping music track at a time with
// cross-fades, effects played once, and a lowered music volume while paused or
// over. The fades advance once per displayed frame.

#include <cstdint>
#include <vector>

#include "kit/Sound.h"

// The position of each sound, fixed by the load order.
enum SoundIndex : int32_t {
    BgmLevel45 = 0,
    BgmLevel15 = 1,
    BgmGameStart = 2,
    BgmLevel30 = 3,
    BgmTitle = 4,
    SeBack = 5,
    SeRotate = 6,
    SeCursorMove = 7,
    SeGroupErased = 8,
    SeConfirm = 9,
    SeMenuMove = 10,
    SeBlinkEnd = 11,
    SePause = 12,
    SeLevelUp = 13,
    SeGameOver = 14,
};

class SoundController {
public:
    SoundController();
    virtual ~SoundController() = default;

    // Loads a sound and appends its handle (-1 when the load failed).
    AudioHandle addSound(const char* path);
    // Switches the music with a cross-fade; a track that is already current is left alone.
    bool playBgm(SoundIndex index);
    // Plays an effect once from its beginning.
    bool playEffect(SoundIndex index);
    // Lowers or restores the music volume.
    void toggleLowVolume();
    // One fade step; the main loop calls it once per pass, after the frame is shown.
    void updateFade();

    AudioHandle handleAt(SoundIndex index) const;

    std::vector<AudioHandle> handles;  // indexed by SoundIndex
    AudioHandle currentBgm = -1;
    int32_t currentVolume = 0;
    uint8_t fadingIn = 0;
    AudioHandle previousBgm = -1;
    int32_t previousVolume = 255;
    uint8_t fadingOut = 0;
    uint8_t soundOn = 1;
    int32_t lowVolumePercent = 100;
    uint8_t lowered = 0;
    int32_t fadeStep = 20;

private:
    // Sets a music volume, lowered while the music is lowered.
    void applyVolume(int32_t volume, AudioHandle handle) const;
};

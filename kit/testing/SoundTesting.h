#pragma once
// Testing interface of the kit's sound.

#include <cstddef>
#include <cstdint>

#include "kit/Sound.h"

// While held, the audio device plays silence and takes nothing from the mixer,
// so that tests pull every frame themselves and results do not depend on timing.
void holdAudioDevice(bool held);
// Takes (true) or gives back (false) the lock that the audio device's thread holds while it
// mixes: a process forked meanwhile finds it held. False when no device is open.
bool lockAudioDevice(bool locked);
// Mixes the next `frames` stereo frames (44100 Hz, interleaved left/right) into `out`.
void pullMixedFrames(int16_t* out, size_t frames);
// 1 while the sound plays, 0 when it does not, -1 for a bad handle.
int soundPlaying(AudioHandle handle);
// Stops the audio device and frees every sound, as shutdownKit does: for benchmarks that
// play sounds without initKit.
void closeTestAudio();
// The gain that a volume level gives (0 silent, 1 full).
float gainForVolume(int volume);

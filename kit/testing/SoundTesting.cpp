#include "kit/testing/SoundTesting.h"

#include "kit/internal/KitParts.h"
#include "kit/internal/Mixer.h"

void holdAudioDevice(bool held) { setAudioDeviceHeld(held); }

bool lockAudioDevice(bool locked) { return setAudioDeviceLocked(locked); }

void pullMixedFrames(int16_t* out, size_t frames) { kitMixer().mix(out, frames); }

int soundPlaying(AudioHandle handle) { return kitMixer().playing(handle); }

void closeTestAudio() { closeAudio(); }

float gainForVolume(int volume) { return volumeGain(volume); }

#pragma once
// The kit's sounds: Ogg Vorbis music and WAV effects mixed onto one audio device.
// Every sound is one voice; every call taking a handle ignores -1 (answering -1).

// A loaded sound; -1 means none.
using AudioHandle = int;

enum SoundStorage : int {
    StoreCompressed =
        1,  // one voice per sound, kept as loaded (music streams from its file's bytes)
};

enum PlayMode : int {
    PlayOnce = 0,
    PlayLoop = 1,
};

// Records how sounds loaded from now on are kept; 0.
int setSoundStorage(int storage);
// Loads an Ogg Vorbis or WAV file through the kit's StreamOps; the handle, or -1
// (with a KitLog line) when the file is missing or not a sound the kit can play.
// `bufferCount` and `reserved` are accepted for their callers and not used: each
// sound has one voice.
AudioHandle loadSoundFile(const char* path, int bufferCount, int reserved);
// Plays the sound in the background, from the beginning when `fromStart` is not 0
// (a sound that plays restarts), else from where it stopped; 0, or -1.
int startSound(AudioHandle handle, int mode, int fromStart);
// Stops the sound; 0, or -1.
int haltSound(AudioHandle handle);
// Volume 0..255 (below 0 silent, above 255 full) on a decibel curve; 0, or -1.
int setPlaybackVolume(int volume, AudioHandle handle);
// The sample rate the sound plays at, in Hz: a sound starts at its file's own
// rate, so 44100 is normal for the game's sounds and 47628 plays faster.
// 100..200000; 0, or -1 for a rate outside that range.
int setPlaybackRate(int hz, AudioHandle handle);

#pragma once
// How initKit and shutdownKit reach the kit's other parts. Internal to the kit (its own
// tests start one part alone).

#include <cstddef>

// Runs the file system's reset hook (which installs its default StreamOps) and
// records the start directory. Called by initKit.
void startKitFiles();
// Restores the start directory and runs the file system's shutdown hook. Called by shutdownKit.
void endKitFiles();

// Opens the audio device and starts the mixer; 0, or -1 when no device could be
// opened (the mixer still runs, so samples can be pulled in tests).
int openAudio();
// Stops the device and frees every sound.
void closeAudio();
// While held, the device plays silence and takes nothing from the mixer (the testing library
// holds it, so that tests pull every frame themselves).
void setAudioDeviceHeld(bool held);
// Takes (true) or gives back (false) SDL's lock on the device, which its thread holds while it
// mixes; false when no device is open.
bool setAudioDeviceLocked(bool locked);

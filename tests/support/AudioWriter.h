#pragma once
// Sound files made for tests: WAV images and Ogg Vorbis streams.

#include <cstdint>
#include <string>
#include <vector>

#include "support/FileBytes.h"

// A PCM WAV file: `samples` interleaved, each in the range of `bits` (8-bit
// values are written as given, unsigned 0..255).
std::vector<uint8_t> makeWav(int channels, int bits, int rate, const std::vector<int>& samples);
// An Ogg Vorbis stream of interleaved samples in -1..1.
std::vector<uint8_t> makeOggVorbis(int channels, int rate, const std::vector<float>& samples);

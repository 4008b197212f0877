#pragma once

#include <string>
#include <vector>

namespace tools {

// Writes 16-bit PCM stereo WAV from interleaved float samples in -1..1 (clamped).
void writeWav(const std::string& path, const std::vector<float>& interleaved, int rate);

}  // namespace tools

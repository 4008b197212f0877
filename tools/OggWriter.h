#pragma once

#include <string>
#include <vector>

namespace tools {

// Encodes interleaved stereo float samples as Ogg Vorbis (variable bit rate at `quality`,
// -0.1..1.0). The stream's last granule position is the exact sample count, so a decoder
// reports the track's true length.
void writeOgg(const std::string& path, const std::vector<float>& interleaved, int rate,
              float quality);

}  // namespace tools

#pragma once

// Synthesised music: five looping tracks built from a small pattern table each (tempo, key,
// chord progression, bass, drum and arpeggio patterns, melody rhythm). Every note is written
// into the track modulo its length, so release tails wrap round to the start and the loop has
// no seam.

#include <vector>

namespace tools {

constexpr int musicTrackCount = 5;

struct MusicTrack {
    std::vector<float> interleaved;  // stereo, audioRate
    int frames = 0;
    int bars = 0;
    int bpm = 0;
};

// track 0..4 is bgm/01.ogg .. bgm/05.ogg.
MusicTrack renderMusicTrack(int track);

}  // namespace tools

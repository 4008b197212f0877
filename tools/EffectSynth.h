#pragma once

// Short synthesised sound effects: envelopes, pitch sweeps and noise bursts.

#include <vector>

namespace tools {

constexpr int effectCount = 10;

// effect 0..9 is se/01.wav .. se/10.wav, in the game's order: back, rotate, cursor move, group
// erased, confirm, menu move, blink end, pause, level up, game over. Interleaved stereo.
std::vector<float> renderEffect(int effect);

}  // namespace tools

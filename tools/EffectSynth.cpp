/*
 * Builds each sound effect from a fixed list of short tones and mixes them into one buffer.
 * renderEffect picks a recipe per effect number, turning MIDI note numbers into hertz with note,
 * and passes the list to renderTones. renderTones adds each tone's swept, enveloped blend of sine,
 * odd-harmonic and filtered-noise parts into a mono track. It scales the track down only when its
 * peak passes 0.8, then copies each sample to both channels of the interleaved result.
 */
#include "tools/EffectSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "layout/AssetLayout.h"

namespace tools {

namespace {

constexpr double twoPi = 6.283185307179586;

// One voice of an effect; noise and square are shares taken from the sine, so the sine keeps 1 -
// noise - square of the mix.
struct Tone {
    double start;    // seconds
    double length;   // seconds
    double freq;     // Hz at the start
    double freqEnd;  // Hz at the end (exponential sweep)
    double decay;    // exponential decay rate per second
    float gain;
    float noise;   // share of noise
    float square;  // share of a square-ish partial
};

std::vector<float> renderTones(const std::vector<Tone>& tones, double seconds) {
    // The requested length is only a minimum: it grows to cover every tone's end plus 0.01 s. In
    // the game-over recipe the last note ends at 0.66 + 0.9 = 1.56 s, so 1.5 becomes 1.57.
    for (const Tone& t : tones) seconds = std::max(seconds, t.start + t.length + 0.01);
    const int frames = int(seconds * layout::audioRate);
    std::vector<float> mono(size_t(frames), 0.0f);
    // The noise state is shared by all tones and restarts with every call, so the same effect
    // number always renders the same samples.
    uint32_t rng = 0xBEEF;
    for (const Tone& t : tones) {
        int first = int(t.start * layout::audioRate);
        int count = int(t.length * layout::audioRate);
        double phase = 0;
        float lowNoise = 0;
        for (int i = 0; i < count && first + i < frames; ++i) {
            double time = double(i) / layout::audioRate;
            double frac = double(i) / count;
            // Exponential sweep from freq towards freqEnd as frac runs from 0 to 1; halfway
            // through the 500 to 1400 Hz swish f is 500 * sqrt(2.8), about 837 Hz.
            double f = t.freq * std::pow(t.freqEnd / t.freq, frac);
            // Phase is kept in cycles and accumulated sample by sample, so the sweep stays
            // continuous instead of jumping when f changes.
            phase += f / layout::audioRate;
            // A 90-frame linear attack and a 400-frame fade before the tone's end both multiply
            // the exponential decay, so a tone starts and stops without a step.
            float attack = std::min(1.0f, float(i) / 90.0f);
            float tail = std::min(1.0f, float(count - i) / 400.0f);
            float env = attack * tail * float(std::exp(-t.decay * time));
            double s = std::sin(twoPi * phase);
            double sq = std::sin(twoPi * phase) + std::sin(3 * twoPi * phase) / 3 +
                        std::sin(5 * twoPi * phase) / 5;
            // Linear congruential step; the state read as a signed 32-bit value and divided by
            // 2^31 gives noise in [-1, 1).
            rng = rng * 1664525u + 1013904223u;
            float nz = float(int32_t(rng)) / 2147483648.0f;
            // One-pole low-pass that moves 35% of the way to each new noise value, which softens
            // the hiss.
            lowNoise += (nz - lowNoise) * 0.35f;
            float v = float(s * (1 - t.square - t.noise) + sq * t.square * 0.8) +
                      lowNoise * t.noise * 1.6f;
            mono[size_t(first + i)] += v * env * t.gain;
        }
    }
    float peak = 0;
    for (float v : mono) peak = std::max(peak, std::fabs(v));
    // Only loud mixes are scaled, down to a peak of 0.8; quieter ones keep their level.
    float gain = peak > 0.8f ? 0.8f / peak : 1.0f;
    std::vector<float> out(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        out[size_t(i) * 2] = out[size_t(i) * 2 + 1] = mono[size_t(i)] * gain;
    }
    return out;
}

// MIDI note to hertz in equal temperament: note 69 is 440 Hz and every 12 steps double it, so note
// 81 gives 880 Hz.
double note(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

}  // namespace

// Each braced tone lists start, length, start and end frequency, decay rate, gain, noise share and
// square share. Every value other than 0 to 8 takes the default branch.
std::vector<float> renderEffect(int effect) {
    switch (effect) {
        case 0:  // back: two falling blips
            return renderTones({{0.0, 0.07, note(79), note(76), 20, 0.5f, 0, 0.3f},
                                {0.07, 0.12, note(72), note(70), 18, 0.5f, 0, 0.3f}},
                               0.2);
        case 1:  // rotate: a quick swish with a click
            return renderTones({{0.0, 0.13, 500, 1400, 14, 0.35f, 0.7f, 0},
                                {0.0, 0.03, 1800, 1200, 60, 0.35f, 0, 0}},
                               0.14);
        case 2:  // cursor move: a tiny tick
            return renderTones({{0.0, 0.045, 2200, 1900, 80, 0.45f, 0.1f, 0}}, 0.05);
        case 3:  // group erased: a bright chime
            return renderTones({{0.0, 0.35, note(84), note(84), 8, 0.4f, 0, 0.1f},
                                {0.05, 0.35, note(88), note(88), 8, 0.4f, 0, 0.1f},
                                {0.10, 0.40, note(91), note(91), 7, 0.4f, 0, 0.1f},
                                {0.0, 0.08, 3000, 6000, 40, 0.15f, 1.0f, 0}},
                               0.52);
        case 4:  // confirm: a rising pair
            return renderTones({{0.0, 0.08, note(76), note(76), 12, 0.5f, 0, 0.35f},
                                {0.08, 0.18, note(83), note(83), 10, 0.5f, 0, 0.35f}},
                               0.27);
        case 5:  // menu move: a soft blip
            return renderTones({{0.0, 0.07, note(86), note(84), 35, 0.5f, 0, 0.2f}}, 0.08);
        case 6:  // blink end: a pop with a falling sparkle
            return renderTones({{0.0, 0.12, 900, 200, 25, 0.45f, 0.6f, 0},
                                {0.02, 0.22, note(96), note(89), 14, 0.3f, 0, 0}},
                               0.26);
        case 7:  // pause: two bell notes
            return renderTones({{0.0, 0.16, note(81), note(81), 12, 0.45f, 0, 0.15f},
                                {0.12, 0.22, note(76), note(76), 10, 0.45f, 0, 0.15f}},
                               0.36);
        // Five notes 0.07 s apart, the last held 0.55 s with a slower decay, plus a high note
        // entering at 0.28 s.
        case 8: {  // level up: a rising fanfare
            std::vector<Tone> t;
            const int steps[] = {72, 76, 79, 84, 88};
            for (int i = 0; i < 5; ++i)
                t.push_back({0.07 * i, i == 4 ? 0.55 : 0.12, note(steps[i]), note(steps[i]),
                             i == 4 ? 3.5 : 9, 0.4f, 0, 0.4f});
            t.push_back({0.28, 0.55, note(91), note(91), 4, 0.25f, 0, 0.1f});
            return renderTones(t, 0.9);
        }
        default: {  // game over: a slow falling minor line over a low tone
            std::vector<Tone> t;
            const int steps[] = {72, 68, 65, 60};
            for (int i = 0; i < 4; ++i)
                t.push_back({0.22 * i, i == 3 ? 0.9 : 0.26, note(steps[i]), note(steps[i]),
                             i == 3 ? 2.5 : 5, 0.42f, 0, 0.45f});
            t.push_back({0.0, 1.4, note(48), note(45), 2.2, 0.3f, 0, 0.2f});
            return renderTones(t, 1.5);
        }
    }
}

}  // namespace tools

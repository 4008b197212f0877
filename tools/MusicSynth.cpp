/*
 * Composes and renders each background track from a pattern table. renderMusicTrack reads a
 * TrackPattern and derives a sixteenth-note step in samples. It seeds a phrase generator, then for
 * every bar queues pad chords, bass, drums, arpeggio and melody as Notes, which are rendered
 * straight into a Mixer's left and right buffers. Mixer::render synthesises each voice from shared
 * wave tables using FM, detuned saws, noise or pitch sweeps, wrapping past the end. A tanh limiter
 * and peak scaling finish the interleaved result, and a given track number always yields the same
 * samples.
 */
#include "tools/MusicSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "layout/AssetLayout.h"

namespace tools {

namespace {

constexpr double twoPi = 6.283185307179586;
constexpr int tableSize = 4096;

// Single-cycle wave tables read with linear interpolation: cheap enough for whole tracks.
struct WaveTables {
    // One extra entry, equal to the first, lets lookup read index i + 1 without wrapping.
    std::array<float, tableSize + 1> sine{}, saw{}, square{};
    WaveTables() {
        for (int i = 0; i <= tableSize; ++i) {
            double p = twoPi * i / tableSize;
            sine[i] = float(std::sin(p));
            double s = 0, q = 0;
            // The saw sums harmonics 1 to 10 and the square sums odd harmonics 1 to 9, each at 1/h
            // amplitude.
            for (int h = 1; h <= 10; ++h) s += std::sin(p * h) / h;
            for (int h = 1; h <= 9; h += 2) q += std::sin(p * h) / h;
            saw[i] = float(s * 0.55);
            square[i] = float(q * 0.8);
        }
    }
};
const WaveTables& tables() {
    // Built once on the first call and then shared by every note.
    static const WaveTables t;
    return t;
}

float lookup(const std::array<float, tableSize + 1>& t, double phase) {
    // Only the fractional part of phase is used, and floor keeps it in [0, 1) even for the
    // negative phases that modulation can produce. A phase of 2.25 reads entry 1024 exactly.
    double p = (phase - std::floor(phase)) * tableSize;
    int i = int(p);
    float f = float(p - i);
    return t[size_t(i)] + (t[size_t(i) + 1] - t[size_t(i)]) * f;
}

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

enum class Voice { Bass, Pad, Lead, Bell, Pluck, Kick, Snare, Hat };

struct Note {
    int start;     // sample
    int length;    // sample count before release
    double pitch;  // midi
    float gain;
    Voice voice;
};

struct Mixer {
    std::vector<float> left, right;
    int frames;
    uint32_t noise = 0x12345u;

    explicit Mixer(int n) : left(size_t(n)), right(size_t(n)), frames(n) {}

    // Linear congruential noise in [-1, 1). The state persists across notes, so each hit of a
    // noise voice sounds different.
    float nextNoise() {
        noise = noise * 1664525u + 1013904223u;
        return float(int32_t(noise)) / 2147483648.0f;
    }

    void add(int at, float l, float r) {
        // Samples past the last frame wrap to the start, so the release tails of late notes land
        // at the beginning of the track.
        size_t i = size_t(at % frames);
        left[i] += l;
        right[i] += r;
    }

    void render(const Note& n) {
        const WaveTables& t = tables();
        const double sr = layout::audioRate;
        double f = midiHz(n.pitch);
        int release = 0;
        float pan = 0;
        switch (n.voice) {
            case Voice::Bass:
                release = 2500;
                pan = 0;
                break;
            case Voice::Pad:
                release = 16000;
                pan = 0;
                break;
            case Voice::Lead:
                release = 5000;
                pan = 0.15f;
                break;
            case Voice::Bell:
                release = 30000;
                pan = -0.2f;
                break;
            case Voice::Pluck:
                release = 3000;
                pan = -0.35f;
                break;
            case Voice::Kick:
                release = 0;
                break;
            case Voice::Snare:
                release = 0;
                pan = 0.05f;
                break;
            case Voice::Hat:
                release = 0;
                pan = 0.3f;
                break;
        }
        // Drum voices have a release of 0, so i never reaches n.length and relEnv never divides by
        // the zero release.
        int total = n.length + release;
        // At pan 0 each side gets gain * 0.7; Pluck at -0.35 gets 0.945 of the gain on the left
        // and 0.455 on the right.
        float gl = n.gain * (1 - pan) * 0.5f * 1.4f, gr = n.gain * (1 + pan) * 0.5f * 1.4f;
        double ph = 0, ph2 = 0, ph3 = 0;
        float prevNoise = 0;
        for (int i = 0; i < total; ++i) {
            double time = i / sr;
            // Envelope: attack, body by voice, release after the note's length.
            float relEnv = i < n.length ? 1.0f : 1.0f - float(i - n.length) / float(release);
            float s = 0, sl = 0, sr2 = 0;
            bool stereo = false;
            switch (n.voice) {
                case Voice::Bass: {
                    float env = std::min(1.0f, float(i) / 120.0f) *
                                (0.7f + 0.3f * float(std::exp(-time * 8)));
                    // Two-operator FM with the modulator at the carrier frequency. The index falls
                    // from 3.7 towards 1.2, so the tone starts bright and mellows. Dividing by 2π
                    // turns the radian offset into cycles.
                    double index = 1.2 + 2.5 * std::exp(-time * 14);
                    float mod = lookup(t.sine, ph2);
                    s = lookup(t.sine, ph + index * mod / twoPi) * env * relEnv;
                    ph += f / sr;
                    ph2 += f / sr;
                    break;
                }
                case Voice::Pad: {
                    float env = std::min(1.0f, float(i) / 9000.0f) * relEnv;
                    // Two saws detuned 0.4% up and down, one per channel, sit over a shared sine
                    // an octave up. This path skips the pan gains and uses 0.7 on each side.
                    sl = (lookup(t.saw, ph) + lookup(t.sine, ph3 * 2) * 0.3f) * env;
                    sr2 = (lookup(t.saw, ph2) + lookup(t.sine, ph3 * 2) * 0.3f) * env;
                    stereo = true;
                    ph += f * 1.004 / sr;
                    ph2 += f * 0.996 / sr;
                    ph3 += f / sr;
                    break;
                }
                case Voice::Lead: {
                    float env = std::min(1.0f, float(i) / 200.0f) *
                                (0.65f + 0.35f * float(std::exp(-time * 6))) * relEnv;
                    // A 0.4% vibrato at 5.5 Hz that starts only after the first 0.18 s.
                    double vib = time > 0.18 ? 0.004 * std::sin(twoPi * 5.5 * time) : 0;
                    double index = 0.8 + 1.2 * std::exp(-time * 5);
                    float mod = lookup(t.sine, ph2);
                    s = (lookup(t.sine, ph + index * mod / twoPi) * 0.8f +
                         lookup(t.square, ph) * 0.2f) *
                        env;
                    ph += f * (1 + vib) / sr;
                    ph2 += f * (1 + vib) / sr;
                    break;
                }
                case Voice::Bell: {
                    // Bell and Pluck do not use relEnv; they fade instead over the last 2000 and
                    // 800 samples of length plus release.
                    float env = std::min(1.0f, float(i) / 60.0f) * float(std::exp(-time * 2.2)) *
                                std::min(1.0f, float(total - i) / 2000.0f);
                    double index = 2.2 * std::exp(-time * 3);
                    float mod = lookup(t.sine, ph2);
                    s = lookup(t.sine, ph + index * mod / twoPi) * env;
                    ph += f / sr;
                    // A modulator at 3.5 times the carrier gives inharmonic, bell-like partials.
                    ph2 += f * 3.5 / sr;
                    break;
                }
                case Voice::Pluck: {
                    float env = std::min(1.0f, float(i) / 40.0f) * float(std::exp(-time * 9)) *
                                std::min(1.0f, float(total - i) / 800.0f);
                    s = (lookup(t.square, ph) * 0.6f + lookup(t.sine, ph * 2) * 0.4f) * env;
                    ph += f / sr;
                    break;
                }
                case Voice::Kick: {
                    // Pitch starts at 158 Hz and falls towards 48 Hz; by 0.1 s it is near 55 Hz.
                    double fk = 48 + 110 * std::exp(-time * 28);
                    float env =
                        float(std::exp(-time * 9)) * std::min(1.0f, float(total - i) / 400.0f);
                    s = lookup(t.sine, ph) * env;
                    ph += fk / sr;
                    break;
                }
                case Voice::Snare: {
                    float env =
                        float(std::exp(-time * 22)) * std::min(1.0f, float(total - i) / 300.0f);
                    float nz = nextNoise();
                    // Noise plus a 190 Hz tone that dies away faster than the noise.
                    s = (nz * 0.75f + lookup(t.sine, ph) * 0.4f * float(std::exp(-time * 30))) *
                        env;
                    ph += 190 / sr;
                    break;
                }
                case Voice::Hat: {
                    float env =
                        float(std::exp(-time * 70)) * std::min(1.0f, float(total - i) / 100.0f);
                    float nz = nextNoise();
                    // The difference of successive noise samples acts as a simple high-pass and
                    // leaves a thin hiss.
                    s = (nz - prevNoise) * 0.5f * env;
                    prevNoise = nz;
                    break;
                }
            }
            if (stereo) {
                add(n.start + i, sl * n.gain * 0.7f, sr2 * n.gain * 0.7f);
            } else {
                add(n.start + i, s * gl, s * gr);
            }
        }
    }
};

// Semitone offsets of each scale degree above the tonic.
constexpr std::array<int, 7> majorScale = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> minorScale = {0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> dorianScale = {0, 2, 3, 5, 7, 9, 10};

struct TrackPattern {
    int bpm;
    int bars;
    int root;  // midi note of the key's tonic, bass register
    const std::array<int, 7>* scale;
    std::array<int, 8> chords;  // scale degree of each bar's chord, repeated
    bool sevenths;
    std::string_view bass;  // 16 steps: '0' root, '5' fifth, '8' octave, '.' hold/rest
    std::string_view kick;  // 16 steps, 'x' hit
    std::string_view snare;
    std::string_view hat;
    std::string_view arp;     // 16 steps: digit = chord tone index, '.' none
    std::string_view melody;  // 32 steps (two bars) of onsets: 'x'
    float bassGain, padGain, leadGain, arpGain, drumGain;
    Voice arpVoice;
    Voice leadVoice;
    uint32_t seed;
};

// bgm/01 .. bgm/05: levels 45, 15, game start, 30, title.
const std::array<TrackPattern, musicTrackCount> patterns = {{
    {150,
     20,
     45,
     &minorScale,
     {0, 5, 6, 4, 0, 5, 3, 4},
     false,
     "0.0.8.0.0.0.8.0.",
     "x...x...x...x...",
     "....x.......x...",
     "xxxxxxxxxxxxxxxx",
     "0120120120120121",
     "x.x.x.xxx...x.x.x.x.x.x.x...x...",
     0.55f,
     0.16f,
     0.30f,
     0.13f,
     0.55f,
     Voice::Pluck,
     Voice::Lead,
     45},
    {132,
     20,
     41,
     &majorScale,
     {0, 4, 5, 3, 0, 4, 5, 3},
     false,
     "0..08..05..08.5.",
     "x.....x...x.....",
     "....x.......x...",
     "..x...x...x...x.",
     "0.1.2.1.0.1.2.1.",
     "x..x..x.x...x.x.x..x..x.x.......",
     0.5f,
     0.18f,
     0.30f,
     0.13f,
     0.5f,
     Voice::Pluck,
     Voice::Lead,
     15},
    {120,
     16,
     48,
     &majorScale,
     {0, 3, 4, 0, 5, 3, 1, 4},
     false,
     "0...5...0...5.8.",
     "x.......x.......",
     "....x.......x...",
     "x.x.x.x.x.x.x.x.",
     "0.1.2.3.2.1.0.1.",
     "x.x.x...x.x.x...x...x.x.x.......",
     0.45f,
     0.18f,
     0.28f,
     0.12f,
     0.42f,
     Voice::Bell,
     Voice::Lead,
     3},
    {140,
     20,
     50,
     &dorianScale,
     {0, 0, 6, 6, 5, 5, 3, 4},
     false,
     "0..0..0.0..8..5.",
     "x..x..x...x.....",
     "....x.......x..x",
     "x.xxx.xxx.xxx.xx",
     "0.2.1.2.0.2.1.2.",
     "x..x..x.x.x.....x..x..x.x...x...",
     0.55f,
     0.15f,
     0.28f,
     0.13f,
     0.55f,
     Voice::Pluck,
     Voice::Lead,
     30},
    {92,
     12,
     51,
     &majorScale,
     {0, 5, 3, 4, 0, 5, 1, 4},
     true,
     "0.......5.......",
     "x...............",
     "................",
     "....x.......x...",
     "0...1...2...3...",
     "x...x...x.....x.x...x...x.......",
     0.42f,
     0.22f,
     0.0f,
     0.16f,
     0.25f,
     Voice::Bell,
     Voice::Bell,
     60},
}};

// Floor division by 7 maps a degree to an octave and a step, so negative degrees fall into lower
// octaves. With root 45 in minor, degree 9 is 45 + 12 + 3 = 60 and degree -1 is 45 - 12 + 10 = 43.
int scaleNote(const TrackPattern& p, int degree) {
    int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int d = degree - octave * 7;
    return p.root + octave * 12 + (*p.scale)[size_t(d)];
}

// Stacks thirds within the scale from the bar's degree. The eight-entry progression repeats every
// eight bars, and degrees past 6 move into the next octave in scaleNote.
std::vector<int> chordDegrees(const TrackPattern& p, int bar) {
    int d = p.chords[size_t(bar % 8)];
    std::vector<int> c = {d, d + 2, d + 4};
    if (p.sevenths) c.push_back(d + 6);
    return c;
}

// A two-bar phrase of melody degrees (one per onset), keeping near chord tones on the beat.
std::vector<int> makePhrase(const TrackPattern& p, int firstBar, uint32_t& rng) {
    // A private LCG that returns 15 bits. The caller's state advances, so successive phrases
    // differ.
    auto next = [&rng] {
        rng = rng * 1103515245u + 12345u;
        return (rng >> 16) & 0x7FFF;
    };
    std::vector<int> out;
    // Degrees stay between 7 and 16, from the tonic one octave up to the third two octaves up; the
    // phrase starts at 9, the third.
    int current = 9;
    for (int step = 0; step < 32; ++step) {
        if (p.melody[size_t(step)] != 'x') continue;
        // step / 16 picks which bar of the pair supplies the chord.
        std::vector<int> chord = chordDegrees(p, firstBar + step / 16);
        // Onsets on a beat snap to the nearest chord tone raised by one or two octaves. A random 0
        // or 1 is added to each distance so that ties break either way.
        if (step % 4 == 0) {
            int best = current, bestDist = 99;
            for (int c : chord) {
                for (int oct = 7; oct <= 14; oct += 7) {
                    int cand = c + oct;
                    int dist = std::abs(cand - current) + int(next() % 2);
                    if (dist < bestDist && cand >= 7 && cand <= 16) {
                        best = cand;
                        bestDist = dist;
                    }
                }
            }
            current = best;
        } else {
            // Off-beat onsets move by at most two degrees; steps of -1 and +1 are each twice as
            // likely as -2, +2 or staying.
            static const int moves[] = {-2, -1, -1, 1, 1, 2, 0};
            current = std::clamp(current + moves[next() % 7], 7, 16);
        }
        out.push_back(current);
    }
    return out;
}

}  // namespace

MusicTrack renderMusicTrack(int track) {
    const TrackPattern& p = patterns[size_t(track)];
    // Samples per sixteenth note: a quarter note lasts 60 / bpm seconds and holds four steps, so
    // at 120 bpm a step is 0.125 s of audio.
    const int step = int(std::lround(layout::audioRate * 60.0 / (p.bpm * 4)));
    const int barLength = step * 16;
    MusicTrack out;
    out.bars = p.bars;
    out.bpm = p.bpm;
    out.frames = barLength * p.bars;
    Mixer mix(out.frames);

    // Derived only from the pattern's seed, so the phrases come out the same on every render.
    uint32_t rng = p.seed * 2654435761u + 1;
    // Two phrases per progression half: A over bars 0-1, B over bars 2-3 (and 4-7 likewise).
    std::array<std::vector<int>, 4> phrases;
    for (int k = 0; k < 4; ++k) phrases[size_t(k)] = makePhrase(p, k * 2, rng);
    // The phrase that closes each four bars settles on the tonic.
    for (int k : {1, 3}) {
        // Degree 7 is the tonic an octave above the root. A pattern with no melody onsets has
        // empty phrases, which are left alone.
        if (!phrases[size_t(k)].empty()) phrases[size_t(k)].back() = 7;
    }

    for (int bar = 0; bar < p.bars; ++bar) {
        int barStart = bar * barLength;
        // Sections are four bars long. The first is the intro, with lighter drums, no snare in its
        // first two bars, and no melody for tracks that have a lead.
        int section = bar / 4;
        bool intro = section == 0;
        std::vector<int> chord = chordDegrees(p, bar);

        // Pad chord for the whole bar.
        for (int c : chord) {
            // Each chord tone sounds an octave above the bass register at a third of padGain. It
            // lasts one step short of the bar, so its release runs into the next bar.
            mix.render({barStart, barLength - step, double(scaleNote(p, c + 7)), p.padGain / 3,
                        Voice::Pad});
        }
        // Bass.
        for (int s = 0; s < 16; ++s) {
            char b = p.bass[size_t(s)];
            if (b == '.') continue;
            // A note lasts until the next non-'.' step, less a quarter step for a gap; with
            // "0.0.8." the first note lasts 2 steps minus step / 4.
            int len = 1;
            while (s + len < 16 && p.bass[size_t(s + len)] == '.') ++len;
            // '5' adds four scale degrees (the fifth) and '8' adds seven (the octave); any other
            // character plays the chord root. The final note is then dropped an octave.
            int deg = chord[0] + (b == '5' ? 4 : b == '8' ? 7 : 0);
            mix.render({barStart + s * step, len * step - step / 4, double(scaleNote(p, deg) - 12),
                        p.bassGain, Voice::Bass});
        }
        // Drums (lighter in the first section).
        float dg = p.drumGain * (intro ? 0.7f : 1.0f);
        for (int s = 0; s < 16; ++s) {
            int at = barStart + s * step;
            if (p.kick[size_t(s)] == 'x') mix.render({at, 11000, 0, dg, Voice::Kick});
            if (p.snare[size_t(s)] == 'x' && !(intro && bar < 2))
                mix.render({at, 6000, 0, dg * 0.55f, Voice::Snare});
            // Hats on the quarter beats are accented at 0.35 against 0.22 for the rest.
            if (p.hat[size_t(s)] == 'x')
                mix.render({at, 2500, 0, dg * (s % 4 == 0 ? 0.35f : 0.22f), Voice::Hat});
        }
        // Arpeggio.
        for (int s = 0; s < 16; ++s) {
            char a = p.arp[size_t(s)];
            if (a == '.') continue;
            // The digit indexes the chord modulo its size, so '3' on a triad plays the root again.
            int idx = (a - '0') % int(chord.size());
            // Adding fourteen degrees puts the arpeggio two octaves above the chord.
            mix.render({barStart + s * step, step, double(scaleNote(p, chord[size_t(idx)] + 14)),
                        p.arpGain, p.arpVoice});
        }
        // Melody from the second section on; odd sections answer an octave-doubled line.
        if (!intro || p.leadGain == 0) {
            // Uses one phrase per two bars and alternates between phrases 0-1 and 2-3 every four
            // bars: bar 5 uses phrase 2 and bar 7 uses phrase 3.
            int phraseIndex = (bar % 4) / 2 + ((bar / 4) % 2) * 2;
            const std::vector<int>& phrase = phrases[size_t(phraseIndex)];
            // onset counts every 'x' in all 32 steps, including those in the other bar of the
            // pair, so it indexes the phrase exactly as makePhrase filled it.
            int onset = 0;
            int half = (bar % 2) * 16;
            for (int s = 0; s < 32; ++s) {
                if (p.melody[size_t(s)] != 'x') continue;
                if (s >= half && s < half + 16) {
                    // Holds until the next onset, at most six steps, less a third of a step.
                    int len = 1;
                    while (s + len < 32 && p.melody[size_t(s + len)] != 'x' && len < 6) ++len;
                    double pitch = scaleNote(p, phrase[size_t(onset)] + 7);
                    // Tracks with leadGain 0 play the melody from bar 0 at a fallback gain of
                    // 0.22, cut to 60% during the intro; other tracks start it after the intro.
                    float gain = p.leadGain > 0 ? p.leadGain : 0.22f;
                    if (p.leadGain == 0 && intro) gain *= 0.6f;
                    mix.render({barStart + (s - half) * step, len * step - step / 3, pitch, gain,
                                p.leadVoice});
                    // From bar 12 on, tracks with a lead add a quieter Bell an octave above the
                    // melody.
                    if (section >= 3 && p.leadGain > 0)
                        mix.render({barStart + (s - half) * step, len * step - step / 3, pitch + 12,
                                    gain * 0.35f, Voice::Bell});
                }
                ++onset;
            }
        }
    }

    // Gentle limiter, then scale to just under full range.
    float peak = 0;
    for (int i = 0; i < out.frames; ++i) {
        // tanh softly squashes peaks; the largest remaining peak is then scaled to 0.85, and a
        // silent track keeps a gain of 1.
        mix.left[size_t(i)] = std::tanh(mix.left[size_t(i)]);
        mix.right[size_t(i)] = std::tanh(mix.right[size_t(i)]);
        peak = std::max({peak, std::fabs(mix.left[size_t(i)]), std::fabs(mix.right[size_t(i)])});
    }
    float gain = peak > 0 ? 0.85f / peak : 1.0f;
    out.interleaved.resize(size_t(out.frames) * 2);
    for (int i = 0; i < out.frames; ++i) {
        out.interleaved[size_t(i) * 2] = mix.left[size_t(i)] * gain;
        out.interleaved[size_t(i) * 2 + 1] = mix.right[size_t(i)] * gain;
    }
    return out;
}

}  // namespace tools

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/Sound.h"
#include "kit/testing/SoundTesting.h"
#include "support/AudioWriter.h"

namespace {

// A chord with a slow tremolo: enough content to keep the Vorbis decoder busy.
std::vector<float> music(int frames) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        double t = i / 44100.0;
        double tremolo = 0.6 + 0.4 * std::sin(2 * M_PI * 3 * t);
        double left = std::sin(2 * M_PI * 220 * t) + 0.5 * std::sin(2 * M_PI * 330 * t);
        double right = std::sin(2 * M_PI * 277 * t) + 0.3 * std::sin(2 * M_PI * 1100 * t);
        samples.push_back(float(0.2 * tremolo * left));
        samples.push_back(float(0.2 * tremolo * right));
    }
    return samples;
}

std::vector<int> effect(int frames) {
    std::vector<int> samples;
    for (int i = 0; i < frames; ++i) samples.push_back(int(8000 * std::sin(i * 0.07)));
    return samples;
}

// 16 voices: 8 looping Ogg tracks and 8 looping WAV effects at mixed volumes and rates.
void BM_MixOneSecond16Voices(benchmark::State& state) {
    char pattern[] = "/tmp/mixerbenchXXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no temp folder");
        return;
    }
    std::string folder = pattern;
    holdAudioDevice(true);
    std::vector<uint8_t> ogg = makeOggVorbis(2, 44100, music(44100 * 3));
    writeBytes(folder + "/music.ogg", ogg);
    writeBytes(folder + "/mono.wav", makeWav(1, 16, 22050, effect(22050)));
    std::vector<int> stereo = effect(2 * 44100);
    writeBytes(folder + "/stereo.wav", makeWav(2, 16, 44100, stereo));
    for (int i = 0; i < 16; ++i) {
        const char* name = i < 8 ? "/music.ogg" : (i % 2 ? "/mono.wav" : "/stereo.wav");
        AudioHandle handle = loadSoundFile((folder + name).c_str(), 3, -1);
        if (handle == -1) {
            state.SkipWithError("sound did not load");
            return;
        }
        setPlaybackVolume(255 - i * 12, handle);
        if (i % 3 == 0) setPlaybackRate(47628, handle);
        startSound(handle, PlayLoop, 1);
    }
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        for (int done = 0; done < 44100; done += 1024) pullMixedFrames(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["audio_seconds_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    closeTestAudio();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MixOneSecond16Voices)->Unit(benchmark::kMillisecond);

}  // namespace

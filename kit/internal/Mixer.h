#pragma once
// The kit's mixer: one voice per sound, mixed to 44100 Hz interleaved stereo.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "kit/internal/OggDecoder.h"
#include "kit/internal/WavDecoder.h"

constexpr int mixerRate = 44100;

// Where a voice takes its frames from: stereo 16-bit frames in blocks.
class VoiceSource {
public:
    virtual ~VoiceSource() = default;
    virtual int rate() const = 0;
    // The next block of frames (interleaved stereo), valid until the next call;
    // 0 frames at the end.
    virtual size_t nextBlock(const int16_t** frames) = 0;
    virtual bool rewind() = 0;
};

// Decoded frames held whole.
class PcmSource : public VoiceSource {
public:
    explicit PcmSource(PcmSound sound) : sound_(std::move(sound)) {}
    int rate() const override { return sound_.rate; }
    size_t nextBlock(const int16_t** frames) override;
    bool rewind() override;

private:
    PcmSound sound_;
    bool delivered_ = false;
};

// Frames decoded block by block as the voice plays.
class OggSource : public VoiceSource {
public:
    explicit OggSource(std::unique_ptr<OggDecoder> decoder) : decoder_(std::move(decoder)) {}
    int rate() const override { return decoder_->rate(); }
    size_t nextBlock(const int16_t** frames) override;
    bool rewind() override { return decoder_->rewind(); }

private:
    static constexpr size_t blockFrames = 1024;
    std::unique_ptr<OggDecoder> decoder_;
    int16_t block_[blockFrames * 2];
};

// One sound and its playing state. The voice resamples by linear interpolation
// between neighbouring frames with a fractional step of rate / 44100, so a rate
// change takes effect at the next frame.
class Voice {
public:
    explicit Voice(std::unique_ptr<VoiceSource> source);

    void start(bool loop, bool fromStart);
    void halt() { playing_ = false; }
    void setGain(float gain) { gain_ = gain; }
    void setRate(int hz) { step_ = static_cast<double>(hz) / mixerRate; }
    bool playing() const { return playing_; }
    // Adds `frames` output frames of this voice into the stereo accumulator.
    void mixInto(float* accumulator, size_t frames);

private:
    // The frame after `next_`; false at the end of a sound played once.
    bool fetch(float& left, float& right);
    bool refill();
    // Moves the output position on by one frame; false when the sound has ended.
    bool advance();
    void restart();

    std::unique_ptr<VoiceSource> source_;
    const int16_t* block_ = nullptr;
    size_t blockFrames_ = 0;
    size_t blockPosition_ = 0;
    bool loop_ = false;
    bool playing_ = false;
    bool finished_ = true;  // nothing more to play from the current position
    float gain_ = 1.0f;
    double step_ = 1.0;
    double fraction_ = 0.0;
    // The two source frames the output position lies between.
    float current_[2] = {0, 0};
    float next_[2] = {0, 0};
    bool nextValid_ = false;
};

// Gain of a volume level: 255 full, 0 and below silent, 40 dB between 1 and 255.
float volumeGain(int volume);

class Mixer {
public:
    int add(std::unique_ptr<Voice> voice);  // the handle
    int start(int handle, bool loop, bool fromStart);
    int halt(int handle);
    int setVolume(int handle, int volume);
    int setRate(int handle, int hz);
    int playing(int handle);
    // Mixes the next frames into interleaved stereo.
    void mix(int16_t* out, size_t frames);
    // Frees every voice.
    void clear();

private:
    Voice* find(int handle);

    std::mutex mutex_;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<float> accumulator_;
};

// The kit's one mixer.
Mixer& kitMixer();

#include "kit/internal/Mixer.h"

#include <algorithm>
#include <cmath>

size_t PcmSource::nextBlock(const int16_t** frames) {
    if (delivered_) return 0;
    delivered_ = true;
    *frames = sound_.samples.data();
    return sound_.frameCount();
}

bool PcmSource::rewind() {
    delivered_ = false;
    return true;
}

size_t OggSource::nextBlock(const int16_t** frames) {
    *frames = block_;
    return decoder_->decode(block_, blockFrames);
}

Voice::Voice(std::unique_ptr<VoiceSource> source) : source_(std::move(source)) {
    setRate(source_->rate());
}

bool Voice::refill() {
    blockPosition_ = 0;
    blockFrames_ = source_->nextBlock(&block_);
    return blockFrames_ > 0;
}

bool Voice::fetch(float& left, float& right) {
    if (blockPosition_ == blockFrames_ && !refill()) {
        // A looping sound goes on from its first frame; one that yields nothing even
        // then has nothing to loop over.
        if (!loop_ || !source_->rewind() || !refill()) return false;
    }
    const int16_t* frame = block_ + blockPosition_ * 2;
    ++blockPosition_;
    left = frame[0];
    right = frame[1];
    return true;
}

void Voice::restart() {
    finished_ = true;
    fraction_ = 0.0;
    blockFrames_ = 0;
    blockPosition_ = 0;
    if (!source_->rewind() || !fetch(current_[0], current_[1])) return;
    nextValid_ = fetch(next_[0], next_[1]);
    if (!nextValid_) next_[0] = next_[1] = 0;
    finished_ = false;
}

void Voice::start(bool loop, bool fromStart) {
    loop_ = loop;
    if (fromStart || finished_) restart();
    playing_ = !finished_;
}

bool Voice::advance() {
    fraction_ += step_;
    while (fraction_ >= 1.0) {
        fraction_ -= 1.0;
        if (!nextValid_) {
            playing_ = false;
            finished_ = true;
            return false;
        }
        current_[0] = next_[0];
        current_[1] = next_[1];
        nextValid_ = fetch(next_[0], next_[1]);
        if (!nextValid_) next_[0] = next_[1] = 0;
    }
    return true;
}

void Voice::mixInto(float* accumulator, size_t frames) {
    if (!playing_) return;
    if (gain_ <= 0.0f) {
        // A silent voice still moves on, so that a fade-in starts where the sound stands.
        for (size_t i = 0; i < frames && advance(); ++i) {
        }
        return;
    }
    for (size_t i = 0; i < frames; ++i) {
        float t = static_cast<float>(fraction_);
        accumulator[i * 2] += (current_[0] + (next_[0] - current_[0]) * t) * gain_;
        accumulator[i * 2 + 1] += (current_[1] + (next_[1] - current_[1]) * t) * gain_;
        if (!advance()) return;
    }
}

float volumeGain(int volume) {
    if (volume <= 0) return 0.0f;
    if (volume >= 255) return 1.0f;
    constexpr double rangeDb = 40.0;
    double db = rangeDb * (volume - 255) / 255.0;
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

int Mixer::add(std::unique_ptr<Voice> voice) {
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.push_back(std::move(voice));
    return static_cast<int>(voices_.size() - 1);
}

Voice* Mixer::find(int handle) {
    if (handle < 0 || static_cast<size_t>(handle) >= voices_.size()) return nullptr;
    return voices_[static_cast<size_t>(handle)].get();
}

int Mixer::start(int handle, bool loop, bool fromStart) {
    std::lock_guard<std::mutex> lock(mutex_);
    Voice* voice = find(handle);
    if (voice == nullptr) return -1;
    voice->start(loop, fromStart);
    return voice->playing() ? 0 : -1;
}

int Mixer::halt(int handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    Voice* voice = find(handle);
    if (voice == nullptr) return -1;
    voice->halt();
    return 0;
}

int Mixer::setVolume(int handle, int volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    Voice* voice = find(handle);
    if (voice == nullptr) return -1;
    voice->setGain(volumeGain(volume));
    return 0;
}

int Mixer::setRate(int handle, int hz) {
    std::lock_guard<std::mutex> lock(mutex_);
    Voice* voice = find(handle);
    if (voice == nullptr || hz < 100 || hz > 200000) return -1;
    voice->setRate(hz);
    return 0;
}

int Mixer::playing(int handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    Voice* voice = find(handle);
    if (voice == nullptr) return -1;
    return voice->playing() ? 1 : 0;
}

void Mixer::mix(int16_t* out, size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    accumulator_.assign(frames * 2, 0.0f);
    for (auto& voice : voices_) voice->mixInto(accumulator_.data(), frames);
    for (size_t i = 0; i < frames * 2; ++i) {
        float value = std::clamp(accumulator_[i], -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(std::lrint(value));
    }
}

void Mixer::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.clear();
}

Mixer& kitMixer() {
    static Mixer mixer;
    return mixer;
}

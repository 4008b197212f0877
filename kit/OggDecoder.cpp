#include "kit/internal/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

struct OggDecoder::State {
    FileBytes bytes;
    size_t position = 0;
    OggVorbis_File file;
    bool opened = false;
    // Decoded samples of the last packet read, not yet handed out.
    int16_t raw[2048];
    size_t rawFrames = 0;
    size_t rawPosition = 0;
    int rawChannels = 2;
};

namespace {

size_t readBytes(void* buffer, size_t size, size_t count, void* source) {
    auto* state = static_cast<OggDecoder::State*>(source);
    if (size == 0) return 0;
    size_t left = state->bytes.size() - state->position;
    size_t elements = std::min(count, left / size);
    // An empty file has no buffer at all: memcpy must not see its null pointer.
    if (elements == 0) return 0;
    std::memcpy(buffer, state->bytes.data() + state->position, elements * size);
    state->position += elements * size;
    return elements;
}

int seekBytes(void* source, ogg_int64_t offset, int origin) {
    auto* state = static_cast<OggDecoder::State*>(source);
    ogg_int64_t base = 0;
    if (origin == SEEK_CUR) {
        base = static_cast<ogg_int64_t>(state->position);
    } else if (origin == SEEK_END) {
        base = static_cast<ogg_int64_t>(state->bytes.size());
    } else if (origin != SEEK_SET) {
        return -1;
    }
    ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(state->bytes.size())) return -1;
    state->position = static_cast<size_t>(target);
    return 0;
}

long tellBytes(void* source) {
    return static_cast<long>(static_cast<OggDecoder::State*>(source)->position);
}

// Holes and bad packets are skipped; this many in a row end the stream.
constexpr int faultLimit = 32;

}  // namespace

OggDecoder::OggDecoder() : state_(std::make_unique<State>()) {}

OggDecoder::~OggDecoder() {
    if (state_->opened) ov_clear(&state_->file);
}

bool OggDecoder::open(FileBytes bytes, const char** reason) {
    auto fail = [&](const char* text) {
        if (reason != nullptr) *reason = text;
        return false;
    };
    if (state_->opened) return fail("already open");
    state_->bytes = std::move(bytes);
    state_->position = 0;
    const ov_callbacks callbacks = {readBytes, seekBytes, nullptr, tellBytes};
    if (ov_open_callbacks(state_.get(), &state_->file, nullptr, 0, callbacks) != 0) {
        return fail("not an Ogg Vorbis stream");
    }
    state_->opened = true;
    vorbis_info* info = ov_info(&state_->file, -1);
    if (info == nullptr || (info->channels != 1 && info->channels != 2)) {
        return fail("only mono and stereo are played");
    }
    if (info->rate < 100 || info->rate > 200000) return fail("sample rate out of range");
    rate_ = static_cast<int>(info->rate);
    if (ov_pcm_total(&state_->file, -1) <= 0) return fail("no audio");
    int16_t probe[2 * 64];
    if (decode(probe, 64) == 0) return fail("audio does not decode");
    if (!rewind()) return fail("stream cannot seek");
    return true;
}

size_t OggDecoder::decode(int16_t* out, size_t maxFrames) {
    State& state = *state_;
    if (!state.opened) return 0;
    int faults = 0;
    size_t done = 0;
    while (done < maxFrames) {
        if (state.rawPosition < state.rawFrames) {
            size_t frames = std::min(maxFrames - done, state.rawFrames - state.rawPosition);
            int channels = state.rawChannels;
            const int16_t* in = state.raw + state.rawPosition * channels;
            for (size_t i = 0; i < frames; ++i) {
                out[(done + i) * 2] = in[i * channels];
                out[(done + i) * 2 + 1] = in[i * channels + channels - 1];
            }
            state.rawPosition += frames;
            done += frames;
            continue;
        }
        int link = 0;
        long got = ov_read(&state.file, reinterpret_cast<char*>(state.raw), sizeof(state.raw), 0, 2,
                           1, &link);
        if (got == 0) break;
        if (got < 0) {
            if (got == OV_HOLE && ++faults < faultLimit) continue;
            break;
        }
        faults = 0;
        vorbis_info* info = ov_info(&state.file, link);
        int channels = info != nullptr ? info->channels : 0;
        if (channels != 1 && channels != 2) break;
        state.rawChannels = channels;
        state.rawFrames = static_cast<size_t>(got) / (2 * static_cast<size_t>(channels));
        state.rawPosition = 0;
    }
    return done;
}

bool OggDecoder::rewind() {
    state_->rawFrames = 0;
    state_->rawPosition = 0;
    return state_->opened && ov_pcm_seek(&state_->file, 0) == 0;
}

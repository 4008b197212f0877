#pragma once
// Ogg Vorbis music, decoded as it plays from an in-memory copy of its file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/internal/StreamFile.h"

class OggDecoder {
public:
    OggDecoder();
    ~OggDecoder();
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // Takes the file's bytes; false, with a short reason, when they are not an
    // Ogg Vorbis stream of one or two channels with audio that decodes.
    bool open(FileBytes bytes, const char** reason);
    int rate() const { return rate_; }
    // Decodes up to maxFrames interleaved stereo frames; 0 at the end of the
    // stream (a stream that cannot be decoded further ends there).
    size_t decode(int16_t* out, size_t maxFrames);
    // Back to the first frame; false when the stream cannot seek.
    bool rewind();

    struct State;  // the decoder's file, opaque outside its source

private:
    std::unique_ptr<State> state_;
    int rate_ = 0;
};

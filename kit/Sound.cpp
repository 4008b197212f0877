/*
 * Loads each sound whole through the kit's stream table, picks a decoder by the file's first four
 * bytes, and gives the result to the mixer as one voice. The playback calls pass handles straight
 * on to the mixer. A failed load is reported as a KitLog line with the path and the reason.
 */
#include "kit/Sound.h"

#include <cstring>
#include <string>
#include <vector>

#include "kit/KitLog.h"
#include "kit/internal/Mixer.h"
#include "kit/internal/OggDecoder.h"
#include "kit/internal/StreamFile.h"
#include "kit/internal/WavDecoder.h"

namespace {

int soundStorage = StoreCompressed;

void logLoadFailure(const char* path, const char* reason) {
    std::string line = "Sound file ";
    line += path != nullptr ? path : "(null)";
    line += " could not be loaded: ";
    line += reason;
    line += "\n";
    kitReport(line.c_str());
}

// Ogg bytes move into the decoder, which keeps them, while WAV is decoded to PCM at once; on
// failure the decoder, or the last line here, sets reason and null is returned.
std::unique_ptr<VoiceSource> makeSource(FileBytes bytes, const char** reason) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        auto decoder = std::make_unique<OggDecoder>();
        if (!decoder->open(std::move(bytes), reason)) return nullptr;
        return std::make_unique<OggSource>(std::move(decoder));
    }
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        PcmSound sound;
        if (!decodeWav(bytes.data(), bytes.size(), sound, reason)) return nullptr;
        return std::make_unique<PcmSource>(std::move(sound));
    }
    *reason = "neither Ogg Vorbis nor WAV";
    return nullptr;
}

}  // namespace

int setSoundStorage(int storage) {
    // Every storage keeps one voice per sound.
    soundStorage = storage;
    return 0;
}

AudioHandle loadSoundFile(const char* path, int bufferCount, int reserved) {
    (void)bufferCount;
    (void)reserved;
    FileBytes bytes;
    const char* failure = "";
    // failure is replaced with readWholeStream's reason when the read fails.
    if (!readWholeStream(path, bytes, &failure)) {
        logLoadFailure(path, failure);
        return -1;
    }
    const char* reason = "unknown";
    auto source = makeSource(std::move(bytes), &reason);
    if (!source) {
        logLoadFailure(path, reason);
        return -1;
    }
    return kitMixer().add(std::make_unique<Voice>(std::move(source)));
}

int startSound(AudioHandle handle, int mode, int fromStart) {
    // Any mode other than once or loop is refused before the mixer sees it.
    if (mode != PlayOnce && mode != PlayLoop) return -1;
    return kitMixer().start(handle, mode == PlayLoop, fromStart != 0);
}

int haltSound(AudioHandle handle) { return kitMixer().halt(handle); }

int setPlaybackVolume(int volume, AudioHandle handle) {
    return kitMixer().setVolume(handle, volume);
}

int setPlaybackRate(int hz, AudioHandle handle) { return kitMixer().setRate(handle, hz); }

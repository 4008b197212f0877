#include "records/ReplayDataStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kit/SystemCalls.h"

namespace {

// A replay's file name: its number in this many digits, then this end.
constexpr int replayNameDigits = 5;
constexpr std::string_view replayNameEnd = ".dat";

constexpr char replayFileMagic[3] = {'T', 'R', 'D'};
constexpr size_t replayHeaderSize = 7;
constexpr size_t replayRecordSize = 5;
constexpr size_t readChunkRecords = 4096;

void putInt32(std::vector<uint8_t>& out, int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

int32_t getInt32(const uint8_t* in) {
    return static_cast<int32_t>(static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                                static_cast<uint32_t>(in[2]) << 16 |
                                static_cast<uint32_t>(in[3]) << 24);
}

}  // namespace

std::string replayFileName(int32_t number) {
    // Room for "-2147483648.dat".
    char name[24];
    std::snprintf(name, sizeof name, "%0*d%s", replayNameDigits, static_cast<int>(number),
                  replayNameEnd.data());
    return name;
}

std::string replayFilePath(int32_t number) {
    return std::string(replayFolderPath) + "/" + replayFileName(number);
}

bool isReplayFileName(std::string_view name) {
    return name.size() == replayNameDigits + replayNameEnd.size() &&
           name.ends_with(replayNameEnd) &&
           std::all_of(name.begin(), name.begin() + replayNameDigits,
                       [](char c) { return c >= '0' && c <= '9'; });
}

void ReplayDataStream::startRecording(int32_t newSeed) {
    seed = newSeed;
    records_.clear();
    readPosition_ = 0;
    loadedNumber = -1;
}

void ReplayDataStream::recordInput(int32_t frame, ReplayInput input) {
    records_.push_back(ReplayInfo{frame, static_cast<uint8_t>(input)});
}

bool ReplayDataStream::save(int32_t number) const {
    std::vector<uint8_t> image;
    image.reserve(replayHeaderSize + replayRecordSize * records_.size());
    image.insert(image.end(), replayFileMagic, replayFileMagic + sizeof replayFileMagic);
    putInt32(image, seed);
    for (const ReplayInfo& record : records_) {
        putInt32(image, record.frame);
        image.push_back(record.input);
    }
    if (!nameTaken(replayFolderPath)) createFolder(replayFolderPath);
    return writeFileAtomically(replayFilePath(number).c_str(), image.data(), image.size());
}

LoadResult ReplayDataStream::load(int32_t number) {
    atEnd = false;
    // -1 names no file, so it never counts as loaded.
    if (number == loadedNumber && number != -1) {
        readPosition_ = 0;
        return LoadOk;
    }
    records_.clear();
    loadedNumber = -1;
    readPosition_ = 0;

    std::FILE* stream = openRegularFile(replayFilePath(number).c_str());
    if (stream == nullptr) return LoadNoFile;

    uint8_t header[replayHeaderSize];
    size_t headerSize = std::fread(header, 1, sizeof header, stream);
    if (headerSize < sizeof replayFileMagic ||
        std::memcmp(header, replayFileMagic, sizeof replayFileMagic) != 0) {
        std::fclose(stream);
        return LoadBadData;
    }
    // A file that ends inside the seed replaces only its low-order bytes.
    uint32_t seedBits = static_cast<uint32_t>(seed);
    for (size_t i = sizeof replayFileMagic; i < headerSize; ++i) {
        int shift = 8 * static_cast<int>(i - sizeof replayFileMagic);
        seedBits = (seedBits & ~(0xFFu << shift)) | static_cast<uint32_t>(header[i]) << shift;
    }
    seed = static_cast<int32_t>(seedBits);

    // Room for every whole record the file holds, up to the limit.
    long recordsStart = std::ftell(stream);
    if (recordsStart >= 0 && std::fseek(stream, 0, SEEK_END) == 0) {
        long end = std::ftell(stream);
        if (end > recordsStart) {
            size_t count = static_cast<size_t>(end - recordsStart) / replayRecordSize;
            records_.reserve(count < maxReplayRecords ? count : maxReplayRecords);
        }
        std::fseek(stream, recordsStart, SEEK_SET);
    }
    // Records are read in bounded chunks; a cut record at the end is ignored.
    uint8_t chunk[readChunkRecords * replayRecordSize];
    size_t pending = 0;
    bool more = headerSize == sizeof header;
    while (more && records_.size() < maxReplayRecords) {
        size_t got = std::fread(chunk + pending, 1, sizeof chunk - pending, stream);
        more = got == sizeof chunk - pending;
        pending += got;
        size_t whole = pending / replayRecordSize;
        for (size_t k = 0; k < whole && records_.size() < maxReplayRecords; ++k) {
            const uint8_t* record = chunk + k * replayRecordSize;
            records_.push_back(ReplayInfo{getInt32(record), record[4]});
        }
        size_t used = whole * replayRecordSize;
        std::memmove(chunk, chunk + used, pending - used);
        pending -= used;
    }
    std::fclose(stream);

    loadedNumber = number;
    return LoadOk;
}

bool ReplayDataStream::nextInput(int32_t frame, ReplayInput& input) {
    if (atEnd || readPosition_ >= records_.size() || records_[readPosition_].frame != frame) {
        input = InputNone;
        return false;
    }
    input = static_cast<ReplayInput>(records_[readPosition_].input);
    ++readPosition_;
    if (readPosition_ >= records_.size()) atEnd = true;
    return true;
}

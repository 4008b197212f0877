#include "support/LzCompressor.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr size_t MinMatch = 4;
constexpr size_t MaxMatch = 8195;
constexpr size_t MaxDistance = size_t{1} << 24;
constexpr int HashBits = 16;
constexpr int ChainDepth = 48;

uint32_t hash4(const uint8_t* p) {
    uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return (v * 2654435761u) >> (32 - HashBits);
}

}  // namespace

void LzCodeWriter::literal(uint8_t byte) {
    codes_.push_back(byte);
    if (byte == escape_) {
        codes_.push_back(byte);
        ++counts.escapedLiterals;
    } else {
        ++counts.literals;
    }
    ++producedBytes;
}

void LzCodeWriter::match(size_t length, size_t distance, bool repeatDistance, int form,
                         bool forceLengthByte) {
    if (length < MinMatch || length > MaxMatch) throw std::invalid_argument("match length");
    size_t lengthValue = length - MinMatch;
    bool lengthByte = lengthValue >= 32 || forceLengthByte;
    size_t distanceValue = distance - 1;
    if (repeatDistance) {
        form = 3;
    } else {
        int smallest = distanceValue < 0x100 ? 0 : distanceValue < 0x10000 ? 1 : 2;
        form = std::max(form, smallest);
    }
    unsigned value = static_cast<unsigned>(((lengthValue & 31) << 3) | (lengthByte ? 4 : 0) | form);
    // 255 has no code byte: every code byte but E stands for one value.
    if (value > 254) throw std::invalid_argument("code value 255");
    codes_.push_back(escape_);
    codes_.push_back(static_cast<uint8_t>(value >= escape_ ? value + 1 : value));
    if (lengthByte) codes_.push_back(static_cast<uint8_t>(lengthValue >> 5));
    if (form != 3) {
        for (int i = 0; i <= form; ++i)
            codes_.push_back(static_cast<uint8_t>(distanceValue >> (8 * i)));
    }
    ++counts.matchesByForm[form];
    if (lengthByte) ++counts.matchesWithLengthByte;
    producedBytes += length;
}

void LzCodeWriter::raw(std::initializer_list<uint8_t> bytes) {
    codes_.insert(codes_.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> LzCodeWriter::finish(int64_t unpackedSize) const {
    uint32_t unpacked = static_cast<uint32_t>(unpackedSize < 0 ? producedBytes : unpackedSize);
    uint32_t blockSize = static_cast<uint32_t>(codes_.size() + 9);
    // Sized at once: GCC 12 at -O3 takes an insert past the header for an overrun.
    std::vector<uint8_t> block(9 + codes_.size());
    for (int i = 0; i < 4; ++i) {
        block[i] = static_cast<uint8_t>(unpacked >> (8 * i));
        block[4 + i] = static_cast<uint8_t>(blockSize >> (8 * i));
    }
    block[8] = escape_;
    std::copy(codes_.begin(), codes_.end(), block.begin() + 9);
    return block;
}

std::vector<uint8_t> LzCompressor::compress(const uint8_t* data, size_t size,
                                            LzCodeCounts* counts) {
    std::array<size_t, 256> frequency{};
    for (size_t i = 0; i < size; ++i) ++frequency[data[i]];
    uint8_t escape = static_cast<uint8_t>(std::min_element(frequency.begin(), frequency.end()) -
                                          frequency.begin());

    LzCodeWriter writer(escape);
    std::vector<int64_t> head(size_t{1} << HashBits, -1);
    std::vector<int64_t> previous(size, -1);
    auto insert = [&](size_t at) {
        if (at + MinMatch > size) return;
        uint32_t h = hash4(data + at);
        previous[at] = head[h];
        head[h] = static_cast<int64_t>(at);
    };
    auto matchLength = [&](size_t at, size_t from) {
        size_t limit = std::min(MaxMatch, size - at);
        size_t length = 0;
        while (length < limit && data[from + length] == data[at + length]) ++length;
        return length;
    };

    size_t lastDistance = 0;
    size_t i = 0;
    while (i < size) {
        size_t bestLength = 0;
        size_t bestDistance = 0;
        bool repeat = false;
        if (i + MinMatch <= size) {
            // The previous distance + 1 costs no distance bytes.
            if (lastDistance != 0 && lastDistance + 1 <= i) {
                size_t length = matchLength(i, i - (lastDistance + 1));
                if (length >= MinMatch) {
                    bestLength = length;
                    bestDistance = lastDistance + 1;
                    repeat = true;
                }
            }
            int64_t candidate = head[hash4(data + i)];
            for (int depth = 0; candidate >= 0 && depth < ChainDepth; ++depth) {
                size_t distance = i - static_cast<size_t>(candidate);
                if (distance > MaxDistance) break;
                size_t length = matchLength(i, static_cast<size_t>(candidate));
                // An explicit distance must win by more than its bytes cost.
                if (length > bestLength + (repeat ? 2 : 0)) {
                    bestLength = length;
                    bestDistance = distance;
                    repeat = false;
                }
                candidate = previous[static_cast<size_t>(candidate)];
            }
        }
        if (bestLength >= MinMatch) {
            size_t lengthValue = bestLength - MinMatch;
            if (repeat && lengthValue >= 32 && (lengthValue & 31) == 31) --bestLength;
            writer.match(bestLength, bestDistance, repeat);
            lastDistance = bestDistance;
            for (size_t k = 0; k < bestLength; ++k) insert(i + k);
            i += bestLength;
        } else {
            writer.literal(data[i]);
            insert(i);
            ++i;
        }
    }
    if (counts != nullptr) *counts = writer.counts;
    return writer.finish();
}

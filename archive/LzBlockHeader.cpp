#include "archive/LzBlockHeader.h"

#include <cstring>

#include "archive/ArchiveFormat.h"

bool LzBlockHeader::read(const void* block, size_t available, LzBlockHeader* out) {
    if (block == nullptr || available < Size) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    LzBlockHeader header{readU32(bytes), readU32(bytes + 4), bytes[8]};
    if (header.blockSize < Size || header.blockSize > available) return false;
    *out = header;
    return true;
}

namespace {

// Copies a match of `length` bytes from `distance` back. Runs double so that no
// copy overlaps the bytes it reads.
inline void copyMatch(uint8_t* out, size_t distance, size_t length) {
    if (distance >= 16 && length <= 16) {
        std::memcpy(out, out - distance, 16);  // the caller made room for 16
        return;
    }
    while (length > distance) {
        std::memcpy(out, out - distance, distance);
        out += distance;
        length -= distance;
        distance *= 2;
    }
    std::memcpy(out, out - distance, length);
}

}  // namespace

int64_t LzBlockHeader::decompress(const void* block, size_t available, void* destination) {
    LzBlockHeader header;
    if (!read(block, available, &header)) return LzBadBlock;
    // A block without codes writes nothing.
    if (destination == nullptr || header.blockSize == Size) return header.blockUnpackedSize;

    const uint8_t* in = static_cast<const uint8_t*>(block) + Size;
    const uint8_t* const inEnd = static_cast<const uint8_t*>(block) + header.blockSize;
    uint8_t* const outStart = static_cast<uint8_t*>(destination);
    uint8_t* out = outStart;
    uint8_t* const outEnd = outStart + header.blockUnpackedSize;
    const uint8_t escape = header.escapeByte;
    size_t previousDistance = 0;  // 0: no match yet in this block

    while (in < inEnd) {
        // Literals up to the next escape byte move as one run.
        if (*in != escape) {
            const void* found = std::memchr(in, escape, static_cast<size_t>(inEnd - in));
            const uint8_t* runEnd = found ? static_cast<const uint8_t*>(found) : inEnd;
            size_t run = static_cast<size_t>(runEnd - in);
            if (run > static_cast<size_t>(outEnd - out)) return LzBadBlock;
            std::memcpy(out, in, run);
            out += run;
            in = runEnd;
            continue;
        }
        if (inEnd - in < 2) return LzBadBlock;
        uint8_t code = in[1];
        in += 2;
        if (code == escape) {
            if (out == outEnd) return LzBadBlock;
            *out++ = escape;
            continue;
        }
        unsigned value = code > escape ? code - 1u : code;
        size_t length = value >> 3;
        if (value & 4) {
            if (in == inEnd) return LzBadBlock;
            length |= static_cast<size_t>(*in++) << 5;
        }
        length += 4;
        size_t distance;
        unsigned form = value & 3;
        if (form == 3) {
            if (previousDistance == 0) return LzBadBlock;
            distance = previousDistance + 1;
        } else {
            size_t bytes = form + 1;
            if (static_cast<size_t>(inEnd - in) < bytes) return LzBadBlock;
            distance = in[0];
            if (form >= 1) distance |= static_cast<size_t>(in[1]) << 8;
            if (form == 2) distance |= static_cast<size_t>(in[2]) << 16;
            in += bytes;
            distance += 1;
        }
        previousDistance = distance;
        if (distance > static_cast<size_t>(out - outStart)) return LzBadBlock;
        size_t room = static_cast<size_t>(outEnd - out);
        if (length > room) return LzBadBlock;
        if (distance >= 16 && length <= 16 && room < 16) {
            std::memcpy(out, out - distance, length);
        } else {
            copyMatch(out, distance, length);
        }
        out += length;
    }
    // Codes that stop short of the size leave the rest of the output unwritten.
    if (out != outEnd) return LzBadBlock;
    return header.blockUnpackedSize;
}

#include "archive/ArchiveKey.h"

#include <cstring>

void ArchiveKey::apply(size_t size, void* buffer, uint64_t position, const ArchiveKey& key) {
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    size_t phase = static_cast<size_t>(position % ArchiveKeyLength);
    size_t i = 0;
    // Bytewise up to the next multiple of 12, then two key periods at a time.
    while (i < size && phase != 0) {
        bytes[i++] ^= key.bytes[phase];
        phase = (phase + 1) % ArchiveKeyLength;
    }
    // Two key periods make three 64-bit words.
    uint8_t twice[2 * ArchiveKeyLength];
    std::memcpy(twice, key.bytes.data(), ArchiveKeyLength);
    std::memcpy(twice + ArchiveKeyLength, key.bytes.data(), ArchiveKeyLength);
    uint64_t words[3];
    std::memcpy(words, twice, sizeof(words));
    for (; i + sizeof(words) <= size; i += sizeof(words)) {
        uint64_t data[3];
        std::memcpy(data, bytes + i, sizeof(data));
        data[0] ^= words[0];
        data[1] ^= words[1];
        data[2] ^= words[2];
        std::memcpy(bytes + i, data, sizeof(data));
    }
    for (size_t k = 0; i < size; ++i, ++k) bytes[i] ^= twice[k];
}

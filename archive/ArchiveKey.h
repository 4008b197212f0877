#pragma once
// The 12-byte key with which every byte of an archive file is scrambled by its
// absolute file offset.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr size_t ArchiveKeyLength = 12;

// The byte every position takes when no key string is given (before the transform).
inline constexpr uint8_t DefaultKeyFillByte = 0xAA;
// The five constants of the position transform (bytes 2, 5, 9, 10 and 11).
inline constexpr uint8_t KeyTransformConstant1 = 0x3C;
inline constexpr uint8_t KeyTransformConstant2 = 0x96;
inline constexpr uint8_t KeyTransformConstant3 = 0x5E;
inline constexpr uint8_t KeyTransformConstant4 = 0xC3;
inline constexpr uint8_t KeyTransformConstant5 = 0x71;
// The byte of every position of the fallback key (no transform).
inline constexpr uint8_t FallbackKeyByte = 0xA5;

struct ArchiveKey {
    std::array<uint8_t, ArchiveKeyLength> bytes{};

    // From a key string (its first 12 characters, a shorter one repeated), or
    // from the fill byte when keyString is null or empty; then transformed.
    static constexpr ArchiveKey derive(const char* keyString);
    // The key the open functions fall back to when the first one fails.
    static constexpr ArchiveKey fallback();

    // XORs `size` bytes lying at absolute file offset `position`; encodes and decodes.
    static void apply(size_t size, void* buffer, uint64_t position, const ArchiveKey& key);

    bool operator==(const ArchiveKey&) const = default;
};

namespace archive_key_detail {
constexpr uint8_t swapNibbles(uint8_t value) {
    return static_cast<uint8_t>((value << 4) | (value >> 4));
}
constexpr uint8_t rotateRight3(uint8_t value) {
    return static_cast<uint8_t>((value >> 3) | (value << 5));
}
constexpr uint8_t rotateLeft3(uint8_t value) {
    return static_cast<uint8_t>((value << 3) | (value >> 5));
}
}  // namespace archive_key_detail

constexpr ArchiveKey ArchiveKey::derive(const char* keyString) {
    using namespace archive_key_detail;
    ArchiveKey key;
    size_t length = 0;
    while (keyString != nullptr && keyString[length] != '\0') ++length;
    for (size_t i = 0; i < ArchiveKeyLength; ++i) {
        // An empty string has nothing to repeat: it gives the fill byte too.
        key.bytes[i] =
            length == 0 ? DefaultKeyFillByte : static_cast<uint8_t>(keyString[i % length]);
    }
    auto& b = key.bytes;
    b[0] = static_cast<uint8_t>(~b[0]);
    b[1] = swapNibbles(b[1]);
    b[2] ^= KeyTransformConstant1;
    b[3] = static_cast<uint8_t>(~swapNibbles(b[3]));
    b[4] = static_cast<uint8_t>(~b[4]);
    b[5] ^= KeyTransformConstant2;
    b[6] = static_cast<uint8_t>(~b[6]);
    b[7] = static_cast<uint8_t>(~rotateRight3(b[7]));
    b[8] = rotateLeft3(b[8]);
    b[9] ^= KeyTransformConstant3;
    b[10] = static_cast<uint8_t>(swapNibbles(b[10]) ^ KeyTransformConstant4);
    b[11] ^= KeyTransformConstant5;
    return key;
}

constexpr ArchiveKey ArchiveKey::fallback() {
    ArchiveKey key;
    for (auto& byte : key.bytes) byte = FallbackKeyByte;
    return key;
}

inline constexpr ArchiveKey DefaultArchiveKey = ArchiveKey::derive(nullptr);
inline constexpr ArchiveKey FallbackArchiveKey = ArchiveKey::fallback();

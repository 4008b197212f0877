#pragma once
// The records of the archive file format as they lie in the decoded bytes, and
// the little-endian readers that take them out of a buffer.

#include <cstdint>
#include <cstring>

inline constexpr uint16_t ArchiveMagic = 0x5844;  // the bytes 'D' 'X'
inline constexpr uint16_t MaxArchiveVersion = 3;
inline constexpr uint32_t StoredMarker = 0xFFFFFFFF;
inline constexpr uint32_t NoParentOffset = 0xFFFFFFFF;
inline constexpr uint32_t DirectoryAttribute = 0x10;

inline uint16_t readU16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline uint32_t readU32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}
inline uint64_t readU64(const uint8_t* bytes) {
    return readU32(bytes) | (static_cast<uint64_t>(readU32(bytes + 4)) << 32);
}

struct ArchiveHeader {
    static constexpr size_t Size = 24;
    uint16_t headerMagic;
    uint16_t formatVersion;
    uint32_t headerBlockSize;
    uint32_t dataAreaOffset;
    uint32_t headerBlockOffset;
    uint32_t fileTableOffset;
    uint32_t dirTableOffset;

    static ArchiveHeader read(const uint8_t* bytes) {
        return {readU16(bytes),      readU16(bytes + 2),  readU32(bytes + 4), readU32(bytes + 8),
                readU32(bytes + 12), readU32(bytes + 16), readU32(bytes + 20)};
    }
    // File-table entries are 40 bytes before version 2, then 44 with PackedSize.
    uint32_t entrySize() const { return formatVersion < 2 ? 40u : 44u; }
};

struct ArchiveFileEntry {
    uint32_t nameOffset;
    uint32_t entryAttributes;
    uint64_t creationTime;
    uint64_t lastAccessTime;
    uint64_t lastWriteTime;
    uint32_t dataOffset;
    uint32_t unpackedSize;
    uint32_t packedSize;  // StoredMarker for the 40-byte form

    static ArchiveFileEntry read(const uint8_t* bytes, uint16_t formatVersion) {
        return {readU32(bytes),      readU32(bytes + 4),
                readU64(bytes + 8),  readU64(bytes + 16),
                readU64(bytes + 24), readU32(bytes + 32),
                readU32(bytes + 36), formatVersion < 2 ? StoredMarker : readU32(bytes + 40)};
    }
    bool isDirectory() const { return (entryAttributes & DirectoryAttribute) != 0; }
    bool isCompressed() const { return packedSize != StoredMarker; }
};

struct ArchiveDirectory {
    static constexpr size_t Size = 16;
    uint32_t parentOffset;
    uint32_t entryCount;
    uint32_t firstEntryOffset;

    static ArchiveDirectory read(const uint8_t* bytes) {
        return {readU32(bytes + 4), readU32(bytes + 8), readU32(bytes + 12)};
    }
    bool isRoot() const { return parentOffset == NoParentOffset; }
};

// Shift-JIS lead bytes: the byte after one belongs to the same character.
inline bool isShiftJisLeadByte(uint8_t byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// A zeroed buffer, or null when it cannot be allocated (game code throws no exceptions).
#include <memory>
#include <new>
inline std::unique_ptr<uint8_t[]> allocateBytes(size_t size) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size == 0 ? 1 : size]());
}
// The same without the zero fill, for a buffer that is written whole before it is read.
inline std::unique_ptr<uint8_t[]> allocateUninitializedBytes(size_t size) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size == 0 ? 1 : size]);
}

// The two in-memory modes of Archive: an image held by the caller, and the
// whole archive file read into a buffer of the archive's own.

#include <cstring>

#include "archive/Archive.h"
#include "kit/PlainFile.h"
#include "kit/SystemCalls.h"

int Archive::openMemory(void* memory, size_t size, const char* keyString) {
    if (isOpen() || memory == nullptr || size < ArchiveHeader::Size) return -1;
    uint8_t* bytes = static_cast<uint8_t*>(memory);
    key = ArchiveKey::derive(keyString);
    uint8_t copy[ArchiveHeader::Size];
    std::memcpy(copy, bytes, sizeof(copy));
    ArchiveKey::apply(sizeof(copy), copy, 0, key);
    if (ArchiveHeader::read(copy).headerMagic != ArchiveMagic) {
        key = FallbackArchiveKey;
        std::memcpy(copy, bytes, sizeof(copy));
        ArchiveKey::apply(sizeof(copy), copy, 0, key);
        if (ArchiveHeader::read(copy).headerMagic != ArchiveMagic) {
            key = {};
            return -1;
        }
    }
    ArchiveKey::apply(size, bytes, 0, key);
    header = ArchiveHeader::read(bytes);
    sourceSize = size;
    headerBlock = bytes + header.headerBlockOffset;
    bool valid = header.headerMagic == ArchiveMagic && header.formatVersion <= MaxArchiveVersion &&
                 uint64_t{header.headerBlockOffset} + header.headerBlockSize <= size &&
                 validateTables();
    if (!valid) {
        ArchiveKey::apply(size, bytes, 0, key);  // the caller's bytes are back
        clear();
        return -1;
    }
    image = bytes;
    imageSize = size;
    currentDir = 0;
    inMemory = userMemory = 1;
    return 0;
}

int Archive::openFullLoad(const char* path, const char* keyString, int async) {
    if (isOpen()) return -1;
    key = ArchiveKey::derive(keyString);
    StreamHandle file = openPlainFile(path, 0, 1, 1);
    if (file == 0) return -1;
    seekPlainFile(file, 0, SeekEnd);
    int64_t size = tellPlainFile(file);
    seekPlainFile(file, 0, SeekSet);
    sourceSize = size < 0 ? 0 : static_cast<uint64_t>(size);
    if (sourceSize < ArchiveHeader::Size || sourceSize > SIZE_MAX ||
        !(ownedImage = allocateBytes(static_cast<size_t>(sourceSize))) || !readHeader(file) ||
        !readHeaderBlock(file)) {
        closePlainFile(file);
        clear();
        return -1;
    }
    image = ownedImage.get();
    imageSize = static_cast<size_t>(sourceSize);
    loadFile = file;
    seekPlainFile(file, 0, SeekSet);
    readPlainFile(image, imageSize, 1, file);
    loadPending = 1;
    currentDir = 0;
    inMemory = 1;
    userMemory = 0;
    if (async == 0) {
        while (pollFullLoad() == 0) sleepMilliseconds(0);
    }
    return 0;
}

int Archive::pollFullLoad() {
    if (loadPending == 0) return 1;
    if (plainFileIdle(loadFile) == 0) return 0;
    closePlainFile(loadFile);
    loadFile = 0;
    ArchiveKey::apply(imageSize, image, 0, key);
    loadPending = 0;
    return 1;
}

void Archive::completePendingLoad() {
    while (pollFullLoad() == 0) sleepMilliseconds(0);
}

uint8_t* Archive::memoryImage() {
    completePendingLoad();
    return inMemory == 1 ? image : nullptr;
}

int Archive::getFileLocation(const char* path, uint64_t* offset, uint32_t* size) {
    std::optional<ArchiveFileEntry> entry = findEntry(path);
    if (!entry || !entryDataInside(*entry)) return -1;
    if (offset != nullptr) *offset = entryDataPosition(*entry);
    if (size != nullptr) *size = entry->unpackedSize;
    return 0;
}

int Archive::closeAndClear() {
    close();
    clear();
    return 0;
}

#include "archive/Archive.h"

#include <cstring>
#include <vector>

#include "archive/ArchiveSearch.h"
#include "kit/PlainFile.h"
#include "kit/SystemCalls.h"

bool hasPathSeparator(const char* path) {
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(path); *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') return true;
        if (isShiftJisLeadByte(*p) && p[1] != '\0') ++p;
    }
    return false;
}

Archive::~Archive() { close(); }

void Archive::clear() {
    header = {};
    stream = 0;
    image = nullptr;
    headerBlock = nullptr;
    currentDir = 0;
    key = {};
    inMemory = userMemory = 0;
    imageSize = 0;
    loadPending = 0;
    loadFile = 0;
    sourceSize = 0;
    ownedHeaderBlock.reset();
    ownedImage.reset();
}

void Archive::readDecoded(int64_t position, StreamHandle file, void* buffer, size_t size,
                          const ArchiveKey& key) {
    if (position == -1) position = tellPlainFile(file);
    // A read that delivers nothing leaves zeros, not stale bytes. One that is
    // under way fills the whole buffer, which must then be left to it.
    if (readPlainFile(buffer, size, 1, file) != 1) std::memset(buffer, 0, size);
    while (plainFileIdle(file) == 0) sleepMilliseconds(0);
    ArchiveKey::apply(size, buffer, static_cast<uint64_t>(position), key);
}

bool Archive::readHeader(StreamHandle file) {
    uint8_t bytes[ArchiveHeader::Size];
    seekPlainFile(file, 0, SeekSet);
    readDecoded(0, file, bytes, sizeof(bytes), key);
    header = ArchiveHeader::read(bytes);
    if (header.headerMagic != ArchiveMagic) {
        key = FallbackArchiveKey;
        seekPlainFile(file, 0, SeekSet);
        readDecoded(0, file, bytes, sizeof(bytes), key);
        header = ArchiveHeader::read(bytes);
    }
    return header.headerMagic == ArchiveMagic && header.formatVersion <= MaxArchiveVersion &&
           sourceSize >= ArchiveHeader::Size;
}

bool Archive::readHeaderBlock(StreamHandle file) {
    // The tables are read whole: a block past the bound of an asset is no archive of ours.
    if (static_cast<uint64_t>(header.headerBlockOffset) + header.headerBlockSize > sourceSize ||
        header.headerBlockSize > largestAssetBytes) {
        return false;
    }
    ownedHeaderBlock = allocateUninitializedBytes(header.headerBlockSize);
    if (!ownedHeaderBlock) return false;
    headerBlock = ownedHeaderBlock.get();
    seekPlainFile(file, header.headerBlockOffset, SeekSet);
    readDecoded(header.headerBlockOffset, file, headerBlock, header.headerBlockSize, key);
    return validateTables();
}

namespace {

uint64_t plainFileSize(StreamHandle file) {
    seekPlainFile(file, 0, SeekEnd);
    int64_t size = tellPlainFile(file);
    seekPlainFile(file, 0, SeekSet);
    return size < 0 ? 0 : static_cast<uint64_t>(size);
}

}  // namespace

int Archive::openStream(const char* path, const char* keyString) {
    if (isOpen()) return -1;
    StreamHandle file = openPlainFile(path, 0, 1, 1);
    if (file == 0) return -1;
    key = ArchiveKey::derive(keyString);
    sourceSize = plainFileSize(file);
    if (!readHeader(file) || !readHeaderBlock(file)) {
        closePlainFile(file);
        clear();
        return -1;
    }
    stream = file;
    currentDir = 0;
    inMemory = userMemory = 0;
    return 0;
}

// Every offset, count and name length of the tables that navigation can reach
// is checked against the header block, so that later reads need no checks.
bool Archive::validateTables() const {
    const uint64_t blockSize = header.headerBlockSize;
    if (header.fileTableOffset > blockSize || header.dirTableOffset > blockSize) return false;
    const uint64_t dirTableSize = blockSize - header.dirTableOffset;
    const uint64_t fileTableSize = blockSize - header.fileTableOffset;
    const uint64_t entrySize = header.entrySize();
    if (dirTableSize < ArchiveDirectory::Size) return false;

    auto nameOk = [&](uint32_t offset) {
        if (offset + uint64_t{4} > blockSize) return false;
        uint64_t words = readU16(headerBlock + offset);
        uint64_t storedStart = offset + 4 + words * 4;
        if (words == 0 || storedStart > blockSize) return false;
        if (headerBlock[storedStart - 1] != 0) return false;  // the padding ends the name
        return std::memchr(headerBlock + storedStart, 0, blockSize - storedStart) != nullptr;
    };

    std::vector<bool> seenDirectory(dirTableSize);
    std::vector<uint32_t> pending{0};
    seenDirectory[0] = true;
    auto reach = [&](uint32_t offset) {
        if (offset + uint64_t{ArchiveDirectory::Size} > dirTableSize) return false;
        if (!seenDirectory[offset]) {
            seenDirectory[offset] = true;
            pending.push_back(offset);
        }
        return true;
    };
    // Directories do not share entries, so their counts cannot sum past the table.
    uint64_t entriesLeft = fileTableSize / entrySize;
    while (!pending.empty()) {
        ArchiveDirectory directory = directoryAt(pending.back());
        pending.pop_back();
        if (!directory.isRoot() && !reach(directory.parentOffset)) return false;
        if (directory.entryCount > entriesLeft) return false;
        entriesLeft -= directory.entryCount;
        if (directory.firstEntryOffset + directory.entryCount * entrySize > fileTableSize) {
            return false;
        }
        for (uint32_t i = 0; i < directory.entryCount; ++i) {
            ArchiveFileEntry entry = entryAt(directory, i);
            if (!nameOk(entry.nameOffset)) return false;
            if (entry.isDirectory() && !reach(entry.dataOffset)) return false;
        }
    }
    return true;
}

ArchiveDirectory Archive::directoryAt(uint32_t offset) const {
    return ArchiveDirectory::read(headerBlock + header.dirTableOffset + offset);
}

ArchiveFileEntry Archive::entryAt(const ArchiveDirectory& directory, uint32_t index) const {
    const uint8_t* bytes = headerBlock + header.fileTableOffset + directory.firstEntryOffset +
                           static_cast<size_t>(index) * header.entrySize();
    return ArchiveFileEntry::read(bytes, header.formatVersion);
}

const char* Archive::paddedName(uint32_t nameOffset) const {
    return reinterpret_cast<const char*>(headerBlock + nameOffset + 4);
}

const char* Archive::storedName(uint32_t nameOffset) const {
    return paddedName(nameOffset) + static_cast<size_t>(nameWords(nameOffset)) * 4;
}

bool Archive::entryDataInside(const ArchiveFileEntry& entry) const {
    uint64_t length =
        entry.isCompressed() && header.formatVersion >= 2 ? entry.packedSize : entry.unpackedSize;
    return entryDataPosition(entry) + length <= sourceSize;
}

const uint8_t* Archive::lookUp(uint32_t directoryOffset, const ArchiveLookupName& name,
                               bool wantDirectory) const {
    ArchiveDirectory directory = directoryAt(directoryOffset);
    const uint8_t* bytes = headerBlock + header.fileTableOffset + directory.firstEntryOffset;
    const uint32_t entrySize = header.entrySize();
    for (uint32_t i = 0; i < directory.entryCount; ++i, bytes += entrySize) {
        bool isDirectory = (readU32(bytes + 4) & DirectoryAttribute) != 0;
        if (isDirectory != wantDirectory) continue;
        uint32_t nameOffset = readU32(bytes);
        const uint8_t* record = headerBlock + nameOffset;
        if (name.matches(readU16(record), readU16(record + 2), record + 4)) return bytes;
    }
    return nullptr;
}

int Archive::enterDirectory(const ArchiveLookupName& name) {
    completePendingLoad();
    const uint8_t* entry = lookUp(currentDir, name, true);
    if (entry == nullptr) return -1;
    currentDir = readU32(entry + 32);
    return 0;
}

int Archive::walk(const char* path, int restoreOnFailure, ArchiveLookupName* out,
                  const char** stoppedAt) {
    const uint32_t start = currentDir;
    const char* p = path;
    ArchiveLookupName name;
    for (;;) {
        size_t length = name.set(p);
        if (length == 0 && (*p == '/' || *p == '\\')) {
            currentDir = 0;
        } else if (enterDirectory(name) != 0) {
            if (restoreOnFailure == 1) currentDir = start;
            if (out != nullptr) *out = name;
            if (stoppedAt != nullptr) *stoppedAt = p + length;
            return -1;
        }
        p += length;
        if (*p == '\0' || p[1] == '\0') {
            if (out != nullptr) *out = name;
            return 0;
        }
        ++p;
    }
}

int Archive::changeDirectory(const char* path, int restoreOnFailure, ArchiveLookupName* out) {
    completePendingLoad();
    if (std::strcmp(path, ".") == 0) return 0;
    if (std::strcmp(path, "\\") == 0 || std::strcmp(path, "/") == 0) {
        currentDir = 0;
        return 0;
    }
    if (std::strcmp(path, "..") == 0) {
        ArchiveDirectory directory = directoryAt(currentDir);
        if (directory.isRoot()) return -1;
        currentDir = directory.parentOffset;
        return 0;
    }
    if (!hasPathSeparator(path)) {
        ArchiveLookupName name;
        name.set(path);
        if (out != nullptr) *out = name;
        return enterDirectory(name);
    }
    return walk(path, restoreOnFailure, out, nullptr);
}

std::optional<ArchiveFileEntry> Archive::findEntry(const char* path) {
    completePendingLoad();
    const uint32_t remembered = currentDir;
    auto name = std::make_unique<ArchiveLookupName>();
    const uint8_t* found = nullptr;
    if (!hasPathSeparator(path)) {
        name->set(path);
        found = lookUp(currentDir, *name, false);
    } else {
        const char* stoppedAt = nullptr;
        bool atDirectory = std::strcmp(path, "\\") == 0 || std::strcmp(path, "/") == 0 ||
                           walk(path, 0, name.get(), &stoppedAt) == 0;
        // Only the last component (at most one separator behind it) may be a file.
        if (!atDirectory && (stoppedAt[0] == '\0' || stoppedAt[1] == '\0')) {
            found = lookUp(currentDir, *name, false);
        }
    }
    currentDir = remembered;
    if (found == nullptr) return std::nullopt;
    return ArchiveFileEntry::read(found, header.formatVersion);
}

int Archive::close() {
    if (!isOpen()) return 0;
    completePendingLoad();
    if (inMemory == 1 && userMemory == 1) {
        // The caller gets back the bytes it gave.
        ArchiveKey::apply(imageSize, image, 0, key);
    } else if (inMemory == 0) {
        closePlainFile(stream);
    }
    clear();
    return 0;
}

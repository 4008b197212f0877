#include "archive/ArchiveFile.h"

#include <cstring>

#include "archive/Archive.h"
#include "archive/LzBlockHeader.h"
#include "kit/PlainFile.h"
#include "kit/SystemCalls.h"

namespace {

// No code yields more than 8195 bytes from two code bytes: a larger UnpackedSize
// cannot come out of the block and is not allocated.
constexpr uint64_t MaxBytesPerCodeByte = 4098;

}  // namespace

bool ArchiveFile::unpack(const uint8_t* block) {
    LzBlockHeader header;
    if (!LzBlockHeader::read(block, entry.packedSize, &header) ||
        header.blockSize != entry.packedSize || header.blockUnpackedSize != entry.unpackedSize) {
        return false;
    }
    return LzBlockHeader::decompress(block, entry.packedSize, unpacked.get()) != LzBadBlock;
}

int ArchiveFile::open(Archive* owner, const char* pathInside, int asyncReads) {
    std::optional<ArchiveFileEntry> found = owner->findEntry(pathInside);
    if (!found || !owner->entryDataInside(*found)) return -1;
    archive = owner;
    entry = *found;
    position = 0;
    atEof = 0;
    async = asyncReads;
    pendingState = PendingNone;
    unpacked.reset();
    packed.reset();
    if (owner->header.formatVersion < 2 || !entry.isCompressed()) return 0;

    // A compressed file is taken into memory whole: one past the bound of an asset is refused,
    // so that no archive can make the game allocate more.
    if (entry.packedSize < LzBlockHeader::Size || entry.packedSize > largestAssetBytes ||
        entry.unpackedSize > largestAssetBytes ||
        entry.unpackedSize > (entry.packedSize - LzBlockHeader::Size) * MaxBytesPerCodeByte ||
        !(unpacked = allocateUninitializedBytes(entry.unpackedSize))) {
        close();
        return -1;
    }
    const uint64_t blockPosition = owner->entryDataPosition(entry);
    if (owner->inMemory == 1) {
        if (!unpack(owner->memoryImage() + blockPosition)) {
            close();
            return -1;
        }
        return 0;
    }
    if (!(packed = allocateUninitializedBytes(entry.packedSize))) {
        close();
        return -1;
    }
    pendingPosition = blockPosition;
    seekPlainFile(owner->stream, static_cast<int64_t>(blockPosition), SeekSet);
    if (async == 1) {
        if (readPlainFile(packed.get(), entry.packedSize, 1, owner->stream) != 1) {
            std::memset(packed.get(), 0, entry.packedSize);  // nothing is on its way
        }
        pendingState = PendingPacked;
        return 0;
    }
    Archive::readDecoded(static_cast<int64_t>(blockPosition), owner->stream, packed.get(),
                         entry.packedSize, owner->key);
    bool ok = unpack(packed.get());
    packed.reset();
    if (!ok) {
        close();
        return -1;
    }
    return 0;
}

int ArchiveFile::poll() {
    if (async == 0 || pendingState == PendingNone) return 1;
    if (plainFileIdle(archive->stream) == 0) return 0;
    if (pendingState == PendingPacked) {
        ArchiveKey::apply(entry.packedSize, packed.get(), pendingPosition, archive->key);
        if (!unpack(packed.get())) {
            // Too late to fail the open: the file reads as empty.
            unpacked.reset();
            entry.unpackedSize = 0;
            position = 0;
        }
        packed.reset();
    } else {
        ArchiveKey::apply(pendingSize, pendingBuffer, pendingPosition, archive->key);
    }
    pendingState = PendingNone;
    return 1;
}

void ArchiveFile::waitForPending() {
    while (poll() == 0) sleepMilliseconds(1);
}

size_t ArchiveFile::read(void* buffer, size_t size) {
    waitForPending();
    if (atEof) return 0;
    if (position >= entry.unpackedSize) {
        atEof = 1;
        return 0;
    }
    size_t n = std::min<uint64_t>(size, entry.unpackedSize - position);
    if (unpacked) {
        std::memcpy(buffer, unpacked.get() + position, n);
    } else if (archive->inMemory == 1) {
        std::memcpy(buffer, archive->memoryImage() + archive->entryDataPosition(entry) + position,
                    n);
    } else {
        const uint64_t target = archive->entryDataPosition(entry) + position;
        pendingPosition = target;
        if (tellPlainFile(archive->stream) != static_cast<int64_t>(target)) {
            seekPlainFile(archive->stream, static_cast<int64_t>(target), SeekSet);
        }
        if (async == 1) {
            readPlainFile(buffer, n, 1, archive->stream);
            pendingBuffer = buffer;
            pendingSize = n;
            pendingState = PendingPlain;
        } else {
            Archive::readDecoded(static_cast<int64_t>(target), archive->stream, buffer, n,
                                 archive->key);
        }
    }
    position += static_cast<int64_t>(n);
    atEof = 0;
    return n;
}

int ArchiveFile::seek(int64_t offset, int origin) {
    waitForPending();
    const int64_t size = entry.unpackedSize;
    // Far beyond any file either way: kept in range so that the sums cannot overflow.
    constexpr int64_t farOffset = int64_t{1} << 40;
    offset = offset < -farOffset ? -farOffset : offset > farOffset ? farOffset : offset;
    int64_t target;
    if (origin == 1) {
        target = position + offset;
    } else if (origin == 2) {
        target = size + offset;
    } else {
        target = offset;
    }
    position = target < 0 ? 0 : target > size ? size : target;
    atEof = 0;
    return 0;
}

int64_t ArchiveFile::tell() {
    waitForPending();
    return position;
}

int ArchiveFile::eof() {
    waitForPending();
    return atEof ? -1 : 0;
}

int ArchiveFile::close() {
    if (archive != nullptr) waitForPending();
    *this = ArchiveFile{};
    return 0;
}

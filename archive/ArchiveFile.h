#pragma once
// One file opened inside an archive: a stored file is read from the archive as
// asked for, a compressed one is decompressed whole when it opens.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "archive/ArchiveFormat.h"

class Archive;

enum PendingRead : int32_t { PendingNone = 0, PendingPacked = 1, PendingPlain = 2 };

class ArchiveFile {
public:
    Archive* archive = nullptr;
    ArchiveFileEntry entry{};
    std::unique_ptr<uint8_t[]> unpacked;  // the whole file, compressed entries only
    std::unique_ptr<uint8_t[]> packed;    // the compressed block on its way in
    int32_t atEof = 0;
    int64_t position = 0;
    int32_t async = 0;
    PendingRead pendingState = PendingNone;
    uint64_t pendingPosition = 0;
    void* pendingBuffer = nullptr;
    size_t pendingSize = 0;

    // 0, or -1 when the archive has no such file, its data lies outside the
    // archive, or its compressed block is malformed.
    int open(Archive* owner, const char* pathInside, int asyncReads);
    size_t read(void* buffer, size_t size);
    int seek(int64_t offset, int origin);
    int64_t tell();
    int eof();
    // 1 when no read is pending (completing one whose bytes have arrived), else 0.
    int poll();
    int close();

    uint32_t size() const { return entry.unpackedSize; }

private:
    void waitForPending();
    // Decompresses `packed` into `unpacked`; false for a malformed block.
    bool unpack(const uint8_t* block);
};

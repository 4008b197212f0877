#pragma once
// The table of twelve stream operations through which every loader of the kit
// reads files. The kit starts with its plain set; a file system layered over
// the kit (the archive file system) installs its own set and takes part in the
// kit's start and end through FileSystemHooks.

#include <cstddef>
#include <cstdint>

#include "kit/FileFindInfo.h"

// A stream handle; 0 is never a valid handle.
using StreamHandle = uint32_t;
// A find handle; -1 is never a valid handle.
using FindHandle = intptr_t;

enum SeekOrigin : int { SeekSet = 0, SeekCurrent = 1, SeekEnd = 2 };

struct StreamOps {
    StreamHandle (*open)(const char* path, int useCache, int reserved, int async);  // 0 on failure
    int (*close)(StreamHandle handle);  // 0; -1 bad handle
    int64_t (*tell)(StreamHandle handle);
    int (*seek)(StreamHandle handle, int64_t offset, int origin);                  // 0
    size_t (*read)(void* buffer, size_t size, size_t count, StreamHandle handle);  // amount read
    int (*eof)(StreamHandle handle);                 // -1 at end, else 0
    int (*idle)(StreamHandle handle);                // 1 when no asynchronous read is pending
    int (*changeDir)(const char* path);              // 0
    int (*getDir)(char* buffer, size_t bufferSize);  // 0; the working directory, cut to fit
    FindHandle (*findFirst)(const char* pattern, FileFindInfo* info);  // -1 when nothing matches
    int (*findNext)(FindHandle handle, FileFindInfo* info);            // 0, -1 when no more
    int (*findClose)(FindHandle handle);                               // 0

    bool operator==(const StreamOps&) const = default;
};

// The largest file the kit's loaders take in whole, and the largest part of an archive taken into
// memory at once: far above any of the game's assets, so that a huge file in an asset's place
// costs neither the memory nor the time to read it.
inline constexpr int64_t largestAssetBytes = int64_t{16} << 20;

// The table the kit's loaders read through (the kit's plain set until another is installed).
StreamOps& kitStreamOps();
// The kit's plain set (openPlainFile and its family).
const StreamOps& plainStreamOps();

// A file system layered over the kit: `reset` runs at the start of initKit (it
// resets its state and installs its default table), `shutdown` at the end of
// shutdownKit, after the working directory has been restored.
struct FileSystemHooks {
    void (*reset)() = nullptr;
    void (*shutdown)() = nullptr;
};
void setFileSystemHooks(const FileSystemHooks& hooks);

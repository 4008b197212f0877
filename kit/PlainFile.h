#pragma once
// The kit's plain file streams over POSIX files, the plain set of StreamOps.

#include "kit/StreamOps.h"

// Opens a regular file for binary reading; 0 when it cannot be opened or is no regular file
// (a folder, a named pipe, a device), silently and without waiting.
// With useCache or async a file-access thread may serve the stream; `reserved` is unused.
StreamHandle openPlainFile(const char* path, int useCache, int reserved, int async);
int closePlainFile(StreamHandle handle);
int64_t tellPlainFile(StreamHandle handle);
int seekPlainFile(StreamHandle handle, int64_t offset, int origin);
// Reads whole elements only: with fewer than `size` bytes left nothing more is read.
size_t readPlainFile(void* buffer, size_t size, size_t count, StreamHandle handle);
int plainFileAtEnd(StreamHandle handle);  // -1 at the end, else 0
int plainFileIdle(StreamHandle handle);   // 1 when no read is in flight
int changePlainDirectory(const char* path);
int getPlainDirectory(char* buffer, size_t bufferSize);
FindHandle findFirstPlainFile(const char* pattern, FileFindInfo* info);
int findNextPlainFile(FindHandle handle, FileFindInfo* info);
int findClosePlainFile(FindHandle handle);

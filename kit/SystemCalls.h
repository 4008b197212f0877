#pragma once
// POSIX equivalents of the operating-system calls that the programs' own code makes.

#include <cstddef>
#include <cstdint>

// Shows a modal error message box (UTF-8). Without a display the message goes to
// standard error and the program goes on.
void showErrorMessageBox(const char* text, const char* caption);
// Deletes a file; false when it could not be deleted (missing, no access).
bool deleteFile(const char* path);
// True when a file or folder of that path exists.
bool fileExists(const char* path);
// Sleeps the calling thread (0 yields).
void sleepMilliseconds(int milliseconds);
// Milliseconds of a monotonic clock, wrapping like a 32-bit timer.
uint32_t readSystemMilliseconds();
// Writes `size` bytes as the whole new content of `path`: the bytes go to a
// temporary file in the same folder, are flushed to disk and renamed over the
// old file, so that a failure at any moment leaves either the old file or the
// new one. False (and the old file untouched) when any step fails.
bool writeFileAtomically(const char* path, const void* data, size_t size);

#pragma once
// POSIX equivalents of the operating-system calls that the programs' own code makes.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Shows a modal error message box (UTF-8). Without a display the message is said through
// kitReport ("caption: text", each line after the program's name) and the program goes on.
void showErrorMessageBox(const char* text, const char* caption);
// The same box, where a display shows one; false, and nothing said, where none can be shown: for
// a message that the program reports on standard error itself.
bool showErrorMessageBoxOnScreen(const char* text, const char* caption);
// Deletes a file; false when it could not be deleted (missing, no access).
bool deleteFile(const char* path);
// True when a file or folder of that path exists.
bool fileExists(const char* path);
// True when anything has that name: a file, a folder, a special file or a link, even a link
// that leads nowhere.
bool nameTaken(const char* path);
// The folder that holds `path`: "." for a bare name, "/" for a name at the root.
std::string folderOf(const std::string& path);
// Makes a folder (not its parents); true when it was made.
bool createFolder(const char* path);
// The folder that holds the running program, ending in '/'; empty when it cannot be told.
std::string programFolder();
// Sleeps the calling thread (0 yields).
void sleepMilliseconds(int milliseconds);
// Milliseconds of a monotonic clock, wrapping like a 32-bit timer.
uint32_t readSystemMilliseconds();
// Opens a file for binary reading; null when it is missing or unreadable, or is no plain file
// (a folder in its place).
std::FILE* openRegularFile(const char* path);
// Opens a file for reading without waiting, so that a named pipe or a device in its place
// cannot hold the program up; the descriptor stays non-blocking. -1 when it is missing or
// unreadable, or is no regular file. With `info`, the file's status goes there.
int openRegularFileDescriptor(const char* path, struct stat* info = nullptr);
// Where a write of `path` lands: the path itself or, when it is a symbolic link, the end of its
// chain of links (a relative link counts from the folder that holds it; a link to a name not made
// yet ends at that name). Empty when the chain goes on too long (a loop) or cannot be read.
std::string linkChainEnd(const char* path);
// Whether writeFileAtomically could put a new file in place of `path` (at the end of its links):
// true for a missing file, or a regular file that could be written in place. A folder in its
// place, or a file the user made read-only (even where root could write it anyway), is not.
bool canWriteAtomically(const char* path);
// Writes `size` bytes as the whole new content of `path`: the bytes go to a
// temporary file in the same folder, are flushed to disk and renamed over the
// old file, so that a failure at any moment leaves either the old file or the
// new one. Through a symbolic link the file at the end of its links is replaced, from a
// temporary file beside it, and the link stays. The new file keeps the old one's permissions.
// False, and nothing written, when canWriteAtomically says no; false, and the old file untouched,
// when any step fails (also a write cut by the file-size limit, whose signal is ignored from the
// first call on).
bool writeFileAtomically(const char* path, const void* data, size_t size);
// Copies the file `from` to the new name `to`, whole or not at all, through a temporary file
// beside `to` that is flushed to disk first. Never replaces anything: false, and nothing
// changed, when `to` is taken, `from` cannot be read, or any step fails.
bool copyToNewFile(const char* from, const char* to);

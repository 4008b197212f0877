#pragma once
// An exclusive lock on a file, held until it is released or the process ends: it keeps a second
// program off what the first works on. It is flock's, so it binds every process that asks for
// it on that file, whatever its user, display or environment.

#include <string>

enum class FileLockResult {
    Held,           // this object holds the lock now
    HeldByAnother,  // another open of the file holds it
    CannotMake,     // the file is missing and its folder cannot be written
    Failed,         // the file cannot be opened or locked for another reason
};

class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Makes the file when it is missing (mode 0666 less the umask) and takes the lock without
    // waiting. A file that this user may only read is locked all the same.
    FileLockResult acquire(const char* path);
    void release();
    bool held() const { return file_ >= 0; }
    // The system's words for the last answer other than Held or HeldByAnother.
    const std::string& failureReason() const { return failureReason_; }

private:
    int file_ = -1;
    std::string failureReason_;
};

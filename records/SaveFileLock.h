#pragma once
// Held by every read-and-rewrite of the save file: the game's ranking write at a game's end, the
// key tool's OK, and the start's removal of what cut writes left beside the file. The two
// programs may run side by side: a writer that finds the other writing waits for it, and then
// reads what the other wrote, so neither undoes the other's write nor clears away its new file.
// It is held around that file work alone: a box that tells the player how it went comes after.

#include "kit/FileLock.h"

// A write takes milliseconds; a holder this long has stopped, and the write is refused.
inline constexpr int saveFileLockWaitMilliseconds = 60000;

class SaveFileLock {
public:
    // Waits for the lock on the save file as it is then.
    SaveFileLock();
    SaveFileLock(const SaveFileLock&) = delete;
    SaveFileLock& operator=(const SaveFileLock&) = delete;

    // Another program kept the file locked past the wait: write nothing. Where nothing could be
    // locked, the work goes on and finds the file as it is: a save file that is missing, or no
    // regular file, has no writer to wait for (nor can anyone read and rewrite it), and one that
    // cannot be opened or locked cannot tell.
    bool refused() const { return refused_; }

private:
    FileLock lock_;
    bool refused_ = false;
};

/*
 * Constructing takes the save file's lock, waiting at most saveFileLockWaitMilliseconds.
 */
#include "records/SaveFileLock.h"

#include "records/SaveData.h"

// Any result but HeldByAnother, a failed lock included, leaves refused_ false.
SaveFileLock::SaveFileLock()
    : refused_(lock_.acquireReplacedFile(saveFilePath, saveFileLockWaitMilliseconds) ==
               FileLockResult::HeldByAnother) {}

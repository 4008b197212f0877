#include "records/SaveFileLock.h"

#include "records/SaveData.h"

SaveFileLock::SaveFileLock()
    : taken_(lock_.acquireReplacedFile(saveFilePath, saveFileLockWaitMilliseconds) !=
             FileLockResult::HeldByAnother) {}

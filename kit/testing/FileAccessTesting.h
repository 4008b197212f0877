#pragma once
// Testing hook of the plain file streams.

// While held, the file-access threads start no read, so that asynchronous reads
// stay pending (plainFileIdle answers 0) until released. A seek, read or close on
// a stream with a pending read waits for it, so release before calling them
// (closePlainFile alone completes its pending read even while held).
void holdFileAccessThreads(bool held);

#pragma once
// The plain file streams' hold on their file-access threads. Internal to the kit: the testing
// library holds them, so that asynchronous reads stay pending.

// While held, the file-access threads start no read (see kit/testing/FileAccessTesting.h).
void setPlainFileReadsHeld(bool held);

#include "kit/testing/FileAccessTesting.h"

#include "kit/internal/PlainFileReads.h"

void holdFileAccessThreads(bool held) { setPlainFileReadsHeld(held); }

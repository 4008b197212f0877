#pragma once
#include <cstdint>

#include "kit/DateTimeRecord.h"

// One entry found by a file search.
struct FileFindInfo {
    char name[260];
    int32_t isDirectory;
    int32_t size;      // low 32 bits of the size in bytes
    int32_t sizeHigh;  // high 32 bits
    DateTimeRecord creationTime;
    DateTimeRecord lastWriteTime;
};

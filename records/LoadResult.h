#pragma once
// The answer of both file readers, the save file's and the replay files'.

#include <cstdint>

enum LoadResult : int32_t {
    LoadOk = 0,
    LoadNoFile = 1,   // the file cannot be opened
    LoadBadData = 2,  // wrong magic, or for the save file a check-value mismatch
};

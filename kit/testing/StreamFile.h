#pragma once
// Whole-file reading through the kit's StreamOps, as the kit's loaders do it.

#include <cstdint>
#include <vector>

// Reads the whole file into `out`; false (and `out` empty) when it cannot be
// opened or read, or is larger than the loaders accept (1 GiB).
bool readWholeStream(const char* path, std::vector<uint8_t>& out);

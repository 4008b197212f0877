#pragma once
// Ways a save file gets damaged on disk, for the tests of what the game keeps of it.

#include <cstdint>
#include <vector>

struct SaveFileDamage {
    const char* what;
    void (*damage)(std::vector<uint8_t>& file);
};

// The magic, the length and the check value each fail one of these; the entry byte is the first
// of the fifth entry (a 39-byte header, then 27 bytes an entry).
inline constexpr SaveFileDamage saveFileDamages[] = {
    {"one bit of the magic", [](std::vector<uint8_t>& file) { file[0] ^= 0x01; }},
    {"cut to 300 bytes", [](std::vector<uint8_t>& file) { file.resize(300); }},
    {"one byte of an entry", [](std::vector<uint8_t>& file) { file[39 + 27 * 4] ^= 0x04; }},
};

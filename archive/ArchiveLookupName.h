#pragma once
// The lookup form of one path component inside an archive: upper-cased,
// zero-padded to whole 4-byte words, with its word count and byte sum.

#include <cstddef>
#include <cstdint>

inline constexpr size_t MaxLookupNameBytes = 1024;

struct ArchiveLookupName {
    uint8_t name[MaxLookupNameBytes] = {};
    uint16_t sum = 0;
    uint16_t words = 0;
    // A component too long for the name buffer; it matches nothing.
    bool overLong = false;

    // Builds the lookup form of the component that starts `text` (up to '/', '\\'
    // or the end) and answers the number of bytes it took; also into `length`.
    size_t set(const char* text, size_t* length = nullptr);

    // Whether a name record (its NameWords, NameSum and PaddedName) is this name.
    bool matches(uint16_t recordWords, uint16_t recordSum, const uint8_t* paddedName) const;
};

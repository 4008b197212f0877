#include "archive/ArchiveLookupName.h"

#include <cstring>

#include "archive/ArchivePathNames.h"

size_t ArchiveLookupName::set(const char* text, size_t* length) {
    const uint8_t* in = reinterpret_cast<const uint8_t*>(text);
    size_t taken = 0;
    size_t stored = 0;
    uint16_t total = 0;
    overLong = false;
    // Room for the padding: at least one zero byte must follow the name.
    const size_t limit = MaxLookupNameBytes - 1;
    while (in[taken] != '\0' && in[taken] != '/' && in[taken] != '\\') {
        // A lead byte takes the byte after it, even a separator, but never the terminating zero.
        uint8_t character[2];
        const size_t width = copyCharacterUpperCased(in + taken, character);
        for (size_t k = 0; k < width; ++k) {
            const uint8_t out = character[k];
            if (stored < limit) {
                name[stored] = out;
            } else {
                overLong = true;
            }
            ++stored;
            total = static_cast<uint16_t>(total + out);
        }
        taken += width;
    }
    size_t kept = stored < limit ? stored : limit;
    size_t padded = (kept / 4 + 1) * 4;
    std::memset(name + kept, 0, padded - kept);
    sum = total;
    words = static_cast<uint16_t>(kept / 4 + 1);
    if (length != nullptr) *length = taken;
    return taken;
}

bool ArchiveLookupName::matches(uint16_t recordWords, uint16_t recordSum,
                                const uint8_t* paddedName) const {
    if (overLong || recordWords != words || recordSum != sum) return false;
    return std::memcmp(paddedName, name, static_cast<size_t>(words) * 4) == 0;
}

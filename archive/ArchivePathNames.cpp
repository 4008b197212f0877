#include "archive/ArchivePathNames.h"

#include <cstring>

#include "archive/ArchiveFormat.h"

int matchWildcard(const char* pattern, const char* name) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(pattern);
    const uint8_t* n = reinterpret_cast<const uint8_t*>(name);
    for (;;) {
        if (*p == '\0' && *n == '\0') return 0;
        if (isShiftJisLeadByte(*p) && p[1] != '\0') {
            if (n[0] != p[0] || n[1] != p[1]) return -1;
            p += 2;
            n += 2;
        } else if (*p == '*') {
            while (*p == '*') ++p;
            if (*p == '\0') return 0;
            // No backtracking: the first occurrence is taken.
            const void* found = std::strchr(reinterpret_cast<const char*>(n), *p);
            if (found == nullptr) return -1;
            n = static_cast<const uint8_t*>(found) + 1;
            ++p;
        } else {
            if (*n == '\0') return -1;
            if (*p != '?' && *p != *n) return -1;
            ++p;
            ++n;
        }
        if (*p == '\0') {
            if (*n != '\0') return -1;
        } else if (*n == '\0') {
            return -1;
        }
    }
}

void splitPath(std::string* name, std::string* folder, const char* path) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(path);
    size_t length = std::strlen(path);
    size_t last = std::string::npos;
    for (size_t i = 0; i < length; ++i) {
        if (bytes[i] == '/' || bytes[i] == '\\' || bytes[i] == ':') {
            last = i;
        } else if (isShiftJisLeadByte(bytes[i]) && i + 1 < length) {
            ++i;
        }
    }
    if (last == std::string::npos) {
        if (name != nullptr) *name = path;
        if (folder != nullptr) folder->clear();
        return;
    }
    if (name != nullptr) name->assign(path + last + 1);
    if (folder != nullptr) folder->assign(path, last);
}

size_t copyCharacterUpperCased(const uint8_t* text, uint8_t* out) {
    if (isShiftJisLeadByte(text[0]) && text[1] != '\0') {
        out[0] = text[0];
        out[1] = text[1];
        return 2;
    }
    const uint8_t byte = text[0];
    out[0] = byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 0x20) : byte;
    return 1;
}

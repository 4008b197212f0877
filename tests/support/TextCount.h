#pragma once
// How often a text shows up in what a program printed or logged.

#include <string>

// Counts overlapping occurrences too: each start position counts once.
inline int countOccurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

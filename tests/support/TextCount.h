#pragma once
// How often a text shows up in what a program printed or logged.

#include <set>
#include <sstream>
#include <string>
#include <vector>

// Counts overlapping occurrences too: each start position counts once.
inline int countOccurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The lines of what a program printed that do not begin with its name ("Tilefall2: "), or that
// repeat an earlier line: none, when each message is said once and says who speaks.
inline std::vector<std::string> unnamedOrRepeatedLines(const std::string& text,
                                                       const std::string& program) {
    std::istringstream lines(text);
    std::set<std::string> said;
    std::vector<std::string> wrong;
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with(program + ": ") || !said.insert(line).second) wrong.push_back(line);
    return wrong;
}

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

// The lines of what a program printed that do not begin with its name ("Tilefall2: "), that name
// it twice ("Tilefall2: Tilefall2 ..."), or that repeat an earlier line: none, when each message
// is said once and says once who speaks.
inline std::vector<std::string> misnamedOrRepeatedLines(const std::string& text,
                                                        const std::string& program) {
    const std::string prefix = program + ": ";
    std::istringstream lines(text);
    std::set<std::string> said;
    std::vector<std::string> wrong;
    for (std::string line; std::getline(lines, line);) {
        const bool namedOnce =
            line.starts_with(prefix) && !line.substr(prefix.size()).starts_with(program);
        if (!namedOnce || !said.insert(line).second) wrong.push_back(line);
    }
    return wrong;
}

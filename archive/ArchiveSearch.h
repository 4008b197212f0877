#pragma once
// One wildcard search among the entries of a directory inside an archive.

#include <cstdint>
#include <string>

#include "kit/FileFindInfo.h"

class Archive;

class ArchiveSearch {
public:
    Archive* archive = nullptr;
    std::string pattern;     // the upper-cased name part of the search path
    uint32_t directory = 0;  // offset of the directory searched
    // The next candidate: "." (0), ".." (1, not in the root), then the entries.
    int64_t nextIndex = 0;

    // Moves nextIndex to the first matching candidate from nextIndex on and
    // describes it in `info`; 0, or -1 when none is left.
    int next(FileFindInfo* info);
};

// A Windows FILETIME (100 ns units since 1601) as a local date and time.
DateTimeRecord fileTimeToLocal(uint64_t fileTime);

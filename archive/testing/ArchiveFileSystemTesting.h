#pragma once
// Testing view of the archive file system: a read-only look at its state.

#include <string>

#include "archive/ArchiveFileSystem.h"

class ArchiveFileSystemStateView {
public:
    using AFS = ArchiveFileSystem;
    const std::string& extension() const { return AFS::state.extension; }
    int32_t hasKey() const { return AFS::state.hasKey; }
    const std::string& keyString() const { return AFS::state.keyString; }
    int32_t archiveCount() const { return AFS::state.archiveCount; }
    int32_t fileCount() const { return AFS::state.fileCount; }
    const std::string& cachedArchivePath() const { return AFS::state.cachedArchivePath; }
    int32_t archivesOff() const { return AFS::archivesOff; }
    // The archive in a slot, or null for an empty slot or an index outside the table.
    const ArchiveSlot* openArchive(int index) const {
        if (index < 0 || index >= AFS::MaxOpenArchives) return nullptr;
        return AFS::state.openArchives[static_cast<size_t>(index)].get();
    }
};

inline ArchiveFileSystemStateView archiveFileSystemView() { return {}; }

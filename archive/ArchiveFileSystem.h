#pragma once
// The archive file system: an archive file named after a folder with the
// archive extension, lying beside that folder, stands in for the folder. Its
// archive-aware StreamOps set serves every path below such a folder from the
// archive and every other path from the kit's plain files.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/Archive.h"
#include "archive/ArchiveFile.h"
#include "archive/ArchiveSearch.h"
#include "kit/StreamOps.h"

// The game's settings, made right after initKit.
inline constexpr char GameArchiveExtension[] = "dt";
inline constexpr int GameUseArchives = 1;
// The key string is a build setting (TILEFALL_ARCHIVE_KEY), not a literal in the
// code; the game's archives must be scrambled with the same string.
inline constexpr const char* GameArchiveKeyString = TILEFALL_ARCHIVE_KEY;

// One open archive with the number of open files and searches that use it.
struct ArchiveSlot {
    int32_t refCount = 0;
    Archive archive;
    std::string path;  // the archive file's path as it was opened
};

// What stands behind one stream handle.
struct OpenFileRecord {
    int32_t inArchive = 0;
    StreamHandle plainFile = 0;
    int32_t archiveIndex = 0;
    ArchiveFile file;
};

// What stands behind one find handle.
struct FindHandleRecord {
    int32_t inArchive = 0;
    int32_t archiveIndex = 0;
    std::unique_ptr<ArchiveSearch> search;
    FindHandle plainSearch = -1;
};

class ArchiveFileSystem {
public:
    static constexpr int MaxOpenArchives = 512;
    static constexpr int MaxOpenFiles = 512;
    static constexpr size_t MaxExtensionLength = 63;
    static constexpr size_t MaxKeyStringLength = 12;
    static constexpr uint32_t FileHandleTag = 0xF0000000;
    static constexpr uint32_t FileIndexMask = 0x0FFFFFFF;
    static constexpr const char* DefaultExtension = "ARC";

    // Sets the kit's hooks and installs the archive-aware set; called once when
    // the program starts, before initKit.
    static void attachToKit();

    // Settings; each answers 0.
    static int setUseArchives(int flag);
    static int setExtension(const char* text);
    static int setKeyString(const char* text);
    static int reset();
    static int installStreamOps(const StreamOps* table);
    static int streamOpsAreDefault();
    static int shutdown();
    static const StreamOps& archiveStreamOps();

    // The archive-aware StreamOps set.
    static StreamHandle open(const char* path, int useCache, int reserved, int async);
    static int close(StreamHandle handle);
    static int64_t tell(StreamHandle handle);
    static int seek(StreamHandle handle, int64_t offset, int origin);
    static size_t read(void* buffer, size_t size, size_t count, StreamHandle handle);
    static int eof(StreamHandle handle);
    static int idle(StreamHandle handle);
    static int changeDir(const char* path);
    static int getDir(char* buffer, size_t bufferSize);
    static FindHandle findFirst(const char* pattern, FileFindInfo* info);
    static int findNext(FindHandle handle, FileFindInfo* info);
    static int findClose(FindHandle handle);

    // The absolute, normalised form of a path: '/'-separated from the root, the
    // working directory before a relative path, "." dropped, ".." applied.
    static std::string makeFullPath(const char* path);
    // Finds the archive that stands for the shallowest folder of the path that
    // has one; 0 (the archive's refCount raised for the caller) or -1.
    static int resolvePath(const char* path, int* archiveIndex, std::string* archivePath,
                           std::string* pathInside);
    static int openArchive(int hint, const std::string& path, int fullLoad, int async);
    static void closeUnreferenced();

private:
    // The tests' read-only view (archive/testing/ArchiveFileSystemTesting.h).
    friend class ArchiveFileSystemStateView;

    // The state that reset clears as a whole.
    struct State {
        std::array<std::unique_ptr<ArchiveSlot>, MaxOpenArchives> openArchives;
        std::array<std::unique_ptr<OpenFileRecord>, MaxOpenFiles> openFiles;
        std::string extension;  // empty: DefaultExtension
        int32_t hasKey = 0;
        std::string keyString;
        int32_t archiveCount = 0;
        int32_t fileCount = 0;
        int32_t cachedArchive = 0;
        std::string cachedArchivePath;
        size_t cachedPrefixLength = 0;  // 0: no cache
        std::vector<std::unique_ptr<FindHandleRecord>> searches;
    };
    static State state;
    // Outside the state: reset leaves it alone.
    static int32_t archivesOff;

    static const StreamOps& defaultSet();
    static OpenFileRecord* record(StreamHandle handle);
    static void releaseArchive(int index);
};

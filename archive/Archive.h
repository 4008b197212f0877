#pragma once
// One open archive: its decoded header and header block (name, file and
// directory tables), the current directory, and the source of its file data:
// the archive file read on demand (streaming) or the whole image in memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveKey.h"
#include "archive/ArchiveLookupName.h"
#include "kit/FileFindInfo.h"
#include "kit/StreamOps.h"

class ArchiveSearch;

class Archive {
public:
    Archive() = default;
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    ArchiveHeader header{};
    StreamHandle stream = 0;   // streaming: the archive file, owned
    uint8_t* image = nullptr;  // in memory: the decoded image
    uint8_t* headerBlock = nullptr;
    uint32_t currentDir = 0;  // offset of the current ArchiveDirectory in the directory table
    ArchiveKey key{};
    int32_t inMemory = 0;
    int32_t userMemory = 0;  // 1: the image belongs to the caller
    size_t imageSize = 0;
    int32_t loadPending = 0;    // 1 while a whole-file read runs
    StreamHandle loadFile = 0;  // the stream of that read
    uint64_t sourceSize = 0;    // bytes of the archive file or image, for range checks

    bool isOpen() const { return stream != 0 || image != nullptr; }
    void clear();

    // Streaming: opens the archive file; 0, or -1 (nothing left open).
    int openStream(const char* path, const char* keyString);
    // Reads `size` bytes at the stream's position (`position` -1: as told by the
    // stream) and decodes them as lying at that position.
    static void readDecoded(int64_t position, StreamHandle stream, void* buffer, size_t size,
                            const ArchiveKey& key);

    int enterDirectory(const ArchiveLookupName& name);
    int changeDirectory(const char* path, int restoreOnFailure, ArchiveLookupName* out);
    // The file entry a path inside the archive names, or nothing (also for a directory).
    std::optional<ArchiveFileEntry> findEntry(const char* path);
    int close();

    // In memory: an image held by the caller, decoded in place until close.
    int openMemory(void* image, size_t size, const char* keyString);
    // In memory: the whole file read into a buffer of the archive's own.
    int openFullLoad(const char* path, const char* keyString, int async);
    int pollFullLoad();
    uint8_t* memoryImage();
    int getFileLocation(const char* path, uint64_t* offset, uint32_t* size);
    int closeAndClear();

    // A search of the entries that match the name part of `path`; null when
    // the folder does not exist or nothing matches.
    std::unique_ptr<ArchiveSearch> findFirst(const char* path, FileFindInfo* info);

    // Table access; the tables were checked when the archive opened.
    ArchiveDirectory directoryAt(uint32_t offset) const;
    ArchiveFileEntry entryAt(const ArchiveDirectory& directory, uint32_t index) const;
    // Parts of the name record at a NameOffset: its NameWords, PaddedName and StoredName.
    uint16_t nameWords(uint32_t nameOffset) const { return readU16(headerBlock + nameOffset); }
    const char* paddedName(uint32_t nameOffset) const;
    const char* storedName(uint32_t nameOffset) const;
    // Whether the entry's data (packed or stored) lies inside the file or image.
    bool entryDataInside(const ArchiveFileEntry& entry) const;
    uint64_t entryDataPosition(const ArchiveFileEntry& entry) const {
        return static_cast<uint64_t>(header.dataAreaOffset) + entry.dataOffset;
    }
    // Completes a pending whole-file read before the tables or the image are used.
    void completePendingLoad();

private:
    std::unique_ptr<uint8_t[]> ownedHeaderBlock;
    std::unique_ptr<uint8_t[]> ownedImage;

    // Reads and decodes the header at offset 0, trying the fallback key after `key`.
    bool readHeader(StreamHandle file);
    bool readHeaderBlock(StreamHandle file);
    bool validateTables() const;
    // The first entry of a directory that is (or is not) a directory and has that name.
    const uint8_t* lookUp(uint32_t directory, const ArchiveLookupName& name,
                          bool wantDirectory) const;
    // Walks a path with separators from the current directory; the failing
    // component's end goes to `stoppedAt`.
    int walk(const char* path, int restoreOnFailure, ArchiveLookupName* out,
             const char** stoppedAt);
};

// True when a path has a '/' or '\\' outside double-byte characters.
bool hasPathSeparator(const char* path);

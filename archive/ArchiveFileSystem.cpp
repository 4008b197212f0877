#include "archive/ArchiveFileSystem.h"

#include <algorithm>
#include <cstring>

#include "kit/KitLog.h"
#include "kit/PlainFile.h"

ArchiveFileSystem::State ArchiveFileSystem::state;
int32_t ArchiveFileSystem::archivesOff = 0;

namespace {

const StreamOps archiveSet = {
    ArchiveFileSystem::open,      ArchiveFileSystem::close,     ArchiveFileSystem::tell,
    ArchiveFileSystem::seek,      ArchiveFileSystem::read,      ArchiveFileSystem::eof,
    ArchiveFileSystem::idle,      ArchiveFileSystem::changeDir, ArchiveFileSystem::getDir,
    ArchiveFileSystem::findFirst, ArchiveFileSystem::findNext,  ArchiveFileSystem::findClose,
};

bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

const StreamOps& ArchiveFileSystem::archiveStreamOps() { return archiveSet; }

const StreamOps& ArchiveFileSystem::defaultSet() {
    return archivesOff == 1 ? plainStreamOps() : archiveSet;
}

void ArchiveFileSystem::attachToKit() {
    FileSystemHooks hooks;
    hooks.reset = [] {
        reset();
        installStreamOps(nullptr);
    };
    hooks.shutdown = [] { shutdown(); };
    setFileSystemHooks(hooks);
    installStreamOps(nullptr);
}

// ---- Settings ----

int ArchiveFileSystem::setUseArchives(int flag) {
    int32_t off = flag == 0 ? 1 : 0;
    if (off != archivesOff) {
        // A table that a caller installed stays.
        bool wasDefault = streamOpsAreDefault() == 1;
        archivesOff = off;
        if (wasDefault) installStreamOps(nullptr);
    }
    return 0;
}

int ArchiveFileSystem::setExtension(const char* text) {
    size_t length = text == nullptr ? 0 : std::strlen(text);
    if (length == 0 || length > MaxExtensionLength) {
        state.extension.clear();
    } else {
        state.extension.assign(text, length);
    }
    return 0;
}

int ArchiveFileSystem::setKeyString(const char* text) {
    if (text == nullptr) {
        state.hasKey = 0;
        state.keyString.clear();
    } else {
        state.hasKey = 1;
        state.keyString.assign(text, std::min(std::strlen(text), MaxKeyStringLength));
    }
    return 0;
}

int ArchiveFileSystem::reset() {
    // Whatever is still open is closed rather than lost. The archives go first:
    // closing one waits for the reads in flight on its stream, which may still be
    // filling a buffer of one of its files.
    for (auto& slot : state.openArchives) slot.reset();
    for (auto& record : state.openFiles) {
        if (record && record->inArchive == 0) closePlainFile(record->plainFile);
        record.reset();
    }
    for (auto& search : state.searches) {
        if (search->inArchive == 0) findClosePlainFile(search->plainSearch);
    }
    state.searches.clear();
    state.extension.clear();
    state.hasKey = 0;
    state.keyString.clear();
    state.archiveCount = 0;
    state.fileCount = 0;
    state.cachedArchive = 0;
    state.cachedArchivePath.clear();
    state.cachedPrefixLength = 0;
    return 0;
}

int ArchiveFileSystem::installStreamOps(const StreamOps* table) {
    kitStreamOps() = table != nullptr ? *table : defaultSet();
    return 0;
}

int ArchiveFileSystem::streamOpsAreDefault() { return kitStreamOps() == defaultSet() ? 1 : 0; }

int ArchiveFileSystem::shutdown() {
    closeUnreferenced();
    return 0;
}

// ---- Paths ----

std::string ArchiveFileSystem::makeFullPath(const char* path) {
    std::vector<char> directory(4097);
    if (getPlainDirectory(directory.data(), directory.size()) != 0) directory[0] = '\0';

    std::vector<std::string> components;
    auto addComponents = [&](const char* text) {
        const char* p = text;
        while (*p != '\0') {
            while (isSeparator(*p)) ++p;
            const char* start = p;
            while (*p != '\0' && !isSeparator(*p)) ++p;
            std::string component(start, p);
            if (component.empty() || component == ".") continue;
            if (component == "..") {
                if (!components.empty()) components.pop_back();  // never above the root
                continue;
            }
            components.push_back(std::move(component));
        }
    };
    if (path == nullptr || !isSeparator(path[0])) addComponents(directory.data());
    if (path != nullptr) addComponents(path);

    std::string full;
    for (const std::string& component : components) full += "/" + component;
    return full.empty() ? "/" : full;
}

int ArchiveFileSystem::resolvePath(const char* path, int* archiveIndex, std::string* archivePath,
                                   std::string* pathInside) {
    const std::string full = makeFullPath(path);
    const size_t cached = state.cachedPrefixLength;
    int index;
    std::string inside;
    if (cached != 0 && full.size() > cached &&
        full.compare(0, cached, state.cachedArchivePath, 0, cached) == 0 && full[cached] == '/') {
        index = openArchive(state.cachedArchive, state.cachedArchivePath, 0, 0);
        if (index < 0) return -1;
        inside = full.substr(cached + 1);
    } else {
        // The walk starts at the first folder under the root; the last
        // component (the file's own name) is never a candidate.
        const std::string& extension =
            state.extension.empty() ? std::string(DefaultExtension) : state.extension;
        size_t start = 1;
        for (;;) {
            size_t separator = full.find('/', start);
            if (separator == std::string::npos) return -1;
            std::string candidate = full.substr(0, separator) + "." + extension;
            index = openArchive(-1, candidate, 0, 0);
            if (index >= 0) {
                state.cachedArchivePath = candidate;
                state.cachedPrefixLength = separator;
                state.cachedArchive = index;
                inside = full.substr(separator + 1);
                break;
            }
            start = separator + 1;
        }
    }
    if (archiveIndex != nullptr) *archiveIndex = index;
    if (archivePath != nullptr) *archivePath = state.cachedArchivePath;
    if (pathInside != nullptr) *pathInside = std::move(inside);
    return 0;
}

// ---- Archives ----

int ArchiveFileSystem::openArchive(int hint, const std::string& path, int fullLoad, int async) {
    auto& slots = state.openArchives;
    if (hint >= 0 && hint < MaxOpenArchives && slots[hint] && slots[hint]->path == path) {
        ++slots[hint]->refCount;
        return hint;
    }
    int freeSlot = -1;
    int seen = 0;
    for (int i = 0; i < MaxOpenArchives && seen < state.archiveCount; ++i) {
        if (!slots[i]) {
            freeSlot = i;
            continue;
        }
        ++seen;
        if (slots[i]->path == path) {
            ++slots[i]->refCount;
            return i;
        }
    }
    if (state.archiveCount == MaxOpenArchives) {
        closeUnreferenced();
        if (state.archiveCount == MaxOpenArchives) return -1;
    }
    if (freeSlot < 0 || slots[freeSlot]) {
        freeSlot = static_cast<int>(std::find(slots.begin(), slots.end(), nullptr) - slots.begin());
    }
    auto slot = std::unique_ptr<ArchiveSlot>(new (std::nothrow) ArchiveSlot);
    if (!slot) return -1;
    const char* keyString = state.hasKey == 1 ? state.keyString.c_str() : nullptr;
    int result = fullLoad == 1 ? slot->archive.openFullLoad(path.c_str(), keyString, async)
                               : slot->archive.openStream(path.c_str(), keyString);
    if (result != 0) return -1;
    slot->refCount = 1;
    slot->path = path;
    slots[freeSlot] = std::move(slot);
    ++state.archiveCount;
    return freeSlot;
}

void ArchiveFileSystem::closeUnreferenced() {
    for (auto& slot : state.openArchives) {
        if (slot && slot->refCount <= 0) {
            slot.reset();  // closes the archive
            --state.archiveCount;
        }
    }
}

void ArchiveFileSystem::releaseArchive(int index) {
    if (index < 0 || index >= MaxOpenArchives) return;
    ArchiveSlot* slot = state.openArchives[index].get();
    if (slot != nullptr && slot->refCount > 0) --slot->refCount;
}

// ---- Streams ----

OpenFileRecord* ArchiveFileSystem::record(StreamHandle handle) {
    uint32_t index = handle & FileIndexMask;
    if (index >= static_cast<uint32_t>(MaxOpenFiles)) return nullptr;
    return state.openFiles[index].get();
}

StreamHandle ArchiveFileSystem::open(const char* path, int useCache, int reserved, int async) {
    (void)reserved;
    if (state.fileCount >= MaxOpenFiles) {
        kitLog("同時に開けるファイルの数が限界を超えました\n");
        return 0;
    }
    auto free = std::find(state.openFiles.begin(), state.openFiles.end(), nullptr);
    if (free == state.openFiles.end()) return 0;
    auto entry = std::unique_ptr<OpenFileRecord>(new (std::nothrow) OpenFileRecord);
    if (!entry) {
        kitLog("ファイルの情報を格納するメモリの確保に失敗しました\n");
        return 0;
    }
    if (path == nullptr) return 0;
    int archiveIndex = -1;
    std::string inside;
    if (resolvePath(path, &archiveIndex, nullptr, &inside) == 0) {
        entry->inArchive = 1;
        entry->archiveIndex = archiveIndex;
        Archive* archive = &state.openArchives[archiveIndex]->archive;
        // A file missing from the archive that stands for its folder is not
        // looked for among the plain files.
        if (entry->file.open(archive, inside.c_str(), async) != 0) {
            releaseArchive(archiveIndex);
            return 0;
        }
    } else {
        entry->inArchive = 0;
        entry->plainFile = openPlainFile(path, useCache, 1, async);
        if (entry->plainFile == 0) return 0;
    }
    *free = std::move(entry);
    ++state.fileCount;
    return static_cast<StreamHandle>(free - state.openFiles.begin()) | FileHandleTag;
}

int ArchiveFileSystem::close(StreamHandle handle) {
    OpenFileRecord* file = record(handle);
    if (file == nullptr) return -1;
    if (file->inArchive == 1) {
        releaseArchive(file->archiveIndex);
        file->file.close();
    } else {
        closePlainFile(file->plainFile);
    }
    state.openFiles[handle & FileIndexMask].reset();
    --state.fileCount;
    return 0;
}

int64_t ArchiveFileSystem::tell(StreamHandle handle) {
    OpenFileRecord* file = record(handle);
    if (file == nullptr) return -1;
    return file->inArchive == 1 ? file->file.tell() : tellPlainFile(file->plainFile);
}

int ArchiveFileSystem::seek(StreamHandle handle, int64_t offset, int origin) {
    OpenFileRecord* file = record(handle);
    if (file == nullptr) return -1;
    return file->inArchive == 1 ? file->file.seek(offset, origin)
                                : seekPlainFile(file->plainFile, offset, origin);
}

size_t ArchiveFileSystem::read(void* buffer, size_t size, size_t count, StreamHandle handle) {
    OpenFileRecord* file = record(handle);
    // An amount read of -1 would pass for success: a bad handle reads nothing.
    if (file == nullptr || buffer == nullptr) return 0;
    if (file->inArchive == 0) return readPlainFile(buffer, size, count, file->plainFile);
    if (size != 0 && count > SIZE_MAX / size) return 0;
    return file->file.read(buffer, size * count);
}

int ArchiveFileSystem::eof(StreamHandle handle) {
    OpenFileRecord* file = record(handle);
    if (file == nullptr) return -1;
    return file->inArchive == 1 ? file->file.eof() : plainFileAtEnd(file->plainFile);
}

int ArchiveFileSystem::idle(StreamHandle handle) {
    OpenFileRecord* file = record(handle);
    if (file == nullptr) return -1;
    return file->inArchive == 1 ? file->file.poll() : plainFileIdle(file->plainFile);
}

int ArchiveFileSystem::changeDir(const char* path) {
    changePlainDirectory(path);
    return 0;
}

int ArchiveFileSystem::getDir(char* buffer, size_t bufferSize) {
    getPlainDirectory(buffer, bufferSize);
    return 0;
}

// ---- Searches ----

FindHandle ArchiveFileSystem::findFirst(const char* pattern, FileFindInfo* info) {
    if (pattern == nullptr) return -1;
    auto entry = std::unique_ptr<FindHandleRecord>(new (std::nothrow) FindHandleRecord);
    if (!entry) return -1;
    int archiveIndex = -1;
    std::string inside;
    if (resolvePath(pattern, &archiveIndex, nullptr, &inside) == 0) {
        entry->inArchive = 1;
        entry->archiveIndex = archiveIndex;
        entry->search = state.openArchives[archiveIndex]->archive.findFirst(inside.c_str(), info);
        if (!entry->search) {
            releaseArchive(archiveIndex);
            return -1;
        }
    } else {
        entry->inArchive = 0;
        entry->plainSearch = findFirstPlainFile(pattern, info);
        if (entry->plainSearch == -1) return -1;
    }
    FindHandle handle = reinterpret_cast<FindHandle>(entry.get());
    state.searches.push_back(std::move(entry));
    return handle;
}

namespace {

auto findSearch(std::vector<std::unique_ptr<FindHandleRecord>>& searches, FindHandle handle) {
    return std::find_if(searches.begin(), searches.end(), [&](const auto& record) {
        return reinterpret_cast<FindHandle>(record.get()) == handle;
    });
}

}  // namespace

int ArchiveFileSystem::findNext(FindHandle handle, FileFindInfo* info) {
    auto found = findSearch(state.searches, handle);
    if (found == state.searches.end()) return -1;
    FindHandleRecord& search = **found;
    if (search.inArchive == 0) return findNextPlainFile(search.plainSearch, info);
    if (search.search->next(info) != 0) return -1;
    ++search.search->nextIndex;
    return 0;
}

int ArchiveFileSystem::findClose(FindHandle handle) {
    auto found = findSearch(state.searches, handle);
    if (found == state.searches.end()) return -1;
    FindHandleRecord& search = **found;
    if (search.inArchive == 1) {
        search.search.reset();
        releaseArchive(search.archiveIndex);
    } else {
        findClosePlainFile(search.plainSearch);
    }
    state.searches.erase(found);
    return 0;
}

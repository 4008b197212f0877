#include "archive/ArchiveSearch.h"

#include <cstring>
#include <ctime>
#include <memory>

#include "archive/Archive.h"
#include "archive/ArchivePathNames.h"

DateTimeRecord fileTimeToLocal(uint64_t fileTime) {
    constexpr int64_t secondsFrom1601To1970 = 11644473600;
    std::time_t seconds =
        static_cast<std::time_t>(static_cast<int64_t>(fileTime / 10000000) - secondsFrom1601To1970);
    DateTimeRecord record{};
    const std::tm* local = std::localtime(&seconds);
    if (local == nullptr) return record;
    record.year = local->tm_year + 1900;
    record.month = local->tm_mon + 1;
    record.day = local->tm_mday;
    record.hour = local->tm_hour;
    record.minute = local->tm_min;
    record.second = local->tm_sec;
    return record;
}

namespace {

void describeDots(const char* name, FileFindInfo* info) {
    std::memset(info, 0, sizeof(*info));
    std::strcpy(info->name, name);
    info->isDirectory = 1;
}

}  // namespace

int ArchiveSearch::next(FileFindInfo* info) {
    const ArchiveDirectory dir = archive->directoryAt(directory);
    const int64_t first = dir.isRoot() ? 1 : 2;
    const int64_t end = first + dir.entryCount;
    for (; nextIndex < end; ++nextIndex) {
        const char* name;
        if (nextIndex == 0) {
            name = ".";
        } else if (nextIndex == 1 && !dir.isRoot()) {
            name = "..";
        } else {
            ArchiveFileEntry entry =
                archive->entryAt(dir, static_cast<uint32_t>(nextIndex - first));
            name = archive->paddedName(entry.nameOffset);
        }
        if (matchWildcard(pattern.c_str(), name) == 0) break;
    }
    if (nextIndex >= end) {
        nextIndex = end;
        return -1;
    }
    if (info == nullptr) return 0;
    if (nextIndex < first) {
        describeDots(nextIndex == 0 ? "." : "..", info);
        return 0;
    }
    ArchiveFileEntry entry = archive->entryAt(dir, static_cast<uint32_t>(nextIndex - first));
    std::memset(info, 0, sizeof(*info));
    const char* stored = archive->storedName(entry.nameOffset);
    size_t length = std::min(std::strlen(stored), sizeof(info->name) - 1);
    std::memcpy(info->name, stored, length);
    info->isDirectory = entry.isDirectory() ? 1 : 0;
    info->size = static_cast<int32_t>(entry.unpackedSize);
    info->sizeHigh = 0;
    info->creationTime = fileTimeToLocal(entry.creationTime);
    info->lastWriteTime = fileTimeToLocal(entry.lastWriteTime);
    return 0;
}

namespace {

std::string upperCased(const std::string& text) {
    std::string result = text;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(result.data());
    for (size_t i = 0; i < result.size();) i += copyCharacterUpperCased(bytes + i, bytes + i);
    return result;
}

}  // namespace

std::unique_ptr<ArchiveSearch> Archive::findFirst(const char* path, FileFindInfo* info) {
    completePendingLoad();
    auto search = std::unique_ptr<ArchiveSearch>(new (std::nothrow) ArchiveSearch);
    if (!search) return nullptr;
    std::string name;
    std::string folder;
    splitPath(&name, &folder, path);
    name = upperCased(name);
    folder = upperCased(folder);
    search->directory = currentDir;
    if (!folder.empty()) {
        const uint32_t remembered = currentDir;
        int result = changeDirectory(folder.c_str(), 0, nullptr);
        search->directory = currentDir;
        currentDir = remembered;
        if (result != 0) return nullptr;
    }
    search->archive = this;
    search->pattern = name;
    search->nextIndex = 0;
    if (search->next(info) != 0) return nullptr;
    ++search->nextIndex;
    return search;
}

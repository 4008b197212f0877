/*
 * Builds and recognises the temporary names that safe writes use, and deletes the ones a cut write
 * left behind. A temporary name is the target name, then the marker, then mkstemp's six-character
 * tail. temporaryFileOwner undoes temporaryNameTemplate. removeLeftoverFiles lists a folder and
 * deletes each entry that parses as a temporary name, whose owner the caller accepts, and that is
 * not a folder.
 */
#include "kit/TemporaryFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <string_view>

#include "kit/SystemCalls.h"

namespace {

// Marks every temporary name, so that only those are ever cleared away.
constexpr std::string_view marker = ".tilefall-tmp-";
// mkstemp fills in this many letters and digits.
constexpr std::string_view uniqueTail = "XXXXXX";

// lstat looks at the entry itself, not at where a link leads, so a link named like a temporary
// file is never taken for a folder.
bool isFolder(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string temporaryNameTemplate(const std::string& target) {
    std::string name = target;
    name.append(marker).append(uniqueTail);
    return name;
}

std::string temporaryFileOwner(const std::string& name) {
    const size_t tail = marker.size() + uniqueTail.size();
    // A name that is only the marker and tail would have an empty owner, so it counts as no
    // temporary name.
    if (name.size() <= tail) return {};
    const size_t ownerLength = name.size() - tail;
    if (name.compare(ownerLength, marker.size(), marker) != 0) return {};
    // Every tail character must be a letter or digit: "scores.dat.tilefall-tmp-a1B2c3" gives the
    // owner "scores.dat".
    for (size_t i = ownerLength + marker.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return {};
    return name.substr(0, ownerLength);
}

void removeLeftoverFiles(const std::string& folder,
                         const std::function<bool(const std::string& owner)>& wanted) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        const std::string owner = temporaryFileOwner(name);
        if (owner.empty() || !wanted(owner)) continue;
        const std::string path = folder + "/" + name;
        // Folders that happen to carry a temporary name are left in place.
        if (!isFolder(path)) deleteFile(path.c_str());
    }
    ::closedir(listing);
}

void removeLeftoverFilesBeside(const std::string& path) {
    if (path.empty()) return;
    // With no '/', find_last_of gives npos and npos + 1 wraps to 0, so the whole path is the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    removeLeftoverFiles(folderOf(path), [&](const std::string& owner) { return owner == name; });
}

#include "startup/GameFolder.h"

#include <cstddef>

#include "archive/ArchiveFileSystem.h"
#include "kit/PlainFile.h"
#include "layout/AssetLayout.h"
#include "layout/GameFiles.h"

void applyGameArchiveSettings() {
    ArchiveFileSystem::setExtension(GameArchiveExtension);
    ArchiveFileSystem::setUseArchives(GameUseArchives);
    ArchiveFileSystem::setKeyString(GameArchiveKeyString);
}

namespace {

// Opening is enough: a file that opens is what the loads find; what it holds, they judge.
bool assetOpens(const std::string& path) {
    StreamHandle stream = ArchiveFileSystem::open(path.c_str(), 0, 0, 0);
    if (stream == 0) return false;
    ArchiveFileSystem::close(stream);
    return true;
}

std::string workingDirectory() {
    char folder[4096];
    return getPlainDirectory(folder, sizeof folder) == 0 ? std::string(folder) : std::string();
}

// Where the game's data was looked for, in the report of a folder without it. Both programs say
// it, each line after its own name: the text names neither.
constexpr auto assetsLookedFor =
    layout::joinText("The game looks for ", layout::assetFolder, " (or the archive ",
                     layout::assetFolderPath, ".", GameArchiveExtension, ")\n");

std::string withSlash(const std::string& folder) {
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

}  // namespace

AssetPresence gameAssetsIn(const std::string& folder) {
    const std::string assets = withSlash(folder) + layout::assetFolder.data();
    size_t found = 0;
    for (const char* file : layout::assetFiles) {
        if (assetOpens(assets + file)) ++found;
    }
    if (found == layout::assetFiles.size()) return AssetPresence::All;
    return found == 0 ? AssetPresence::None : AssetPresence::Some;
}

bool enterGameFolder(const std::string& programFolder, std::string& report) {
    const std::string start = workingDirectory();
    const AssetPresence here = gameAssetsIn(start);
    // A complete start folder wins: the program's folder need not be looked at.
    if (here == AssetPresence::All) return true;
    const AssetPresence beside =
        programFolder.empty() ? AssetPresence::None : gameAssetsIn(programFolder);
    // A folder counts for what it holds: an empty or partial data/ here must not hide a complete
    // one beside the program.
    const bool useProgram = beside == AssetPresence::All ||
                            (here == AssetPresence::None && beside == AssetPresence::Some);
    if (useProgram && changePlainDirectory(programFolder.c_str()) == 0) return true;
    if (here != AssetPresence::None) return true;
    report = std::string("The game's data was not found.\n") + assetsLookedFor.data() +
             "in the folder it is started in, then beside the program:\n  " + start + "\n  " +
             (programFolder.empty() ? std::string("(unknown)") : programFolder);
    return false;
}

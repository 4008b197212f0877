#include "keyconfig/KeyConfigFolder.h"

#include <cstdio>

#include "archive/ArchiveFileSystem.h"
#include "startup/GameFolder.h"

void enterKeyConfigFolder(const std::string& programFolder) {
    applyGameArchiveSettings();
    std::string report;
    if (!enterGameFolder(programFolder, report)) {
        std::fprintf(stderr, "TessavinKeyconfig: %s\n", report.c_str());
        std::fflush(stderr);
    }
    // The tool reads no asset: the archives the search opened are closed again.
    ArchiveFileSystem::reset();
}

#include "keyconfig/KeyConfigFolder.h"

#include "archive/ArchiveFileSystem.h"
#include "kit/KitLog.h"
#include "startup/GameFolder.h"

void enterKeyConfigFolder(const std::string& programFolder) {
    applyGameArchiveSettings();
    std::string report;
    if (!enterGameFolder(programFolder, report)) kitReportLine(report);
    // The tool reads no asset: the archives the search opened are closed again.
    ArchiveFileSystem::reset();
}

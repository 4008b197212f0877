#include <climits>
#include <cstring>

#include "kit/StreamOps.h"
#include "kit/internal/KitParts.h"

namespace {

FileSystemHooks fileSystemHooks;
// Room for any working directory; a path that fills it was cut and is not used.
char startDirectory[PATH_MAX + 1];
bool startDirectoryKnown = false;

}  // namespace

void setFileSystemHooks(const FileSystemHooks& hooks) { fileSystemHooks = hooks; }

void startKitFiles() {
    if (fileSystemHooks.reset != nullptr) fileSystemHooks.reset();
    startDirectory[0] = '\0';
    startDirectoryKnown = kitStreamOps().getDir(startDirectory, sizeof(startDirectory)) == 0 &&
                          startDirectory[0] != '\0' &&
                          std::strlen(startDirectory) < sizeof(startDirectory) - 1;
}

void endKitFiles() {
    if (startDirectoryKnown) kitStreamOps().changeDir(startDirectory);
    if (fileSystemHooks.shutdown != nullptr) fileSystemHooks.shutdown();
}

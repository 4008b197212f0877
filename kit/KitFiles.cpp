#include "kit/KitParts.h"
#include "kit/StreamOps.h"

namespace {

FileSystemHooks fileSystemHooks;
char startDirectory[256];
bool startDirectoryKnown = false;

}  // namespace

void setFileSystemHooks(const FileSystemHooks& hooks) { fileSystemHooks = hooks; }

void startKitFiles() {
    if (fileSystemHooks.reset != nullptr) fileSystemHooks.reset();
    startDirectory[0] = '\0';
    startDirectoryKnown = kitStreamOps().getDir(startDirectory, sizeof(startDirectory)) == 0 &&
                          startDirectory[0] != '\0';
}

void endKitFiles() {
    if (startDirectoryKnown) kitStreamOps().changeDir(startDirectory);
    if (fileSystemHooks.shutdown != nullptr) fileSystemHooks.shutdown();
}

// Opens arbitrary bytes as an in-memory archive (scrambled with the default
// key, so that the fuzzer reaches the tables), then walks, looks up, searches
// and reads every file it can find.
#include <cstdint>
#include <cstring>
#include <vector>

#include "archive/Archive.h"
#include "archive/ArchiveFile.h"
#include "archive/ArchiveSearch.h"

namespace {

void readEverything(Archive& archive, int depth) {
    FileFindInfo info;
    auto search = archive.findFirst("*", &info);
    if (!search) return;
    do {
        if (std::strcmp(info.name, ".") == 0 || std::strcmp(info.name, "..") == 0) continue;
        if (info.isDirectory) {
            if (depth < 4 && archive.changeDirectory(info.name, 1, nullptr) == 0) {
                readEverything(archive, depth + 1);
                archive.changeDirectory("..", 1, nullptr);
            }
            continue;
        }
        ArchiveFile file;
        if (file.open(&archive, info.name, 0) == 0) {
            uint8_t buffer[256];
            while (file.read(buffer, sizeof(buffer)) != 0) {
            }
            file.seek(-3, 2);
            file.read(buffer, 10);
            file.close();
        }
    } while (search->next(&info) == 0 && ++search->nextIndex > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image(data, data + size);
    ArchiveKey::apply(image.size(), image.data(), 0, DefaultArchiveKey);
    const std::vector<uint8_t> given = image;
    Archive archive;
    if (archive.openMemory(image.data(), image.size(), nullptr) == 0) {
        archive.findEntry("A\\B\\C");
        archive.findEntry("/X/");
        archive.changeDirectory("..", 1, nullptr);
        uint64_t offset;
        uint32_t length;
        archive.getFileLocation("KitShaderPack.bin", &offset, &length);
        readEverything(archive, 0);
        archive.closeAndClear();
    }
    if (image != given) __builtin_trap();  // the caller's bytes must come back
    return 0;
}

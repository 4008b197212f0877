// Replays the inputs kept from fuzzing (and their seeds): LZ blocks through the
// decoder, archive images through open, walk, search and read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "archive/Archive.h"
#include "archive/ArchiveFile.h"
#include "archive/ArchiveSearch.h"
#include "archive/LzBlockHeader.h"
#include "support/ArchiveWriter.h"

namespace {

namespace fs = std::filesystem;

// The corpus files whose names start with `prefix`; a test fails when there are none, so that a
// missing corpus never passes with nothing checked.
std::vector<fs::path> corpus(const std::string& prefix) {
    const char* source = std::getenv("TILEFALL_SOURCE_DIR");
    fs::path folder = fs::path(source ? source : ".") / "tests" / "archive" / "corpus";
    std::vector<fs::path> files;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                files.push_back(entry.path());
        }
    }
    if (files.empty()) ADD_FAILURE() << "no corpus files " << prefix << "* in " << folder;
    return files;
}

TEST(Corpus, LzBlocksDecodeOrFailInsideTheirDestination) {
    for (const fs::path& path : corpus("lz-")) {
        std::vector<uint8_t> block = readBytes(path.string());
        int64_t size = LzBlockHeader::decompress(block.data(), block.size(), nullptr);
        if (size < 0 || size > (1 << 24)) continue;
        std::vector<uint8_t> out(static_cast<size_t>(size));
        int64_t result = LzBlockHeader::decompress(block.data(), block.size(), out.data());
        EXPECT_TRUE(result == size || result == LzBadBlock) << path;
    }
}

TEST(Corpus, ArchiveImagesOpenSafelyAndComeBackUnchanged) {
    for (const fs::path& path : corpus("archive-")) {
        std::vector<uint8_t> image = readBytes(path.string());
        ArchiveWriter::scramble(image, DefaultArchiveKey.bytes);
        const std::vector<uint8_t> given = image;
        Archive archive;
        if (archive.openMemory(image.data(), image.size(), nullptr) == 0) {
            FileFindInfo info;
            for (auto search = archive.findFirst("*", &info); search;
                 search = search->next(&info) == 0 ? std::move(search) : nullptr) {
                ++search->nextIndex;
                ArchiveFile file;
                if (!info.isDirectory && file.open(&archive, info.name, 0) == 0) {
                    std::vector<uint8_t> buffer(file.size());
                    EXPECT_EQ(file.read(buffer.data(), buffer.size()), buffer.size()) << path;
                    file.close();
                }
            }
            archive.close();
        }
        EXPECT_EQ(image, given) << path;
    }
}

}  // namespace

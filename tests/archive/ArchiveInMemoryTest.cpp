#include <gtest/gtest.h>

#include "archive/Archive.h"
#include "archive/ArchiveFile.h"
#include "archive/LzBlockHeader.h"
#include "support/ArchiveWriter.h"
#include "support/LzCompressor.h"
#include "support/TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

ArchiveWriter packWriter() {
    ArchiveWriter writer(3);
    writer.addFile("KitShaderPack.bin", std::string("shader bytes, stored"));
    writer.addFile("dir/packed.bin", std::string(3000, 'p') + "end", true);
    return writer;
}

std::string readFile(Archive& archive, const char* path) {
    ArchiveFile file;
    if (file.open(&archive, path, 0) != 0) return "<no file>";
    std::string text(file.size(), '\0');
    file.read(text.data(), text.size());
    file.close();
    return text;
}

TEST(ArchiveInMemory, CallersImageIsDecodedInPlaceAndGivenBack) {
    for (const ArchiveKey& key : {DefaultArchiveKey, FallbackArchiveKey}) {
        ArchiveLayout layout;
        const Bytes scrambled = packWriter().build(key.bytes, &layout);
        // As the kit keeps it: the whole archive as one LZ block.
        Bytes block = LzCompressor::compress(scrambled);
        int64_t size = LzBlockHeader::decompress(block.data(), block.size(), nullptr);
        ASSERT_EQ(size, static_cast<int64_t>(scrambled.size()));
        Bytes image(static_cast<size_t>(size));
        ASSERT_EQ(LzBlockHeader::decompress(block.data(), block.size(), image.data()), size);

        Archive archive;
        ASSERT_EQ(archive.openMemory(image.data(), image.size(), nullptr), 0);
        EXPECT_EQ(image, packWriter().buildDecoded());
        uint64_t offset = 0;
        uint32_t fileSize = 0;
        ASSERT_EQ(archive.getFileLocation("KitShaderPack.bin", &offset, &fileSize), 0);
        EXPECT_EQ(offset, layout.data.at("KitShaderPack.bin"));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(archive.memoryImage() + offset), fileSize),
                  "shader bytes, stored");
        EXPECT_EQ(archive.getFileLocation("dir", &offset, &fileSize), -1);
        EXPECT_EQ(archive.getFileLocation("missing", &offset, &fileSize), -1);
        EXPECT_EQ(readFile(archive, "dir/packed.bin"), std::string(3000, 'p') + "end");
        EXPECT_EQ(readFile(archive, "kitshaderpack.BIN"), "shader bytes, stored");
        EXPECT_EQ(archive.closeAndClear(), 0);
        EXPECT_EQ(image, scrambled);  // byte for byte what was given
    }
}

TEST(ArchiveInMemory, RefusedImagesAreLeftAsGiven) {
    const Bytes scrambled = packWriter().build(ArchiveKey::derive("other").bytes);
    Bytes image = scrambled;
    Archive archive;
    EXPECT_EQ(archive.openMemory(image.data(), image.size(), nullptr), -1);
    EXPECT_EQ(image, scrambled);
    // Decodes, but its tables lie outside the image: scrambled back.
    ArchiveLayout layout;
    Bytes decoded = packWriter().buildDecoded(&layout);
    putU32(decoded, 4, 0x7FFFFFFF);
    ArchiveWriter::scramble(decoded, DefaultArchiveKey.bytes);
    image = decoded;
    EXPECT_EQ(archive.openMemory(image.data(), image.size(), nullptr), -1);
    EXPECT_EQ(image, decoded);
    EXPECT_EQ(archive.openMemory(image.data(), 10, nullptr), -1);
    EXPECT_FALSE(archive.isOpen());
}

TEST(ArchiveInMemory, FullLoadWorksBeforeAndAfterTheImageArrives) {
    TempFolder dir;
    packWriter().writeTo("pack.dt", ArchiveKey::derive("key").bytes);
    for (int async : {0, 1}) {
        SCOPED_TRACE(async);
        Archive archive;
        int result = archive.openFullLoad("pack.dt", "key", async);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(archive.inMemory, 1);
        EXPECT_EQ(archive.userMemory, 0);
        EXPECT_TRUE(archive.findEntry("dir/packed.bin").has_value());
        ASSERT_NE(archive.memoryImage(), nullptr);
        EXPECT_EQ(archive.loadPending, 0);
        EXPECT_EQ(Bytes(archive.memoryImage(), archive.memoryImage() + archive.imageSize),
                  packWriter().buildDecoded());
        EXPECT_EQ(readFile(archive, "dir/packed.bin"), std::string(3000, 'p') + "end");
        EXPECT_EQ(archive.close(), 0);
    }
    Archive archive;
    EXPECT_EQ(archive.openFullLoad("missing.dt", nullptr, 0), -1);
}

}  // namespace

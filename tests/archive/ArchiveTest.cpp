#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>

#include "archive/Archive.h"
#include "archive/ArchiveFile.h"
#include "kit/StreamOps.h"
#include "support/ArchiveWriter.h"
#include "support/LzCompressor.h"
#include "support/TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes sample(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes data(size);
    for (size_t i = 0; i < size; ++i) {
        data[i] = i < 32 ? static_cast<uint8_t>(random())
                         : static_cast<uint8_t>(data[i - 32] + (random() % 9 == 0));
    }
    return data;
}

// Reads a whole file of an open archive in pieces of `piece` bytes.
Bytes readAll(Archive& archive, const char* path, int async, size_t piece = 1000) {
    ArchiveFile file;
    if (file.open(&archive, path, async) != 0) return {0xDE, 0xAD};
    Bytes out;
    Bytes buffer(piece);
    for (;;) {
        size_t n = file.read(buffer.data(), piece);
        while (file.poll() == 0) {
        }
        if (n == 0) break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    }
    EXPECT_EQ(file.eof(), -1);
    file.close();
    return out;
}

ArchiveWriter assortedArchive(uint16_t version, bool compress) {
    ArchiveWriter writer(version);
    writer.addFile("bgm/01.ogg", sample(50000, 1), compress);
    writer.addFile("se/Hit.wav", sample(3000, 2), compress);
    writer.addFile("readme.txt", std::string("plain text"), compress);
    writer.addFile("empty.bin", Bytes{}, compress);
    writer.addFile("Deep/er/x.bin", sample(777, 3), compress);
    return writer;
}

TEST(Archive, RoundTripsFilesOfEveryVersionAndKey) {
    TempFolder dir;
    struct KeyCase {
        const char* written;  // key string the archive was made with ("fallback": the fallback key)
        const char* opened;
    } keys[] = {{nullptr, nullptr},
                {"pkPlay4826", "pkPlay4826"},
                {"fallback", "pkPlay4826"},
                {"fallback", nullptr}};
    for (uint16_t version : {0, 1, 2, 3}) {
        for (bool compress : {false, true}) {
            for (const KeyCase& k : keys) {
                ArchiveKey key = k.written && std::string(k.written) == "fallback"
                                     ? FallbackArchiveKey
                                     : ArchiveKey::derive(k.written);
                assortedArchive(version, compress).writeTo("a.dt", key.bytes);
                for (int async : {0, 1}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "version " << version << " compress " << compress << " key "
                                 << (k.written ? k.written : "none") << " async " << async);
                    Archive archive;
                    ASSERT_EQ(archive.openStream("a.dt", k.opened), 0);
                    EXPECT_EQ(archive.key, key);
                    EXPECT_EQ(readAll(archive, "bgm/01.ogg", async), sample(50000, 1));
                    EXPECT_EQ(readAll(archive, "SE\\hit.WAV", async, 77), sample(3000, 2));
                    EXPECT_EQ(readAll(archive, "readme.txt", async),
                              Bytes({'p', 'l', 'a', 'i', 'n', ' ', 't', 'e', 'x', 't'}));
                    EXPECT_EQ(readAll(archive, "empty.bin", async), Bytes{});
                    EXPECT_EQ(readAll(archive, "deep/ER/X.BIN", async, 100), sample(777, 3));
                    EXPECT_EQ(archive.memoryImage(), nullptr);
                    EXPECT_EQ(archive.close(), 0);
                    EXPECT_FALSE(archive.isOpen());
                }
            }
        }
    }
}

TEST(Archive, RefusesWrongKeysVersionsAndFiles) {
    TempFolder dir;
    Archive archive;
    EXPECT_EQ(archive.openStream("missing.dt", nullptr), -1);
    assortedArchive(3, false).writeTo("a.dt", ArchiveKey::derive("other").bytes);
    EXPECT_EQ(archive.openStream("a.dt", "pkPlay4826"), -1);
    assortedArchive(4, false).writeTo("v4.dt", DefaultArchiveKey.bytes);
    EXPECT_EQ(archive.openStream("v4.dt", nullptr), -1);
    writeBytes("short.dt", {0x11, 0xF2});
    EXPECT_EQ(archive.openStream("short.dt", nullptr), -1);
    EXPECT_FALSE(archive.isOpen());
    assortedArchive(3, false).writeTo("a.dt", DefaultArchiveKey.bytes);
    ASSERT_EQ(archive.openStream("a.dt", nullptr), 0);
    EXPECT_EQ(archive.openStream("a.dt", nullptr), -1);  // already open
}

TEST(Archive, FindsEntriesByPath) {
    TempFolder dir;
    ArchiveWriter writer(3);
    writer.addFile("A/F", std::string("f in a"));
    writer.addFile("A/MISSING", std::string("a file, not a folder"));
    writer.addFile("A/Data", std::string("4-byte name"));
    writer.addFile("bgm/01.ogg", std::string("music"));
    writer.addFile(
        "\x83\x5c"
        "x/\x83\x61.txt",
        std::string("double-byte"));
    writer.addDirectory("A/Sub");
    writer.addFile("Root.txt", std::string("root"));
    writer.writeTo("a.dt", DefaultArchiveKey.bytes);
    Archive archive;
    ASSERT_EQ(archive.openStream("a.dt", nullptr), 0);

    struct Case {
        const char* path;
        const char* content;  // null: no entry
    } cases[] = {
        {"bgm/01.ogg", "music"},
        {"BGM\\01.OGG", "music"},
        {"A\\F\\", "f in a"},
        {"a/data", "4-byte name"},
        {"A\\MISSING\\F", nullptr},
        {"A", nullptr},
        {"A/Sub", nullptr},
        {"A/Sub/", nullptr},
        {"\\", nullptr},
        {"/Root.txt", "root"},
        {"Root.txt", "root"},
        {"A/F/G", nullptr},
        {"..", nullptr},
        {"A//F", nullptr},
        {"\x83\x5c"
         "X\\\x83\x61.TXT",
         "double-byte"},
        {"\x83\x5c"
         "X\\\x83\x41.TXT",
         nullptr},  // the second byte of a pair is not upper-cased
    };
    for (const Case& c : cases) {
        std::optional<ArchiveFileEntry> entry = archive.findEntry(c.path);
        ASSERT_EQ(entry.has_value(), c.content != nullptr) << c.path;
        if (c.content) {
            EXPECT_EQ(entry->unpackedSize, std::strlen(c.content)) << c.path;
        }
        EXPECT_EQ(archive.currentDir, 0u) << c.path;
    }
    EXPECT_EQ(readAll(archive, "A\\F\\", 0), Bytes({'f', ' ', 'i', 'n', ' ', 'a'}));
}

TEST(Archive, ChangesDirectories) {
    TempFolder dir;
    ArchiveWriter writer(2);
    writer.addFile("A/B/f.txt", std::string("x"));
    writer.addFile("A/g.txt", std::string("y"));
    writer.writeTo("a.dt", DefaultArchiveKey.bytes);
    Archive archive;
    ASSERT_EQ(archive.openStream("a.dt", nullptr), 0);
    const uint32_t root = archive.currentDir;
    EXPECT_EQ(archive.changeDirectory("..", 1, nullptr), -1);  // at the root
    EXPECT_EQ(archive.changeDirectory(".", 1, nullptr), 0);
    EXPECT_EQ(archive.currentDir, root);
    ArchiveLookupName last;
    EXPECT_EQ(archive.changeDirectory("a\\b\\", 1, &last), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(last.name)), "B");
    EXPECT_TRUE(archive.findEntry("f.txt").has_value());
    EXPECT_EQ(archive.changeDirectory("..", 1, nullptr), 0);
    EXPECT_TRUE(archive.findEntry("g.txt").has_value());
    const uint32_t inA = archive.currentDir;
    EXPECT_EQ(archive.changeDirectory("B/NOPE/C", 1, &last), -1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(last.name)), "NOPE");
    EXPECT_EQ(archive.currentDir, inA);  // restored
    EXPECT_EQ(archive.changeDirectory("B/NOPE/C", 0, nullptr), -1);
    EXPECT_NE(archive.currentDir, inA);  // left where the walk stopped: in B
    EXPECT_TRUE(archive.findEntry("f.txt").has_value());
    EXPECT_EQ(archive.changeDirectory("/", 1, nullptr), 0);
    EXPECT_EQ(archive.currentDir, root);
    EXPECT_EQ(archive.changeDirectory("g.txt", 1, nullptr), -1);  // a file is no directory step
}

// Damage to the decoded archive that must keep it (or the entry) from opening.
TEST(Archive, RejectsTablesAndRangesOutsideTheFile) {
    TempFolder dir;
    ArchiveWriter writer(3);
    writer.addFile("sub/stored.bin", sample(400, 4), false);
    writer.addFile("sub/packed.bin", sample(4000, 5), true);
    ArchiveLayout layout;
    const Bytes good = writer.buildDecoded(&layout);
    const uint32_t block = layout.headerBlockOffset;
    const uint32_t root = layout.directories.at("");
    const uint32_t sub = layout.directories.at("sub");
    const uint32_t stored = layout.entries.at("sub/stored.bin");
    const uint32_t packed = layout.entries.at("sub/packed.bin");
    const uint32_t packedData = layout.data.at("sub/packed.bin");

    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* failingEntry;  // null: the archive itself must not open
    } cases[] = {
        {"header block beyond the file",
         [&](Bytes& b) { putU32(b, 4, static_cast<uint32_t>(b.size())); }, nullptr},
        {"header block offset beyond the file", [&](Bytes& b) { putU32(b, 12, 0xFFFFFFF0); },
         nullptr},
        {"file table beyond the block",
         [&](Bytes& b) { putU32(b, 16, layout.headerBlockSize + 1); }, nullptr},
        {"directory table with no root record",
         [&](Bytes& b) { putU32(b, 20, layout.headerBlockSize - 8); }, nullptr},
        {"entry count past the table", [&](Bytes& b) { putU32(b, sub + 8, 1000); }, nullptr},
        {"huge entry count", [&](Bytes& b) { putU32(b, root + 8, 0xFFFFFFFF); }, nullptr},
        {"first entry past the table", [&](Bytes& b) { putU32(b, sub + 12, 0x7FFFFFF0); }, nullptr},
        {"parent outside the table", [&](Bytes& b) { putU32(b, sub + 4, 0x10000); }, nullptr},
        {"directory entry pointing outside",
         [&](Bytes& b) { putU32(b, layout.entries.at("sub") + 32, 0xFFFFFF00); }, nullptr},
        {"name offset outside the block", [&](Bytes& b) { putU32(b, stored, 0xFFFFFFF0); },
         nullptr},
        {"name words past the block",
         [&](Bytes& b) { putU16(b, block + getU32(b, stored), 0xFFFF); }, nullptr},
        {"name words zero", [&](Bytes& b) { putU16(b, block + getU32(b, stored), 0); }, nullptr},
        {"stored data past the file", [&](Bytes& b) { putU32(b, stored + 36, 0x100000); },
         "sub/stored.bin"},
        {"data offset past the file", [&](Bytes& b) { putU32(b, stored + 32, 0xFFFFFFF0); },
         "sub/stored.bin"},
        {"packed size past the file", [&](Bytes& b) { putU32(b, packed + 40, 0x100000); },
         "sub/packed.bin"},
        {"packed size below a block header", [&](Bytes& b) { putU32(b, packed + 40, 5); },
         "sub/packed.bin"},
        {"unpacked size beyond what the block can give",
         [&](Bytes& b) { putU32(b, packed + 36, 0xFFFFFFF0); }, "sub/packed.bin"},
        {"block's size disagrees with the entry", [&](Bytes& b) { putU32(b, packed + 36, 4001); },
         "sub/packed.bin"},
        {"block with a match before its start",
         [&](Bytes& b) {
             // The first code becomes a match with distance 200 at output 0.
             uint8_t e = b[packedData + 8];
             b[packedData + 9] = e;
             b[packedData + 10] = e == 0 ? 1 : 0;  // length 4, one distance byte
             b[packedData + 11] = 199;
         },
         "sub/packed.bin"},
    };
    for (const Case& c : cases) {
        Bytes damaged = good;
        c.damage(damaged);
        ArchiveWriter::scramble(damaged, DefaultArchiveKey.bytes);
        writeBytes("bad.dt", damaged);
        for (int async : {0, 1}) {
            Archive archive;
            int opened = archive.openStream("bad.dt", nullptr);
            if (c.failingEntry == nullptr) {
                EXPECT_EQ(opened, -1) << c.what;
                continue;
            }
            ASSERT_EQ(opened, 0) << c.what;
            ArchiveFile file;
            int result = file.open(&archive, c.failingEntry, async);
            if (result == 0) {
                // Found malformed only once the asynchronous read arrived: it reads as empty.
                ASSERT_EQ(async, 1) << c.what;
                uint8_t byte;
                EXPECT_EQ(file.read(&byte, 1), 0u) << c.what;
                file.close();
            }
            // The healthy neighbour still reads.
            const char* other = std::string(c.failingEntry) == "sub/stored.bin" ? "sub/packed.bin"
                                                                                : "sub/stored.bin";
            EXPECT_FALSE(readAll(archive, other, async).empty()) << c.what;
        }
    }
}

// An LZ block that unpacks to `size` zero bytes in a few kilobytes: longest matches at distance 1.
Bytes zeroBlock(int64_t size) {
    LzCodeWriter writer(0x01);
    writer.literal(0);
    for (int64_t left = size - 1; left > 0;) {
        int64_t length = std::min<int64_t>(left, 8195);
        if (length < 4) {
            writer.literal(0);
            --left;
            continue;
        }
        writer.match(static_cast<size_t>(length), 1);
        left -= length;
    }
    return writer.finish();
}

// A compressed file is unpacked whole when it is opened: past the bound of an asset it is refused
// instead of allocated, however small its block.
TEST(Archive, CompressedFilesPastTheAssetBoundAreNotUnpacked) {
    TempFolder dir;
    for (int64_t size : {largestAssetBytes, largestAssetBytes + 1}) {
        ArchiveWriter writer(3);
        writer.addFile("big.bin", Bytes(64, 0), true);  // its block is the last thing in the file
        ArchiveLayout layout;
        Bytes bytes = writer.buildDecoded(&layout);
        const Bytes block = zeroBlock(size);
        bytes.resize(layout.data.at("big.bin"));
        bytes.insert(bytes.end(), block.begin(), block.end());
        const uint32_t entry = layout.entries.at("big.bin");
        putU32(bytes, entry + 36, static_cast<uint32_t>(size));
        putU32(bytes, entry + 40, static_cast<uint32_t>(block.size()));
        ArchiveWriter::scramble(bytes, DefaultArchiveKey.bytes);
        writeBytes("big.dt", bytes);

        Archive archive;
        ASSERT_EQ(archive.openStream("big.dt", nullptr), 0);
        const bool within = size <= largestAssetBytes;
        for (int async : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "size " << size << " async " << async);
            ArchiveFile file;
            ASSERT_EQ(file.open(&archive, "big.bin", async), within ? 0 : -1);
            if (!within) continue;
            file.seek(-1, 2);
            uint8_t last = 0xEE;
            EXPECT_EQ(file.read(&last, 1), 1u);
            EXPECT_EQ(last, 0);
            EXPECT_EQ(file.tell(), size);
            file.close();
        }
    }
}

// The tables are read whole when an archive opens: a header block past the bound of an asset
// keeps the archive from opening. The file is sparse past its real tables.
TEST(Archive, HeaderBlocksPastTheAssetBoundAreRefused) {
    TempFolder dir;
    for (int64_t size : {largestAssetBytes, largestAssetBytes + 1}) {
        SCOPED_TRACE(size);
        ArchiveWriter writer(3);
        writer.addDirectory("sub");  // no file data: the header block ends the file
        ArchiveLayout layout;
        Bytes bytes = writer.buildDecoded(&layout);
        putU32(bytes, 4, static_cast<uint32_t>(size));
        ArchiveWriter::scramble(bytes, DefaultArchiveKey.bytes);
        writeBytes("tables.dt", bytes);
        ASSERT_EQ(::truncate("tables.dt", layout.headerBlockOffset + size), 0);
        Archive archive;
        EXPECT_EQ(archive.openStream("tables.dt", nullptr), size <= largestAssetBytes ? 0 : -1);
    }
}

}  // namespace

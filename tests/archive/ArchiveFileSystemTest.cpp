/*
 * Tests ArchiveFileSystem, which takes the kit's StreamOps table so that a path below a folder is
 * read from a keyed archive file lying beside that folder, named after it with the set extension.
 * SetUp gives each test the game's extension, archive setting and key string on a freshly reset
 * file system, and TearDown puts plain file access back in the kit. Archives and files are built
 * with ArchiveWriter, then read either through the kit's current table or through the static open,
 * read, seek, tell, eof, idle and close calls, with archiveFileSystemView exposing slots, counts
 * and the cache. The tests cover the settings, path normalising, the choice and caching of
 * archives, handle behaviour, slot limits and reuse, asynchronous reads and reset during a pending
 * read.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "archive/ArchiveFileSystem.h"
#include "archive/testing/ArchiveFileSystemTesting.h"
#include "kit/KitLog.h"
#include "kit/PlainFile.h"
#include "kit/testing/FileAccessTesting.h"
#include "support/ArchiveWriter.h"
#include "support/TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using AFS = ArchiveFileSystem;

// A fresh file system in its own working directory, with the game's settings.
class ArchiveFileSystemTest : public ::testing::Test {
protected:
    // Archives are switched on before reset and the default table restored, so each test starts
    // from the same state whatever the previous one left.
    void SetUp() override {
        AFS::setUseArchives(1);
        AFS::reset();
        AFS::installStreamOps(nullptr);
        AFS::setExtension(GameArchiveExtension);
        AFS::setUseArchives(GameUseArchives);
        AFS::setKeyString(GameArchiveKeyString);
    }
    // Later tests in the same binary read plain files through the kit.
    void TearDown() override {
        AFS::reset();
        AFS::setUseArchives(1);
        kitStreamOps() = plainStreamOps();
    }
    // A different key leaves the archive undecoded, so it counts as absent.
    static void writeArchive(const std::string& path, const ArchiveWriter& writer) {
        writer.writeTo(path, ArchiveKey::derive(GameArchiveKeyString).bytes);
    }
    static void writePlain(const std::string& path, const std::string& text) {
        writeBytes(path, Bytes(text.begin(), text.end()));
    }
    // The whole content through the current StreamOps, as the kit's loaders read it.
    static std::string load(const char* path) {
        const StreamOps& ops = kitStreamOps();
        StreamHandle handle = ops.open(path, 0, 1, 0);
        if (handle == 0) return "<no file>";
        ops.seek(handle, 0, SeekEnd);
        int64_t size = ops.tell(handle);
        ops.seek(handle, 0, SeekSet);
        std::string text(static_cast<size_t>(size), '\0');
        if (size > 0 && ops.read(text.data(), text.size(), 1, handle) == 0) text = "<read failed>";
        ops.close(handle);
        return text;
    }

    TempFolder dir;
};

TEST_F(ArchiveFileSystemTest, SettingsAndDefaultTable) {
    EXPECT_EQ(kitStreamOps(), AFS::archiveStreamOps());
    EXPECT_EQ(AFS::streamOpsAreDefault(), 1);
    AFS::setUseArchives(0);
    // With archives off and no caller's table installed, the kit gets the plain table.
    EXPECT_EQ(kitStreamOps(), plainStreamOps());  // the default of the new setting
    AFS::setUseArchives(1);
    EXPECT_EQ(kitStreamOps(), AFS::archiveStreamOps());
    // Changing getDir alone is enough to make the table count as a caller's own.
    StreamOps custom = plainStreamOps();
    custom.getDir = AFS::getDir;
    AFS::installStreamOps(&custom);
    EXPECT_EQ(AFS::streamOpsAreDefault(), 0);
    AFS::setUseArchives(0);
    EXPECT_EQ(kitStreamOps(), custom);  // a caller's table stays
    AFS::installStreamOps(nullptr);
    EXPECT_EQ(kitStreamOps(), plainStreamOps());

    // Setting "old" first shows an over-long extension replaces the old one: 63 characters are
    // kept, 64 leave "".
    struct Case {
        std::string text;
        std::string stored;
    } extensions[] = {{"dt", "dt"},
                      {"", ""},
                      {std::string(63, 'e'), std::string(63, 'e')},
                      {std::string(64, 'e'), ""}};
    for (const auto& c : extensions) {
        AFS::setExtension("old");
        AFS::setExtension(c.text.c_str());
        EXPECT_EQ(archiveFileSystemView().extension(), c.stored);
    }
    AFS::setKeyString("ABCDEFGHIJKLMNOP");
    // Only the first 12 characters are kept: 16 given, "ABCDEFGHIJKL" stored.
    EXPECT_EQ(archiveFileSystemView().keyString(), "ABCDEFGHIJKL");
    AFS::setKeyString(nullptr);
    EXPECT_EQ(archiveFileSystemView().hasKey(), 0);
    // Reset clears the extension but keeps archives off, as set to 0 above.
    AFS::reset();
    EXPECT_EQ(archiveFileSystemView().extension(), "");
    EXPECT_EQ(archiveFileSystemView().archivesOff(), 1);  // reset leaves the setting alone
}

// Backslashes become slashes, "." and empty parts drop out, ".." removes a part but stops at the
// root ("/a/../../b" gives "/b"), case is kept and a relative or null path is joined to the
// working directory.
TEST_F(ArchiveFileSystemTest, MakesFullPaths) {
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        const char* path;
        std::string full;
    } cases[] = {
        {"./data/data0/bgm/01.ogg", cwd + "/data/data0/bgm/01.ogg"},
        {"Data\\Data0\\.\\x\\..\\BGM\\01.OGG", cwd + "/Data/Data0/BGM/01.OGG"},
        {"/abs//path/", "/abs/path"},
        {"\\\\net\\x", "/net/x"},
        {"/..", "/"},
        {"/a/../../b", "/b"},
        {nullptr, cwd},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AFS::makeFullPath(c.path), c.full) << (c.path ? c.path : "null");
}

TEST_F(ArchiveFileSystemTest, ServesPathsFromTheShallowestArchive) {
    dir.makeFolder("data/data0/imgs");
    writePlain("data/data0/imgs/blocks.png", "plain blocks");
    writePlain("data/data0/imgs/plain-only.png", "plain only");
    writePlain("data/other.txt", "plain other");
    EXPECT_EQ(load("./data/data0/imgs/blocks.png"), "plain blocks");  // no archive anywhere

    ArchiveWriter data0;
    data0.addFile("imgs/blocks.png", std::string("from data0.dt"), true);
    data0.addFile("se/01.wav", std::string("effect"));
    writeArchive("data/data0.dt", data0);
    // Once data/data0.dt exists it serves paths below data/data0, and the full path of the archive
    // found is cached.
    EXPECT_EQ(load("./data/data0/imgs/blocks.png"), "from data0.dt");
    EXPECT_EQ(archiveFileSystemView().cachedArchivePath(), AFS::makeFullPath("data/data0.dt"));
    // The path is normalised and then matched without regard to case, so "Imgs/BLOCKS.png" finds
    // "imgs/blocks.png".
    EXPECT_EQ(load("data\\data0\\.\\x\\..\\Imgs/BLOCKS.png"), "from data0.dt");
    // A file missing from the archive does not fall back to the plain file.
    EXPECT_EQ(load("./data/data0/imgs/plain-only.png"), "<no file>");
    // Paths outside the archive's folder still read plain files.
    EXPECT_EQ(load("./data/other.txt"), "plain other");

    // A shallower archive appears: the cache still serves paths below data0.
    ArchiveWriter data;
    data.addFile("data0/imgs/blocks.png", std::string("from data.dt"));
    data.addFile("other.txt", std::string("other from data.dt"));
    writeArchive("data.dt", data);
    EXPECT_EQ(load("./data/data0/se/01.wav"), "effect");
    EXPECT_EQ(load("./data/other.txt"), "other from data.dt");  // outside the cache: a new walk
    // After the new walk found data.dt, the same path now comes from it.
    EXPECT_EQ(load("./data/data0/imgs/blocks.png"), "from data.dt");

    // With both present from the start, data0.dt is never opened.
    AFS::reset();
    AFS::setExtension(GameArchiveExtension);
    AFS::setKeyString(GameArchiveKeyString);
    EXPECT_EQ(load("./data/data0/imgs/blocks.png"), "from data.dt");
    EXPECT_EQ(archiveFileSystemView().archiveCount(), 1);
    EXPECT_EQ(archiveFileSystemView().openArchive(0)->path, AFS::makeFullPath("data.dt"));
}

TEST_F(ArchiveFileSystemTest, DefaultExtensionAndWrongKeys) {
    dir.makeFolder("pack");
    writePlain("pack/f.txt", "plain");
    ArchiveWriter writer;
    writer.addFile("f.txt", std::string("arc"));
    writeArchive("pack.ARC", writer);
    EXPECT_EQ(load("pack/f.txt"), "plain");  // "dt" set: pack.ARC is not looked for
    // A null extension selects the default one, under which pack.ARC is found.
    AFS::setExtension(nullptr);
    EXPECT_EQ(load("pack/f.txt"), "arc");
    AFS::reset();
    AFS::setExtension("ARC");  // no key string: the archive does not decode and counts as absent
    EXPECT_EQ(load("pack/f.txt"), "plain");
    // The fallback key decodes an archive when no key string is set.
    writer.writeTo("pack.ARC", FallbackArchiveKey.bytes);
    EXPECT_EQ(load("pack/f.txt"), "arc");
}

TEST_F(ArchiveFileSystemTest, HandlesReadsSeeksAndEnd) {
    ArchiveWriter writer;
    Bytes hundred(100);
    for (size_t i = 0; i < hundred.size(); ++i) hundred[i] = static_cast<uint8_t>(i);
    writer.addFile("f/a.bin", hundred, false);
    writer.addFile("f/b.bin", hundred, true);
    writeArchive("pack.dt", writer);
    dir.makeFolder("pack");

    for (const char* name : {"pack/f/a.bin", "pack/f/b.bin"}) {
        SCOPED_TRACE(name);
        StreamHandle h = AFS::open(name, 0, 1, 0);
        // Handles carry FileHandleTag with the file's index; the second one opened below is tag |
        // 1.
        ASSERT_EQ(h, AFS::FileHandleTag);  // the first handle
        uint8_t buffer[100];
        EXPECT_EQ(AFS::seek(h, 70, SeekSet), 0);
        // The result counts bytes: from position 70, 100 are asked and 30 come back.
        EXPECT_EQ(AFS::read(buffer, 100, 1, h), 30u);  // 100 asked, 30 left
        EXPECT_EQ(buffer[0], 70);
        EXPECT_EQ(AFS::eof(h), 0);  // reaching the end exactly does not set it
        EXPECT_EQ(AFS::read(buffer, 1, 1, h), 0u);
        EXPECT_EQ(AFS::eof(h), -1);
        EXPECT_EQ(AFS::seek(h, 0, SeekEnd), 0);
        EXPECT_EQ(AFS::eof(h), 0);  // a seek clears the end flag
        // Seeks are clamped into 0 to size and return 0: -5 from the start gives 0, +500 gives
        // 100, -10 from the end gives 90, and INT64_MIN from 90 gives 0.
        EXPECT_EQ(AFS::seek(h, -5, SeekSet), 0);
        EXPECT_EQ(AFS::tell(h), 0);
        EXPECT_EQ(AFS::seek(h, 500, SeekCurrent), 0);
        EXPECT_EQ(AFS::tell(h), 100);
        EXPECT_EQ(AFS::seek(h, -10, SeekEnd), 0);
        EXPECT_EQ(AFS::tell(h), 90);
        EXPECT_EQ(AFS::seek(h, INT64_MIN, SeekCurrent), 0);
        EXPECT_EQ(AFS::tell(h), 0);
        // A handle opened without asynchronous reads reports idle.
        EXPECT_EQ(AFS::idle(h), 1);
        EXPECT_EQ(AFS::close(h), 0);
        // After close the handle is refused: close and tell give -1 and read gives 0.
        EXPECT_EQ(AFS::close(h), -1);
        EXPECT_EQ(AFS::tell(h), -1);
        EXPECT_EQ(AFS::read(buffer, 1, 1, h), 0u);
    }
    // Values naming no open file are refused.
    EXPECT_EQ(AFS::close(AFS::FileHandleTag | 600), -1);
    EXPECT_EQ(AFS::close(0x0FFFFFFF), -1);

    // Two files of one archive read alternately keep their own positions.
    StreamHandle a = AFS::open("pack/f/a.bin", 0, 1, 0);
    StreamHandle b = AFS::open("pack/f/b.bin", 0, 1, 0);
    EXPECT_EQ(b, AFS::FileHandleTag | 1);
    AFS::seek(b, 50, SeekSet);
    for (int i = 0; i < 10; ++i) {
        uint8_t x = 0, y = 0;
        AFS::read(&x, 1, 1, a);
        AFS::read(&y, 1, 1, b);
        EXPECT_EQ(x, i);
        EXPECT_EQ(y, 50 + i);
    }
    AFS::close(a);
    AFS::close(b);
    // The archive stays open without users and is reused.
    ASSERT_EQ(archiveFileSystemView().archiveCount(), 1);
    const ArchiveSlot* slot = archiveFileSystemView().openArchive(0);
    EXPECT_EQ(slot->refCount, 0);
    StreamHandle again = AFS::open("pack/f/a.bin", 0, 1, 0);
    EXPECT_EQ(again, AFS::FileHandleTag);
    EXPECT_EQ(archiveFileSystemView().openArchive(0), slot);
    EXPECT_EQ(slot->refCount, 1);
    AFS::close(again);
    AFS::shutdown();
    EXPECT_EQ(archiveFileSystemView().archiveCount(), 0);
}

TEST_F(ArchiveFileSystemTest, AtMost512OpenFiles) {
    ArchiveWriter writer;
    writer.addFile("x.bin", std::string("x"));
    writeArchive("pack.dt", writer);
    // The log file is on, so the limit message can be read from Log.txt.
    setLogFileEnabled(1);
    std::vector<StreamHandle> handles;
    for (int i = 0; i < AFS::MaxOpenFiles; ++i) {
        handles.push_back(AFS::open("pack/x.bin", 0, 1, 0));
        ASSERT_EQ(handles.back(), AFS::FileHandleTag | static_cast<uint32_t>(i));
    }
    // The open past MaxOpenFiles gives 0 and writes exactly one log line.
    EXPECT_EQ(AFS::open("pack/x.bin", 0, 1, 0), 0u);
    const std::vector<uint8_t> log = readBytes("Log.txt");
    EXPECT_EQ(std::string(log.begin(), log.end()), "同時に開けるファイルの数が限界を超えました\n");
    EXPECT_EQ(archiveFileSystemView().openArchive(0)->refCount, AFS::MaxOpenFiles);
    AFS::close(handles[7]);
    // The freed index 7 is handed out again.
    EXPECT_EQ(AFS::open("pack/x.bin", 0, 1, 0), AFS::FileHandleTag | 7);
}

// Archives a to e take slots 0 to 4; closing b and c and then closeUnreferenced frees slots 1 and
// 2, and f goes to slot 2, below the last used slot 3, not to slot 1.
TEST_F(ArchiveFileSystemTest, NewArchiveTakesTheLastFreeSlotBeforeTheLastUsedOne) {
    ArchiveWriter writer;
    writer.addFile("x.bin", std::string("x"));
    std::vector<StreamHandle> handles;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        writeArchive(std::string(name) + ".dt", writer);
        handles.push_back(AFS::open((std::string(name) + "/x.bin").c_str(), 0, 1, 0));
        ASSERT_NE(handles.back(), 0u) << name;
    }
    AFS::close(handles[1]);
    AFS::close(handles[2]);
    AFS::closeUnreferenced();  // slots 1 and 2 free; 0, 3 and 4 in use
    ASSERT_EQ(archiveFileSystemView().archiveCount(), 3);
    writeArchive("f.dt", writer);
    StreamHandle f = AFS::open("f/x.bin", 0, 1, 0);
    ASSERT_NE(f, 0u);
    ASSERT_NE(archiveFileSystemView().openArchive(2), nullptr);
    EXPECT_EQ(archiveFileSystemView().openArchive(2)->path, AFS::makeFullPath("f.dt"));
    EXPECT_EQ(archiveFileSystemView().openArchive(1), nullptr);
}

// A missing entry, the archive's own folder name, a path with no archive and null all fail without
// keeping an archive reference or a file slot.
TEST_F(ArchiveFileSystemTest, FailedOpensGiveTheirReferenceBack) {
    ArchiveWriter writer;
    writer.addFile("x.bin", std::string("x"));
    writeArchive("pack.dt", writer);
    EXPECT_EQ(AFS::open("pack/missing.bin", 0, 1, 0), 0u);
    EXPECT_EQ(AFS::open("pack", 0, 1, 0), 0u);
    EXPECT_EQ(AFS::open("nothing/here.bin", 0, 1, 0), 0u);
    EXPECT_EQ(AFS::open(nullptr, 0, 1, 0), 0u);
    EXPECT_EQ(archiveFileSystemView().openArchive(0)->refCount, 0);
    EXPECT_EQ(archiveFileSystemView().fileCount(), 0);
    // Over-long paths fail cleanly.
    std::string longPath = "pack/" + std::string(5000, 'x') + "/" + std::string(300, 'y');
    EXPECT_EQ(AFS::open(longPath.c_str(), 0, 1, 0), 0u);
    std::string deep;
    for (int i = 0; i < 400; ++i) deep += "dir/";
    EXPECT_EQ(AFS::open((deep + "f").c_str(), 0, 1, 0), 0u);
}

TEST_F(ArchiveFileSystemTest, AsynchronousReadsCompleteThroughIdle) {
    Bytes data(5000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13);
    ArchiveWriter writer;
    writer.addFile("s.bin", data, false);
    writer.addFile("p.bin", data, true);
    writeArchive("pack.dt", writer);
    // The archive's header is read before the file-access threads are held.
    AFS::close(AFS::open("pack/s.bin", 0, 1, 0));
    for (const char* name : {"pack/s.bin", "pack/p.bin"}) {
        SCOPED_TRACE(name);
        const bool compressed = std::string(name) == "pack/p.bin";
        holdFileAccessThreads(true);
        StreamHandle h = AFS::open(name, 0, 1, 1);
        ASSERT_NE(h, 0u);
        Bytes out(data.size());
        size_t n = 0;
        if (compressed) {
            // The compressed block is requested at open, so idle reports a pending read before any
            // read call.
            EXPECT_EQ(AFS::idle(h), 0);  // the compressed block is on its way
            holdFileAccessThreads(false);
            n = AFS::read(out.data(), out.size(), 1, h);
        } else {
            // The stored read returns the full count at once while the bytes still arrive, and
            // idle stays 0 until the threads run; the loop waits for them.
            n = AFS::read(out.data(), out.size(), 1, h);
            EXPECT_EQ(AFS::idle(h), 0);  // the bytes are on their way
            holdFileAccessThreads(false);
            while (AFS::idle(h) == 0) {
            }
        }
        EXPECT_EQ(n, data.size());
        EXPECT_EQ(out, data);
        AFS::close(h);
    }
}

// Reset runs while a compressed block read is still pending; once the threads are released no file
// or archive remains.
TEST_F(ArchiveFileSystemTest, ResetLeavesNoReadWritingIntoFreedBuffers) {
    ArchiveWriter writer;
    writer.addFile("p.bin", Bytes(20000, 7), true);
    writeArchive("pack.dt", writer);
    AFS::close(AFS::open("pack/p.bin", 0, 1, 0));
    holdFileAccessThreads(true);
    StreamHandle h = AFS::open("pack/p.bin", 0, 1, 1);
    ASSERT_NE(h, 0u);
    AFS::reset();  // the compressed block is still on its way
    holdFileAccessThreads(false);
    EXPECT_EQ(archiveFileSystemView().fileCount(), 0);
    EXPECT_EQ(archiveFileSystemView().archiveCount(), 0);
}

TEST_F(ArchiveFileSystemTest, AttachesToTheKit) {
    // With archives on, attachToKit replaces the plain table set just before.
    AFS::setUseArchives(1);
    kitStreamOps() = plainStreamOps();
    AFS::attachToKit();
    EXPECT_EQ(kitStreamOps(), AFS::archiveStreamOps());
}

}  // namespace

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/PlainFile.h"
#include "kit/StreamOps.h"
#include "kit/internal/KitParts.h"
#include "kit/internal/StreamFile.h"
#include "support/AudioWriter.h"

namespace {

// Calls the kit makes through a recording table, in order.
std::vector<std::string> calls;

// A file served from memory whose reads stay pending for two idle tests.
std::vector<uint8_t> servedBytes;
int64_t servedPosition = 0;
int64_t reportedSize = -2;  // -2: the real size
int idleTestsLeft = 0;

StreamHandle fakeOpen(const char* path, int useCache, int reserved, int async) {
    calls.push_back("open " + std::string(path) + " " + std::to_string(useCache) + " " +
                    std::to_string(reserved) + " " + std::to_string(async));
    return 77;
}
int fakeClose(StreamHandle handle) {
    calls.push_back("close " + std::to_string(handle));
    return 0;
}
int64_t fakeTell(StreamHandle) {
    calls.push_back("tell");
    if (reportedSize != -2 && servedPosition == int64_t(servedBytes.size())) return reportedSize;
    return servedPosition;
}
int fakeSeek(StreamHandle, int64_t offset, int origin) {
    calls.push_back("seek " + std::to_string(offset) + " " + std::to_string(origin));
    servedPosition = origin == SeekEnd ? int64_t(servedBytes.size()) + offset : offset;
    return 0;
}
size_t fakeRead(void* buffer, size_t size, size_t count, StreamHandle) {
    calls.push_back("read " + std::to_string(size) + " " + std::to_string(count));
    std::memcpy(buffer, servedBytes.data() + servedPosition, size * count);
    idleTestsLeft = 2;
    return count;
}
int fakeIdle(StreamHandle) {
    calls.push_back("idle");
    return idleTestsLeft-- > 0 ? 0 : 1;
}
int recordChangeDir(const char* path) {
    calls.push_back(std::string("changeDir ") + path);
    return plainStreamOps().changeDir(path);
}
int recordGetDir(char* buffer, size_t size) {
    calls.push_back("getDir " + std::to_string(size));
    return plainStreamOps().getDir(buffer, size);
}

StreamOps recordingTable() {
    StreamOps ops = plainStreamOps();
    ops.changeDir = recordChangeDir;
    ops.getDir = recordGetDir;
    return ops;
}

StreamOps fakeTable() {
    StreamOps ops = plainStreamOps();
    ops.open = fakeOpen;
    ops.close = fakeClose;
    ops.tell = fakeTell;
    ops.seek = fakeSeek;
    ops.read = fakeRead;
    ops.idle = fakeIdle;
    return ops;
}

class StreamOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        reportedSize = -2;
        char start[PATH_MAX];
        ASSERT_NE(::getcwd(start, sizeof(start)), nullptr);
        start_ = start;
        char pattern[] = "/tmp/streamopsXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        kitStreamOps() = plainStreamOps();
        setFileSystemHooks({});
        EXPECT_EQ(::chdir(start_.c_str()), 0);
        std::filesystem::remove_all(folder_);
    }
    std::string start_;
    std::string folder_;
};

TEST_F(StreamOpsTest, KitStartsWithThePlainSet) {
    EXPECT_TRUE(kitStreamOps() == plainStreamOps());
    const StreamOps& plain = plainStreamOps();
    EXPECT_EQ(plain.open, &openPlainFile);
    EXPECT_EQ(plain.close, &closePlainFile);
    EXPECT_EQ(plain.tell, &tellPlainFile);
    EXPECT_EQ(plain.seek, &seekPlainFile);
    EXPECT_EQ(plain.read, &readPlainFile);
    EXPECT_EQ(plain.eof, &plainFileAtEnd);
    EXPECT_EQ(plain.idle, &plainFileIdle);
    EXPECT_EQ(plain.changeDir, &changePlainDirectory);
    EXPECT_EQ(plain.getDir, &getPlainDirectory);
    EXPECT_EQ(plain.findFirst, &findFirstPlainFile);
    EXPECT_EQ(plain.findNext, &findNextPlainFile);
    EXPECT_EQ(plain.findClose, &findClosePlainFile);
}

TEST_F(StreamOpsTest, StartAndEndRunTheHooksAndRestoreTheDirectory) {
    FileSystemHooks hooks;
    hooks.reset = [] {
        calls.push_back("reset");
        kitStreamOps() = recordingTable();
    };
    hooks.shutdown = [] { calls.push_back("shutdown"); };
    setFileSystemHooks(hooks);

    startKitFiles();
    EXPECT_TRUE(kitStreamOps() == recordingTable()) << "the reset hook installs its table";
    ASSERT_EQ(::chdir(folder_.c_str()), 0);
    endKitFiles();

    char now[PATH_MAX];
    ASSERT_NE(::getcwd(now, sizeof(now)), nullptr);
    EXPECT_EQ(std::string(now), start_);
    EXPECT_EQ(calls, (std::vector<std::string>{"reset", "getDir " + std::to_string(PATH_MAX + 1),
                                               "changeDir " + start_, "shutdown"}));
}

TEST_F(StreamOpsTest, ACutStartDirectoryIsNotChangedBackTo) {
    // A directory that fills the whole buffer was cut: changing to the cut
    // path could land in another folder, so the end leaves the directory alone.
    FileSystemHooks hooks;
    hooks.reset = [] {
        StreamOps ops = recordingTable();
        ops.getDir = [](char* buffer, size_t size) {
            calls.push_back("getDir");
            std::memset(buffer, 'x', size - 1);
            buffer[size - 1] = '\0';
            return 0;
        };
        kitStreamOps() = ops;
    };
    setFileSystemHooks(hooks);
    startKitFiles();
    endKitFiles();
    EXPECT_EQ(calls, (std::vector<std::string>{"getDir"}));
}

TEST_F(StreamOpsTest, StartAndEndWithoutHooks) {
    startKitFiles();
    ASSERT_EQ(::chdir(folder_.c_str()), 0);
    endKitFiles();
    char now[PATH_MAX];
    ASSERT_NE(::getcwd(now, sizeof(now)), nullptr);
    EXPECT_EQ(std::string(now), start_);
}

TEST_F(StreamOpsTest, WholeFileReadThroughThePlainSet) {
    std::vector<uint8_t> content(70000);
    for (size_t i = 0; i < content.size(); ++i) content[i] = uint8_t(i % 251);
    writeBytes(folder_ + "/file", content);
    writeBytes(folder_ + "/empty", {});

    FileBytes out;
    EXPECT_TRUE(readWholeStream((folder_ + "/file").c_str(), out));
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), content);
    EXPECT_TRUE(readWholeStream((folder_ + "/empty").c_str(), out));
    EXPECT_TRUE(out.empty());
    out = {1};
    EXPECT_FALSE(readWholeStream((folder_ + "/missing").c_str(), out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(readWholeStream(nullptr, out));
}

TEST_F(StreamOpsTest, WholeFileReadUsesTheInstalledTableAndWaitsForIdle) {
    servedBytes = {10, 20, 30, 40, 50};
    kitStreamOps() = fakeTable();
    FileBytes out;
    EXPECT_TRUE(readWholeStream("some/path", out));
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), servedBytes);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"open some/path 0 1 0", "seek 0 2", "tell", "seek 0 0",
                                        "read 5 1", "idle", "idle", "idle", "close 77"}));
}

TEST_F(StreamOpsTest, WholeFileReadRefusesAbsurdSizes) {
    servedBytes = {1, 2, 3};
    kitStreamOps() = fakeTable();
    for (int64_t size : {int64_t(-1), (int64_t(1) << 30) + 1, INT64_MAX}) {
        SCOPED_TRACE(size);
        calls.clear();
        reportedSize = size;
        FileBytes out;
        EXPECT_FALSE(readWholeStream("huge", out));
        EXPECT_TRUE(out.empty());
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), "close 77");
    }
}

// Files at the bound and past it, sparse so that they cost no disk: the one past it is refused
// before a byte of it is read, with its reason.
TEST_F(StreamOpsTest, WholeFileReadRefusesFilesPastTheAssetBound) {
    struct Case {
        int64_t size;
        bool read;
    } cases[] = {
        {largestAssetBytes, true},
        {largestAssetBytes + 1, false},
        {int64_t{1} << 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string path = folder_ + "/sparse";
        writeBytes(path, {});
        ASSERT_EQ(::truncate(path.c_str(), c.size), 0);
        FileBytes out;
        const char* reason = nullptr;
        EXPECT_EQ(readWholeStream(path.c_str(), out, &reason), c.read);
        EXPECT_EQ(out.size(), c.read ? static_cast<size_t>(c.size) : 0u);
        if (!c.read) {
            EXPECT_NE(std::string(reason).find("16 MiB"), std::string::npos) << reason;
        }
    }
}

}  // namespace

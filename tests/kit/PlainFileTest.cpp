#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "kit/PlainFile.h"
#include "kit/testing/FileAccessTesting.h"
#include "support/AudioWriter.h"

namespace {

class PlainFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/plainfileXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // Bytes 0..9.
        writeBytes(path("ten"), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    }
    void TearDown() override {
        holdFileAccessThreads(false);
        std::filesystem::remove_all(folder_);
    }
    std::string path(const char* name) const { return folder_ + "/" + name; }

    std::string folder_;
};

TEST_F(PlainFileTest, ReadsWholeElementsOnly) {
    struct Case {
        int64_t start;
        size_t size, count;
        size_t elements;
        int64_t after;
    } cases[] = {
        {0, 4, 1, 1, 4},    {0, 4, 3, 2, 8}, {8, 4, 1, 0, 8}, {0, 10, 1, 1, 10}, {0, 11, 1, 0, 0},
        {5, 1, 100, 5, 10}, {0, 0, 5, 0, 0}, {0, 3, 0, 0, 0}, {10, 1, 1, 0, 10}, {20, 1, 1, 0, 20},
    };
    for (int async = 0; async <= 1; ++async) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "async " << async << " start " << c.start
                                              << " size " << c.size << " count " << c.count);
            StreamHandle handle = openPlainFile(path("ten").c_str(), 0, 1, async);
            ASSERT_NE(handle, 0u);
            ASSERT_EQ(seekPlainFile(handle, c.start, SeekSet), 0);
            std::vector<uint8_t> buffer(64, 0xEE);
            EXPECT_EQ(readPlainFile(buffer.data(), c.size, c.count, handle), c.elements);
            while (plainFileIdle(handle) == 0) {
            }
            EXPECT_EQ(tellPlainFile(handle), c.after);
            size_t bytes = c.elements * c.size;
            for (size_t i = 0; i < bytes; ++i) EXPECT_EQ(buffer[i], c.start + int64_t(i));
            EXPECT_EQ(buffer[bytes], 0xEE) << "nothing beyond the whole elements";
            EXPECT_EQ(closePlainFile(handle), 0);
        }
    }
}

TEST_F(PlainFileTest, SeeksFromEachOriginAndTestsTheEnd) {
    StreamHandle handle = openPlainFile(path("ten").c_str(), 0, 1, 0);
    ASSERT_NE(handle, 0u);
    struct Step {
        int64_t offset;
        int origin;
        int result;
        int64_t position;
        int atEnd;
    } steps[] = {
        {3, SeekSet, 0, 3, 0},       {2, SeekCurrent, 0, 5, 0},  {-4, SeekEnd, 0, 6, 0},
        {0, SeekEnd, 0, 10, -1},     {-11, SeekEnd, -1, 10, -1}, {-1, SeekSet, -1, 10, -1},
        {4, 7, -1, 10, -1},          {5, SeekEnd, 0, 15, -1},    {-15, SeekCurrent, 0, 0, 0},
        {-1, SeekCurrent, -1, 0, 0}, {9, SeekSet, 0, 9, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "offset " << s.offset << " origin " << s.origin);
        EXPECT_EQ(seekPlainFile(handle, s.offset, s.origin), s.result);
        EXPECT_EQ(tellPlainFile(handle), s.position);
        EXPECT_EQ(plainFileAtEnd(handle), s.atEnd);
    }
    uint8_t last = 0;
    EXPECT_EQ(readPlainFile(&last, 1, 1, handle), 1u);
    EXPECT_EQ(last, 9);
    EXPECT_EQ(plainFileAtEnd(handle), -1);
    EXPECT_EQ(closePlainFile(handle), 0);
}

TEST_F(PlainFileTest, AsyncReadCompletesLaterWithPositionAlreadyAdvanced) {
    StreamHandle handle = openPlainFile(path("ten").c_str(), 0, 1, 1);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(plainFileIdle(handle), 1);
    holdFileAccessThreads(true);
    uint8_t buffer[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(readPlainFile(buffer, 6, 1, handle), 1u);
    EXPECT_EQ(tellPlainFile(handle), 6);
    EXPECT_EQ(plainFileIdle(handle), 0);
    EXPECT_EQ(buffer[0], 0xEE) << "the bytes are still on the way";
    holdFileAccessThreads(false);
    while (plainFileIdle(handle) == 0) {
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(buffer[i], i);

    // A seek waits for the read in flight; so does close.
    uint8_t rest[4] = {};
    EXPECT_EQ(readPlainFile(rest, 4, 1, handle), 1u);
    EXPECT_EQ(seekPlainFile(handle, 0, SeekSet), 0);
    EXPECT_EQ(plainFileIdle(handle), 1);
    EXPECT_EQ(rest[3], 9);

    holdFileAccessThreads(true);
    uint8_t again[2] = {};
    EXPECT_EQ(readPlainFile(again, 2, 1, handle), 1u);
    EXPECT_EQ(closePlainFile(handle), 0);
    EXPECT_EQ(again[1], 1) << "close completes the pending read";
}

TEST_F(PlainFileTest, AsyncReadsInSequenceDeliverTheFile) {
    std::vector<uint8_t> content(200000);
    for (size_t i = 0; i < content.size(); ++i) content[i] = uint8_t(i * 7 + i / 256);
    writeBytes(path("big"), content);
    StreamHandle handle = openPlainFile(path("big").c_str(), 0, 1, 1);
    ASSERT_NE(handle, 0u);
    std::vector<uint8_t> copy(content.size());
    for (size_t at = 0; at < copy.size(); at += 4096) {
        size_t bytes = std::min<size_t>(4096, copy.size() - at);
        ASSERT_EQ(readPlainFile(copy.data() + at, bytes, 1, handle), 1u);
    }
    while (plainFileIdle(handle) == 0) {
    }
    EXPECT_EQ(copy, content);
    EXPECT_EQ(plainFileAtEnd(handle), -1);
    EXPECT_EQ(closePlainFile(handle), 0);
}

TEST_F(PlainFileTest, RejectsMissingFilesFoldersAndBadHandles) {
    EXPECT_EQ(openPlainFile(path("missing").c_str(), 0, 1, 0), 0u);
    EXPECT_EQ(openPlainFile(folder_.c_str(), 0, 1, 1), 0u);
    EXPECT_EQ(openPlainFile(nullptr, 0, 1, 0), 0u);

    StreamHandle handle = openPlainFile(path("ten").c_str(), 0, 1, 0);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(closePlainFile(handle), 0);
    for (StreamHandle bad : {StreamHandle(0), handle, StreamHandle(0xF0000000)}) {
        uint8_t byte;
        EXPECT_EQ(closePlainFile(bad), -1);
        EXPECT_EQ(tellPlainFile(bad), -1);
        EXPECT_EQ(seekPlainFile(bad, 0, SeekSet), -1);
        EXPECT_EQ(readPlainFile(&byte, 1, 1, bad), 0u);
        EXPECT_EQ(plainFileAtEnd(bad), -1);
        EXPECT_EQ(plainFileIdle(bad), -1);
    }
}

// Opens the path in a child process, so that an open that waits for good ends with the child (by
// its alarm) and not with the test: 0 no handle, 1 a handle, -1 the child did not end by itself.
// The alarm is a minute away, which no open that returns at all takes, however loaded the machine.
int openInChild(const std::string& path, int async) {
    pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::alarm(60);
        ::_exit(openPlainFile(path.c_str(), 0, 1, async) == 0 ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(PlainFileTest, OnlyRegularFilesOpenAndNoneWaits) {
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(path("fed pipe").c_str(), 0600), 0);
    // A pipe that someone holds open for writing: the open itself would not wait.
    int writer = ::open(path("fed pipe").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    struct Case {
        std::string path;
        int opened;
    } cases[] = {
        {path("ten"), 1},
        {path("pipe"), 0},
        {path("fed pipe"), 0},
        {"/dev/null", 0},
    };
    for (int async = 0; async <= 1; ++async) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.path << " async " << async);
            EXPECT_EQ(openInChild(c.path, async), c.opened);
        }
    }
    ::close(writer);
}

TEST_F(PlainFileTest, ChangesAndReportsTheWorkingDirectory) {
    char start[PATH_MAX];
    ASSERT_EQ(getPlainDirectory(start, sizeof(start)), 0);
    ASSERT_EQ(changePlainDirectory(folder_.c_str()), 0);
    char here[PATH_MAX];
    EXPECT_EQ(getPlainDirectory(here, sizeof(here)), 0);
    EXPECT_EQ(std::filesystem::path(here), std::filesystem::canonical(folder_));

    char cut[5];
    std::memset(cut, 'x', sizeof(cut));
    EXPECT_EQ(getPlainDirectory(cut, sizeof(cut)), 0);
    EXPECT_EQ(std::string(cut), std::string(here).substr(0, 4));
    char none[1] = {'x'};
    EXPECT_EQ(getPlainDirectory(none, 1), 0);
    EXPECT_EQ(none[0], '\0');

    EXPECT_EQ(changePlainDirectory("no-such-folder"), -1);
    EXPECT_EQ(changePlainDirectory(start), 0);
}

TEST_F(PlainFileTest, FindsEntriesByWildcard) {
    writeBytes(path("a.txt"), {1, 2, 3, 4, 5});
    writeBytes(path("b.txt"), {});
    writeBytes(path("c.dat"), {});
    ASSERT_EQ(::mkdir(path("sub").c_str(), 0755), 0);

    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"*.txt", {"a.txt", "b.txt"}},
        {"*", {".", "..", "a.txt", "b.txt", "c.dat", "sub", "ten"}},
        {"?.dat", {"c.dat"}},
        {"sub", {"sub"}},
        {"*.TXT", {}},
        {"none*", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        FileFindInfo info;
        std::vector<std::string> found;
        FindHandle handle = findFirstPlainFile(path(c.pattern).c_str(), &info);
        if (c.names.empty()) {
            EXPECT_EQ(handle, -1);
            continue;
        }
        ASSERT_NE(handle, -1);
        do {
            found.push_back(info.name);
        } while (findNextPlainFile(handle, &info) == 0);
        EXPECT_EQ(findNextPlainFile(handle, &info), -1);
        EXPECT_EQ(findClosePlainFile(handle), 0);
        EXPECT_EQ(found, c.names);
    }
    EXPECT_EQ(findFirstPlainFile(path("missing/*").c_str(), nullptr), -1);
    EXPECT_EQ(findClosePlainFile(-1), -1);
}

TEST_F(PlainFileTest, FillsSizeKindAndLocalTimes) {
    writeBytes(path("a.txt"), {1, 2, 3, 4, 5});
    ASSERT_EQ(::mkdir(path("sub").c_str(), 0755), 0);
    struct tm stamp = {};
    stamp.tm_year = 2020 - 1900;
    stamp.tm_mon = 4;
    stamp.tm_mday = 6;
    stamp.tm_hour = 7;
    stamp.tm_min = 8;
    stamp.tm_sec = 9;
    stamp.tm_isdst = -1;
    struct timeval times[2] = {{std::mktime(&stamp), 0}, {std::mktime(&stamp), 0}};
    ASSERT_EQ(::utimes(path("a.txt").c_str(), times), 0);

    FileFindInfo info;
    FindHandle handle = findFirstPlainFile(path("a.*").c_str(), &info);
    ASSERT_NE(handle, -1);
    EXPECT_STREQ(info.name, "a.txt");
    EXPECT_EQ(info.isDirectory, 0);
    EXPECT_EQ(info.size, 5);
    EXPECT_EQ(info.sizeHigh, 0);
    const DateTimeRecord& written = info.lastWriteTime;
    EXPECT_EQ((std::vector<int>{written.year, written.month, written.day, written.hour,
                                written.minute, written.second}),
              (std::vector<int>{2020, 5, 6, 7, 8, 9}));
    EXPECT_GE(info.creationTime.year, 2020);
    findClosePlainFile(handle);

    handle = findFirstPlainFile(path("s*").c_str(), &info);
    ASSERT_NE(handle, -1);
    EXPECT_STREQ(info.name, "sub");
    EXPECT_EQ(info.isDirectory, 1);
    EXPECT_EQ(info.size, 0);
    findClosePlainFile(handle);
}

}  // namespace

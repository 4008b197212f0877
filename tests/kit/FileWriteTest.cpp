// The kit's safe file writes: the order of their system calls (content flushed before it gets
// its name, the folder flushed after), and writes through symbolic links.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kit/SystemCalls.h"
#include "kit/TemporaryFiles.h"
#include "kit/internal/FileWriteCalls.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Stands in for the kit's write calls while it lives: each call goes to the real one and leaves
// a line in `events`, naming a descriptor by what it was opened as.
class RecordedCalls {
public:
    // The kit's call table is swapped entry by entry for lambdas that forward to the system's
    // calls. The lambdas capture nothing, so what they record goes into the static members, which
    // are cleared first so that each recorder starts with no events.
    RecordedCalls() {
        events.clear();
        roles.clear();
        FileWriteCalls& table = fileWriteCalls();
        table.open = [](const char* path, int flags, mode_t mode) {
            const int fd = systemFileWriteCalls().open(path, flags, mode);
            // Only a descriptor that opened is given a role. One opened with O_DIRECTORY is the
            // folder that is later flushed; any other open is called a probe, so a sync of it
            // would show up as "sync probe" and fail the order test.
            if (fd >= 0) roles[fd] = (flags & O_DIRECTORY) != 0 ? "folder" : "probe";
            return fd;
        };
        table.makeTemporary = [](char* pathTemplate) {
            const int fd = systemFileWriteCalls().makeTemporary(pathTemplate);
            // The temporary file's descriptor is the one whose flush must come before the name is
            // given.
            if (fd >= 0) roles[fd] = "temporary";
            return fd;
        };
        table.sync = [](int fd) {
            // A descriptor that was never seen through open or makeTemporary reads as an empty
            // role through the map's operator[], and is recorded as "sync ".
            events.push_back("sync " + roles[fd]);
            return systemFileWriteCalls().sync(fd);
        };
        table.rename = [](const char* from, const char* to) {
            // Rename and link are both recorded as "name", so the order test holds whichever of
            // the two gives the content its final name.
            events.push_back("name");
            return systemFileWriteCalls().rename(from, to);
        };
        table.link = [](const char* from, const char* to) {
            events.push_back("name");
            return systemFileWriteCalls().link(from, to);
        };
    }
    // Puts the system's calls back, so later tests and the next case write through the real table
    // again.
    ~RecordedCalls() { fileWriteCalls() = systemFileWriteCalls(); }

    // Static inline so the captureless lambdas above can reach it; it is shared by every recorder,
    // so only one may be alive at a time.
    static inline std::vector<std::string> events;
    static inline std::map<int, std::string> roles;
};

TEST(FileWriteTest, TheContentIsFlushedBeforeItsNameAndTheFolderAfter) {
    struct Case {
        const char* what;
        bool (*write)();
    };
    // A new file, a file replaced over old content, and a copy under a new name: each is expected
    // to keep the same three-step order.
    const Case cases[] = {
        {"a new file", [] { return writeFileAtomically("data/file", "new", 3); }},
        {"over an old file",
         [] {
             writeBytes("data/file", {'o', 'l', 'd'});
             return writeFileAtomically("data/file", "new", 3);
         }},
        {"a copy under a new name",
         [] {
             writeBytes("data/file", {'n', 'e', 'w'});
             return copyToNewFile("data/file", "data/copy");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder(TempFolder::DataFolder);
        RecordedCalls recorded;
        ASSERT_TRUE(c.write());
        // Exactly these three events, in this order: the temporary file is flushed before it is
        // named, and the folder is flushed after the name.
        EXPECT_EQ(RecordedCalls::events,
                  (std::vector<std::string>{"sync temporary", "name", "sync folder"}));
    }
}

TEST(FileWriteTest, AWriteThroughALinkReplacesItsEndAndTheLinkStays) {
    struct Case {
        const char* what;
        const char* link;        // the first link's content
        const char* secondLink;  // "elsewhere/link", when the chain has two links
        const char* end;         // where the bytes land, relative to the test folder
        bool endExists;
    };
    const Case cases[] = {
        {"an absolute link", nullptr, nullptr, "elsewhere/real.tss", true},
        {"a relative link", "../elsewhere/real.tss", nullptr, "elsewhere/real.tss", true},
        {"a chain of two", "../elsewhere/link", "real.tss", "elsewhere/real.tss", true},
        {"a link to a file not made yet", "../elsewhere/real.tss", nullptr, "elsewhere/real.tss",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder(TempFolder::DataFolder);
        folder.makeFolder("elsewhere");
        if (c.endExists) {
            writeBytes(c.end, {'o', 'l', 'd'});
            // Mode 0600 on the old end; after the write it is checked again, so the replacement
            // keeps the old file's permissions.
            fs::permissions(c.end, fs::perms::owner_read | fs::perms::owner_write);
        }
        // With no content given, the link holds the absolute path of the end inside the test
        // folder.
        const std::string link =
            c.link != nullptr ? std::string(c.link) : (folder.path() / c.end).string();
        fs::create_symlink(link, "data/saves.tss");
        // Trace for the chain of two: data/saves.tss points to ../elsewhere/link, which points to
        // real.tss relative to elsewhere, so the bytes land in elsewhere/real.tss.
        if (c.secondLink != nullptr) fs::create_symlink(c.secondLink, "elsewhere/link");

        // weakly_canonical lets the comparison work when the end is not made yet, as in the last
        // case.
        EXPECT_EQ(fs::weakly_canonical(linkChainEnd("data/saves.tss")), folder.path() / c.end);
        ASSERT_TRUE(writeFileAtomically("data/saves.tss", "new", 3));
        EXPECT_TRUE(fs::is_symlink("data/saves.tss"));
        EXPECT_EQ(fs::read_symlink("data/saves.tss"), link);
        if (c.secondLink != nullptr) {
            EXPECT_TRUE(fs::is_symlink("elsewhere/link"));
        }
        EXPECT_EQ(readBytes(c.end), (std::vector<uint8_t>{'n', 'e', 'w'}));
        if (c.endExists) {
            EXPECT_EQ(fs::status(c.end).permissions(),
                      fs::perms::owner_read | fs::perms::owner_write);
        }
        // No temporary file is left, beside the link or beside its end.
        std::vector<std::string> names = folder.listing();
        EXPECT_EQ(std::count_if(names.begin(), names.end(),
                                [](const std::string& name) {
                                    // A non-empty owner marks a name as one of the kit's temporary
                                    // files.
                                    return !temporaryFileOwner(fs::path(name).filename()).empty();
                                }),
                  0);
    }
}

// A chain that never ends, or a read-only file at its end, is not written: nothing changes.
TEST(FileWriteTest, ALinkThatLeadsNowhereWritableIsNotWritten) {
    TempFolder folder(TempFolder::DataFolder);
    fs::create_symlink("loop-b", "data/loop-a");
    fs::create_symlink("loop-a", "data/loop-b");
    // An empty end stands for a chain that never ends.
    EXPECT_EQ(linkChainEnd("data/loop-a"), "");
    EXPECT_FALSE(canWriteAtomically("data/loop-a"));
    EXPECT_FALSE(writeFileAtomically("data/loop-a", "new", 3));
    EXPECT_TRUE(fs::is_symlink("data/loop-a"));
    // The listing below would follow the loop.
    fs::remove("data/loop-a");
    fs::remove("data/loop-b");

    writeBytes("data/real", {'o', 'l', 'd'});
    fs::permissions("data/real", fs::perms::owner_read);
    fs::create_symlink("real", "data/saves.tss");
    // The end is read-only for its owner, so the write is refused up front and the old bytes stay.
    EXPECT_FALSE(canWriteAtomically("data/saves.tss"));
    EXPECT_FALSE(writeFileAtomically("data/saves.tss", "new", 3));
    EXPECT_EQ(readBytes("data/real"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_TRUE(fs::is_symlink("data/saves.tss"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("data"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Only the end and the link are left, so no temporary file was made or left behind.
    EXPECT_EQ(names, (std::vector<std::string>{"real", "saves.tss"}));
}

}  // namespace

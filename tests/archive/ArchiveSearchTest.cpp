#include <gtest/gtest.h>

#include "archive/ArchiveFileSystem.h"
#include "archive/ArchivePathNames.h"
#include "archive/testing/ArchiveFileSystemTesting.h"
#include "support/ArchiveWriter.h"
#include "support/TempFolder.h"

namespace {

using AFS = ArchiveFileSystem;

TEST(ArchiveSearch, MatchesWildcardsWithoutBacktracking) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*", "", true},
        {"*", "ANY.TXT", true},
        {"*.OGG", "01.OGG", true},
        {"*.OGG", "A.B.OGG", false},  // the first dot is taken
        {"A*", "A", false},
        {"A*", "AB", true},
        {"A**", "AB", true},
        {"?", "A", true},
        {"?", "AB", false},
        {"?", "", false},
        {"??", "A", false},
        {"A?C", "ABC", true},
        {"abc", "ABC", false},
        {"", "", true},
        {"", "A", false},
        {"*X", "ABC", false},
        {"\x83\x5c*",
         "\x83\x5c"
         "Z",
         true},
        {"\x83\x5c", "\x83\x5d", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchWildcard(c.pattern, c.name), c.match ? 0 : -1) << c.pattern << " " << c.name;
    }
}

TEST(ArchiveSearch, SplitsPaths) {
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
    } cases[] = {
        {"BGM\\*.ogg", "*.ogg", "BGM"},
        {"a/b/c", "c", "a/b"},
        {"name", "name", ""},
        {"C:x", "x", "C"},
        {"\\", "", ""},
        {"\x83\x5c", "\x83\x5c", ""},
        {"d/\x83\x5c", "\x83\x5c", "d"},
    };
    for (const Case& c : cases) {
        std::string name, folder;
        splitPath(&name, &folder, c.path);
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
    }
}

TEST(ArchiveSearch, UpperCasesOneCharacter) {
    // Only 'a'..'z' change. Lead bytes are 0x81..0x9F and 0xE0..0xFC: the byte after one is
    // kept as it is, but a lead byte never takes the terminating zero.
    struct Case {
        const char* text;
        const char* expected;
        size_t width;
    } cases[] = {
        {"a", "A", 1},        {"z", "Z", 1},         {"`", "`", 1},         {"{", "{", 1},
        {"A", "A", 1},        {"\x80q", "\x80", 1},  {"\x81q", "\x81q", 2}, {"\x9Fq", "\x9Fq", 2},
        {"\xA0q", "\xA0", 1}, {"\xE0q", "\xE0q", 2}, {"\xFCq", "\xFCq", 2}, {"\xFDq", "\xFD", 1},
        {"\x83", "\x83", 1},
    };
    for (const Case& c : cases) {
        const auto* text = reinterpret_cast<const uint8_t*>(c.text);
        uint8_t copied[2] = {};
        EXPECT_EQ(copyCharacterUpperCased(text, copied), c.width) << c.text;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(copied), c.width), c.expected) << c.text;
        std::string inPlace = c.text;
        auto* bytes = reinterpret_cast<uint8_t*>(inPlace.data());
        EXPECT_EQ(copyCharacterUpperCased(bytes, bytes), c.width) << c.text;
        EXPECT_EQ(inPlace.substr(0, c.width), c.expected) << c.text;
    }
}

class ArchiveSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        AFS::reset();
        AFS::setExtension("dt");
        ArchiveWriter writer(3);
        writer.creationTime = 0x01D0000000000000ull;
        writer.lastWriteTime = 0x01D0000000000000ull;
        writer.addFile("Bgm/Title.ogg", std::string("title music"));
        writer.addFile("Bgm/a.b.ogg", std::string("x"));
        writer.addFile("Bgm/notes.txt", std::string("n"));
        writer.addDirectory("Bgm/Sub");
        writer.addFile("Bgm/last.OGG", std::string("last!"));
        writer.addFile("top.txt", std::string("t"));
        writer.writeTo("pack.dt", DefaultArchiveKey.bytes);
        dir.makeFolder("plain");
        writeBytes("plain/one.txt", {'1'});
    }
    void TearDown() override { AFS::reset(); }

    std::vector<std::string> list(const char* pattern) {
        std::vector<std::string> names;
        FileFindInfo info;
        FindHandle handle = AFS::findFirst(pattern, &info);
        if (handle == -1) return {"<none>"};
        do {
            names.push_back(info.name);
        } while (AFS::findNext(handle, &info) == 0);
        EXPECT_EQ(AFS::findNext(handle, &info), -1);  // and again after the end
        EXPECT_EQ(AFS::findClose(handle), 0);
        return names;
    }
    int refCount() { return archiveFileSystemView().openArchive(0)->refCount; }

    TempFolder dir;
};

TEST_F(ArchiveSearchTest, ListsMatchingEntriesInTableOrder) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(list("pack/Bgm/*"),
              (Names{".", "..", "Title.ogg", "a.b.ogg", "notes.txt", "Sub", "last.OGG"}));
    EXPECT_EQ(list("pack/BGM/*.ogg"),
              (Names{"Title.ogg", "last.OGG"}));  // a.b.ogg: first dot taken
    EXPECT_EQ(list("pack/bgm\\*.OGG"), (Names{"Title.ogg", "last.OGG"}));
    EXPECT_EQ(list("pack/*"), (Names{".", "Bgm", "top.txt"}));
    EXPECT_EQ(list("pack/bgm/L*"), (Names{"last.OGG"}));  // the last entry is tested too
    EXPECT_EQ(list("pack/nope/*"), (Names{"<none>"}));
    EXPECT_EQ(list("pack/bgm/*.wav"), (Names{"<none>"}));
    EXPECT_EQ(list("plain/*.txt"), (Names{"one.txt"}));  // no archive: the plain folder
    EXPECT_EQ(refCount(), 0);                            // every search gave its reference back
}

TEST_F(ArchiveSearchTest, DescribesEntries) {
    FileFindInfo info;
    FindHandle handle = AFS::findFirst("pack/bgm/t*", &info);
    ASSERT_NE(handle, -1);
    EXPECT_STREQ(info.name, "Title.ogg");
    EXPECT_EQ(info.isDirectory, 0);
    EXPECT_EQ(info.size, 11);
    EXPECT_EQ(info.sizeHigh, 0);
    EXPECT_EQ(info.creationTime.year, fileTimeToLocal(0x01D0000000000000ull).year);
    EXPECT_GE(info.lastWriteTime.year, 2014);
    EXPECT_EQ(refCount(), 1);  // held while the search lives
    AFS::findClose(handle);
    EXPECT_EQ(refCount(), 0);
    handle = AFS::findFirst("pack/bgm/*", &info);
    EXPECT_STREQ(info.name, ".");
    EXPECT_EQ(info.isDirectory, 1);
    EXPECT_EQ(info.creationTime.year, 0);
    AFS::findClose(handle);
    EXPECT_EQ(AFS::findNext(12345, &info), -1);
    EXPECT_EQ(AFS::findClose(12345), -1);
}

TEST_F(ArchiveSearchTest, LeavesTheCurrentDirectory) {
    Archive archive;
    ASSERT_EQ(archive.openStream("pack.dt", nullptr), 0);
    ASSERT_EQ(archive.changeDirectory("Bgm", 1, nullptr), 0);
    const uint32_t inBgm = archive.currentDir;
    FileFindInfo info;
    EXPECT_EQ(archive.findFirst("Sub\\nothing\\*", &info), nullptr);
    EXPECT_EQ(archive.currentDir, inBgm);
    auto search = archive.findFirst("*.txt", &info);  // in the current directory
    ASSERT_NE(search, nullptr);
    EXPECT_STREQ(info.name, "notes.txt");
    EXPECT_EQ(archive.currentDir, inBgm);
    EXPECT_TRUE(archive.findEntry("notes.txt").has_value());
}

}  // namespace

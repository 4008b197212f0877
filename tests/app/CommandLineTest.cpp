/*
 * Checks how parseCommandLine turns the words after the program's name into the process flags
 * fullScreen, colourDepth, debugMode and noVsync. Each case resets the flags to 0, 16, 0, 0, puts
 * a program name before its words, parses, and compares all four flags at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameProgram.h"

namespace {

// Holds the four flags in their own types, so the defaulted == lets one EXPECT_EQ compare them
// all.
struct Flags {
    uint8_t full;
    int32_t depth;
    uint8_t debug;
    uint8_t novsync;
    bool operator==(const Flags&) const = default;
};

struct WordsCase {
    std::vector<const char*> words;  // after the program's own name
    Flags flags;
};

const WordsCase wordsCases[] = {
    {{}, {0, 16, 0, 0}},
    {{"full"}, {1, 16, 0, 0}},
    {{"32"}, {0, 32, 0, 0}},
    {{"debug"}, {0, 16, 1, 0}},
    {{"novsync"}, {0, 16, 0, 1}},
    {{"novsync", "debug", "32", "full"}, {1, 32, 1, 1}},
    {{"full", "full", "32", "32"}, {1, 32, 0, 0}},
    // Matched whole and case-sensitively.
    {{"Full", "-full", "FULL", "fullscreen", "/debug", "32bit", "novsync "}, {0, 16, 0, 0}},
    {{"--debug", "debug"}, {0, 16, 1, 0}},
};

TEST(CommandLineTest, WordsSetTheProcessFlags) {
    for (const WordsCase& c : wordsCases) {
        // The flags are process globals that last from case to case, so each case starts from the
        // defaults.
        fullScreen = 0;
        colourDepth = 16;
        debugMode = 0;
        noVsync = 0;
        std::vector<const char*> argv = {"Tilefall2"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        std::string shown;
        // Words {"full", "32"} show as "[full][32]", so a trailing space such as "novsync " stays
        // visible in a failure.
        for (const char* word : c.words) shown += std::string("[") + word + "]";
        SCOPED_TRACE(shown);

        parseCommandLine(static_cast<int>(argv.size()), argv.data());
        Flags flags{fullScreen, colourDepth, debugMode, noVsync};
        EXPECT_EQ(flags, c.flags);
    }
}

TEST(CommandLineTest, TheProgramsOwnNameIsNotAWord) {
    fullScreen = 0;
    // With argc 1, "full" is only argv[0], the program's name, so fullScreen must stay 0.
    const char* argv[] = {"full"};
    parseCommandLine(1, argv);
    EXPECT_EQ(fullScreen, 0);
}

}  // namespace

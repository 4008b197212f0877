// The whole program started headless through GameHarness, in a run folder of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "records/SaveData.h"
#include "support/GameHarnessRun.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The TempFolder member gives each test a folder of its own, and the relative paths below, such as
// the screenshot names, are checked in it.
class GameStartupTest : public ::testing::Test {
protected:
    // SetUp runs after the members are built, so linkGameAssets acts on the fresh folder.
    void SetUp() override { linkGameAssets(); }
    TempFolder folder;
};

// Thirty headless frames without --play stay on the title screen; the run must write a save file
// of exactly saveFileSize bytes and print the error message searched for below nowhere.
TEST_F(GameStartupTest, StartsOnTheTitleAndWritesAFreshSaveFile) {
    HarnessRun run = runGameHarness({"--frames", "30"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.summary["frames"], "30");
    EXPECT_EQ(run.summary["screen"], "title");
    EXPECT_EQ(fs::file_size(saveFilePath), static_cast<uintmax_t>(saveFileSize));
    EXPECT_EQ(run.errors.find("ファイルエラー"), std::string::npos) << run.errors;
}

// With --play the first frame already runs the game screen, in its new-game state with a score of
// 0.
TEST_F(GameStartupTest, ALiveStartBeginsWithANewField) {
    HarnessRun run = runGameHarness({"--play", "--frames", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.summary["screen"], "game");
    EXPECT_EQ(run.summary["state"], "StateNewGame");
    EXPECT_EQ(run.number("score"), 0);
}

// A script line is a frame number followed by keys; esc at frame N ends the run with N frames
// counted, although --frames asks for 50. For "0\n7 esc\n" frames 0 to 6 run and the summary reads
// 7, and in the last case other keys on the esc line do not delay the end.
TEST_F(GameStartupTest, EscEndsTheProgramBeforeItsFrame) {
    struct Case {
        const char* script;
        const char* frames;
    } cases[] = {
        {"0 esc\n", "0"},
        {"0\n7 esc\n", "7"},
        {"0 s z\n3 left esc\n", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        HarnessRun run =
            runGameHarness({"--play", "--script", writeHarnessScript(c.script), "--frames", "50"});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.summary["frames"], c.frames);
    }
}

// An all-zero save file must bring the message exactly once: a second search, starting one past
// the first hit, must find nothing, and all 20 frames still run.
TEST_F(GameStartupTest, ADamagedSaveFileIsReportedOnceAndPlayGoesOn) {
    std::vector<uint8_t> damaged(saveFileSize, 0);
    writeBytes(saveFilePath, damaged);
    HarnessRun run = runGameHarness({"--frames", "20"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.summary["frames"], "20");
    size_t first = run.errors.find("ファイルエラー");
    ASSERT_NE(first, std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("ファイルエラー", first + 1), std::string::npos) << run.errors;
    // A damaged file is not overwritten at start-up.
    EXPECT_EQ(readBytes(saveFilePath), damaged);
}

// Frames count from 0, so frame 4 is the fifth frame.
TEST_F(GameStartupTest, ShotsAreWrittenAtTheirFrames) {
    std::string script = writeHarnessScript("shot 0 first.png\nshot 4 fifth.png\n");
    HarnessRun run = runGameHarness({"--script", script});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Without --frames the run ends after the last frame the script names.
    EXPECT_EQ(run.summary["frames"], "5");
    EXPECT_TRUE(fs::is_regular_file("first.png"));
    EXPECT_TRUE(fs::is_regular_file("fifth.png"));
}

// Option and script errors alike must end with exit code 2 and no summary, so no frame ran.
TEST_F(GameStartupTest, BadOptionsAndScriptsAreRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {"--frames"},
        {"--frames", "-3"},
        {"--autoplay", "x"},
        {"--date", "2024-01-01"},
        {"--unknown"},
        {"--script", "missing.txt"},
        {"--script", writeHarnessScript("12 jump\n", "badkey.txt")},
        {"--script", writeHarnessScript("shot 3\n", "badshot.txt")},
    };
    for (const std::vector<std::string>& arguments : cases) {
        // The last argument differs in every case, so it names the failing case.
        SCOPED_TRACE(arguments.back());
        HarnessRun run = runGameHarness(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.summary.empty()) << run.output;
    }
}

TEST_F(GameStartupTest, HelpNamesEveryOptionAndStartsNoGame) {
    // Every option the harness's parser takes.
    const char* const accepted[] = {"--script", "--play",   "--autoplay", "--idle-from-level",
                                    "--replay", "--frames", "--date",     "--debug",
                                    "--help",   "-h"};
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        HarnessRun run = runGameHarness({help});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        EXPECT_FALSE(fs::exists(saveFilePath));
        // The option must start the output or follow a space and be followed by a space or comma;
        // so "-h" does not match inside "--help", where a dash stands before it.
        for (const char* option : accepted)
            EXPECT_TRUE(
                std::regex_search(run.output, std::regex(std::string("(^| )") + option + "[ ,]")))
                << option << " is not described:\n"
                << run.output;
    }

    // And every option the help names is one the parser takes. The word after each is taken
    // for its value or refused as an unknown option, so no game starts.
    const std::string text = runGameHarness({"--help"}).output;
    const std::regex optionWord("--[a-z][a-z-]*");
    std::set<std::string> named;
    for (auto word = std::sregex_iterator(text.begin(), text.end(), optionWord);
         word != std::sregex_iterator(); ++word)
        named.insert(word->str());
    // The pattern needs two dashes, so "-h" is never collected: at least 9 of the 10 accepted
    // options must appear.
    EXPECT_GE(named.size(), std::size(accepted) - 1);
    for (const std::string& option : named) {
        SCOPED_TRACE(option);
        // An option taking a value swallows "--no-such-option", while a flag leaves it to be
        // refused; either way the named option itself must not be called unknown and no game may
        // start.
        HarnessRun run = runGameHarness({option, "--no-such-option"});
        EXPECT_EQ(run.errors.find("unknown option " + option), std::string::npos) << run.errors;
        EXPECT_TRUE(run.summary.empty()) << run.output;
    }
}

}  // namespace

// The game refused at start, with a real display: another copy holds the game's window class, or no
// display can be opened. It ends with -1 and says why, also without the word "debug".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameProgram.h"
#include "support/GameHarnessRun.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"
#include "support/XvfbServer.h"

// D-Bus, which SDL opens on X11, keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// Runs the game program in the current folder on a real video driver, `environment` being options
// of env; a bound on its time, in case it were let in and ran until closed.
ProgramRun runGame(const std::string& environment, const std::string& word) {
    // D-Bus keeps its buffer in the program too, which the sanitizer build would report.
    const std::filesystem::path suppressions = std::filesystem::absolute("leak-suppressions.txt");
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    return runCommand("env " + environment + " LSAN_OPTIONS=suppressions='" +
                      suppressions.string() + "' SDL_VIDEODRIVER=x11 timeout 60 '" +
                      (runFolder() / "Tilefall2").string() + "' " + word);
}

std::string describe(const std::string& word, const ProgramRun& run) {
    return "with '" + word + "': status " + std::to_string(run.exitCode) + ", " + run.errors;
}

class GameStartRefusalTest : public ::testing::Test {
protected:
    void SetUp() override { linkGameAssets(); }
    TempFolder folder;
};

TEST_F(GameStartRefusalTest, ASecondCopySaysThatAnotherIsRunning) {
    XvfbServer server;
    ASSERT_TRUE(server.start()) << server.failure();
    const std::string failure = runOnDisplay(server, [] {
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        // The first copy: the game's own start-up, in this process.
        if (!initApplication()) return std::string("the first copy did not start");
        std::string failures;
        for (const std::string word : {"", "debug"}) {
            const ProgramRun second = runGame("", word);
            if (second.exitCode != 255 ||
                second.errors.find("Tilefall2: another copy of the game is already running; "
                                   "this one ends.\n") == std::string::npos)
                failures += describe(word, second) + "\n";
        }
        teardownApplication();
        return failures;
    });
    EXPECT_EQ(failure, "");
}

TEST_F(GameStartRefusalTest, AStartWithoutADisplaySaysSo) {
    for (const std::string word : {"", "debug"}) {
        const ProgramRun run = runGame("-u DISPLAY -u WAYLAND_DISPLAY", word);
        EXPECT_EQ(run.exitCode, 255) << describe(word, run);
        EXPECT_NE(run.errors.find("Tilefall2: the game's screen could not be opened: "),
                  std::string::npos)
            << describe(word, run);
    }
}

}  // namespace

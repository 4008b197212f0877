// SDL itself tells whether the kit opened its video or audio subsystem.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "kit/Graphics.h"
#include "kit/Input.h"
#include "kit/Kit.h"
#include "kit/KitLog.h"
#include "kit/KitTime.h"
#include "kit/SystemCalls.h"
#include "kit/internal/WindowClassLock.h"
#include "kit/testing/KitTesting.h"
#include "kit/testing/SoundTesting.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

// A forked child that ends with exit() would run a sanitizer build's leak check there too, in a
// copy of a process with threads that the copy lacks: the check waits for allocator locks they
// held at the fork and misses what the parent's stack holds. The parent's own check covers all.
static bool inForkedChild = false;
extern "C" int __lsan_is_turned_off() { return inForkedChild ? 1 : 0; }

namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            ::setenv(name_.c_str(), old_.c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

std::string uniqueTitle() { return "lifecycle test " + std::to_string(::getpid()); }

TEST(LifecycleTest, StartsPumpsAndEndsOnClose) {
    ChangeWindowMode(1);
    setWindowTitle(uniqueTitle().c_str());
    EXPECT_EQ(pumpMessages(), -1);  // not started
    ASSERT_EQ(initKit(), 0);
    EXPECT_EQ(initKit(), 0);  // already running
    ASSERT_NE(queryWindowHandle(), nullptr);
    int width = 0, height = 0;
    std::string title;
    ASSERT_TRUE(readTestWindow(width, height, title));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(title, uniqueTitle());
    EXPECT_EQ(pumpMessages(), 0);
    EXPECT_EQ(presentFrame(), 0);
    postTestWindowClose();
    EXPECT_EQ(pumpMessages(), -1);
    EXPECT_EQ(pumpMessages(), -1);
    EXPECT_EQ(shutdownKit(), 0);
    EXPECT_EQ(queryWindowHandle(), nullptr);
    EXPECT_EQ(shutdownKit(), -1);

    // A second run starts afresh.
    ASSERT_EQ(initKit(), 0);
    EXPECT_EQ(pumpMessages(), 0);
    EXPECT_EQ(selectDrawTarget(BackBufferTarget), 0);
    drawRectangle(0, 0, 4, 4, 0xABCDEF, 1);
    EXPECT_EQ(readBackBufferPixel(1, 1), 0xABCDEFu);
    EXPECT_EQ(shutdownKit(), 0);
}

TEST(LifecycleTest, WithoutGraphicsOnlyTheJoypadAndTimeRun) {
    int adopted = 0;
    disableGraphics(1);
    adoptWindow(&adopted);
    ASSERT_EQ(initKit(), 0);
    EXPECT_EQ(queryWindowHandle(), &adopted);
    EXPECT_EQ(pumpMessages(), 0);
    EXPECT_EQ(readJoypadBits(1), 0);
    EXPECT_EQ(selectDrawTarget(BackBufferTarget), -1);
    EXPECT_EQ(loadImageFile("x.png", 0), -1);
    EXPECT_EQ(presentFrame(), -1);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(shutdownKit(), 0);
    disableGraphics(0);
    adoptWindow(nullptr);
}

TEST(LifecycleTest, NoDisplayFailsToStart) {
    ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    ScopedEnv display("DISPLAY", ":54321");
    ChangeWindowMode(1);
    setWindowTitle(uniqueTitle().c_str());
    EXPECT_EQ(initKit(), -1);
    EXPECT_EQ(pumpMessages(), -1);
    EXPECT_EQ(queryWindowHandle(), nullptr);
}

// With no display SDL falls back to a driver that shows nothing: a window there would run for
// ever unseen, so the kit takes such a driver only when SDL_VIDEODRIVER asks for it.
TEST(LifecycleTest, ADriverThatShowsNothingIsTakenOnlyWhenAskedFor) {
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    const std::string failures = runInChildProcess([] {
        std::string failures;
        ChangeWindowMode(1);
        setWindowTitle(uniqueTitle().c_str());
        {
            ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
            if (initKit() != -1) failures += "started with no display\n";
            const KitStartFailure& failure = lastKitStartFailure();
            if (failure.windowClassHeld ||
                failure.detail.find("which shows nothing") == std::string::npos)
                failures += "the reason: " + failure.detail + "\n";
            if (queryWindowHandle() != nullptr) failures += "a window\n";
            if (SDL_WasInit(SDL_INIT_VIDEO) != 0) failures += "video left open\n";
        }
        for (const char* chosen : {"offscreen", "dummy"}) {
            ScopedEnv driver("SDL_VIDEODRIVER", chosen);
            if (initKit() != 0) failures += std::string(chosen) + " refused\n";
            shutdownKit();
        }
        return failures;
    });
    EXPECT_EQ(failures, "");
}

// A program may return from main without shutdownKit. Its exit destroys the kit's statics while
// the audio device's thread goes on mixing, and each run meets that thread at another moment: the
// program runs many times, a few at once, and every run must end by itself with 0 and say
// nothing. Its words count too: a sanitizer's report from the device's thread may be cut short by
// the exit that the main thread finishes meanwhile, with 0.
TEST(LifecycleTest, AProgramReturningWithoutShutdownEndsCleanly) {
    ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    // SDL's dummy audio driver runs the device's thread and calls the mixer as a real one does.
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    const TempFolder folder;
    constexpr int runs = 48, together = 8;
    const char* program = KIT_EXIT_WITHOUT_SHUTDOWN;
    std::map<std::string, int> failures;  // how the failed runs ended, counted
    std::string firstWords;               // what the first run that said anything said
    for (int started = 0; started < runs; started += together) {
        std::vector<std::pair<pid_t, std::string>> children;  // with the file of its words
        for (int i = started; i < started + together; ++i) {
            const std::string words = "run-" + std::to_string(i) + ".txt";
            posix_spawn_file_actions_t actions;
            ::posix_spawn_file_actions_init(&actions);
            ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, words.c_str(),
                                               O_WRONLY | O_CREAT | O_TRUNC, 0600);
            char* const arguments[] = {const_cast<char*>(program), nullptr};
            pid_t child = -1;
            if (::posix_spawn(&child, program, &actions, nullptr, arguments, environ) == 0)
                children.emplace_back(child, words);
            else
                ++failures["not started"];
            ::posix_spawn_file_actions_destroy(&actions);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        for (const auto& [child, wordsFile] : children) {
            std::string ended = awaitChild(child, deadline);
            const std::vector<uint8_t> said = readBytes(wordsFile);
            const std::string words(said.begin(), said.end());
            if (!words.empty()) {
                ended += ended.empty() ? "exit 0, with words" : ", with words";
                if (firstWords.empty()) firstWords = words.substr(0, 4000);
            }
            if (!ended.empty()) ++failures[ended];
        }
    }
    std::string report;
    for (const auto& [ended, count] : failures)
        report += std::to_string(count) + " of " + std::to_string(runs) + ": " + ended + "\n";
    EXPECT_EQ(report, "") << "the first words:\n" << firstWords;
}

// A child forked while the kit runs may end with exit(), which runs the kit's exit hooks there too.
// The audio device's thread runs only in the parent, which may hold the device's lock at the fork
// (here it does, for certain): a child that touched the device would wait for that lock for ever,
// and this test with it until ctest's timeout fails it.
TEST(LifecycleTest, AForkedChildEndsWithoutTouchingTheParentsAudioDevice) {
    ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    ChangeWindowMode(1);
    setWindowTitle(uniqueTitle().c_str());
    ASSERT_EQ(initKit(), 0);
    ASSERT_TRUE(lockAudioDevice(true));
    const pid_t child = forkChildThatExits([] { inForkedChild = true; });
    lockAudioDevice(false);
    ASSERT_GT(child, 0);
    EXPECT_EQ(awaitChild(child), "") << "the child's exit waited for the parent's audio device";
    EXPECT_EQ(shutdownKit(), 0);
}

TEST(LifecycleTest, WindowClassLockRefusesASecondHolder) {
    std::string className = "Lock Test/" + std::to_string(::getpid());
    std::string path = windowClassLockPath(className);
    EXPECT_EQ(path.find('/', path.rfind("tilefall-kit-")),
              std::string::npos);  // no folder from the name
    int other = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(acquireWindowClassLock(className));
    EXPECT_TRUE(acquireWindowClassLock(className + " other"));
    releaseWindowClassLock();
    ::close(other);
    EXPECT_TRUE(acquireWindowClassLock(className));
    // Held now: another open file of the same class is refused.
    int third = ::open(path.c_str(), O_RDWR);
    EXPECT_NE(::flock(third, LOCK_EX | LOCK_NB), 0);
    ::close(third);
    releaseWindowClassLock();
    ::unlink(path.c_str());
    ::unlink(windowClassLockPath(className + " other").c_str());
}

TEST(LifecycleTest, TestClockAdvancesByWaitsAndWrapsAt31Bits) {
    setTestClock(1000);
    EXPECT_EQ(readMillisecondClock(0), 1000);
    EXPECT_EQ(waitMilliseconds(16), 0);
    EXPECT_EQ(readMillisecondClock(0), 1016);
    waitMilliseconds(-5);
    EXPECT_EQ(readMillisecondClock(0), 1016);
    setTestClock(0x7FFFFFFF);
    waitMilliseconds(1);
    EXPECT_EQ(readMillisecondClock(0), 0);
    clearTestClock();
}

TEST(LifecycleTest, RealClockAndWaits) {
    int before = readMillisecondClock(0);
    EXPECT_GE(before, 0);
    auto start = std::chrono::steady_clock::now();
    waitMilliseconds(30);
    auto waited = std::chrono::steady_clock::now() - start;
    int after = readMillisecondClock(0);
    // At least the time asked for; a loaded machine may wait any longer.
    EXPECT_GE(waited, std::chrono::milliseconds(30));
    EXPECT_GE(after - before, 30);
}

TEST(LifecycleTest, LocalDateTime) {
    DateTimeRecord now{};
    ASSERT_EQ(readLocalDateTime(&now), 0);
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.day >= 1 && now.day <= 31);
    EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
    EXPECT_TRUE(now.minute >= 0 && now.minute <= 59);
    EXPECT_TRUE(now.second >= 0 && now.second <= 60);
    EXPECT_EQ(readLocalDateTime(nullptr), -1);

    DateTimeRecord fixed{2001, 2, 3, 4, 5, 6};
    setTestDateTime(fixed);
    DateTimeRecord read{};
    readLocalDateTime(&read);
    EXPECT_EQ(read.year, 2001);
    EXPECT_EQ(read.second, 6);
    clearTestDateTime();
}

// With no screen the box is said as every line is: "caption: text", each line after the
// program's name, on standard error and in the log while the log is on.
TEST(LifecycleTest, MessageBoxWithoutDisplayIsSaidAsNamedLines) {
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    TempFolder folder;
    setReportName("Game");
    setLogFileEnabled(1);
    testing::internal::CaptureStderr();
    showErrorMessageBox("セーブファイルの読み込みに失敗しました。\nデータが破損しています。",
                        "ファイルエラー");
    const std::string printed = testing::internal::GetCapturedStderr();
    setReportName(nullptr);
    const std::string said =
        "Game: ファイルエラー: セーブファイルの読み込みに失敗しました。\n"
        "Game: データが破損しています。\n";
    EXPECT_EQ(printed, said);
    const std::vector<uint8_t> logged = readBytes("Log.txt");
    EXPECT_EQ(std::string(logged.begin(), logged.end()), said);
}

}  // namespace

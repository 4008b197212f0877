#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "kit/Graphics.h"
#include "kit/Kit.h"
#include "kit/KitTime.h"
#include "kit/internal/WindowClassLock.h"
#include "kit/testing/KitTesting.h"
#include "support/PngWriter.h"

// D-Bus, which SDL opens on X11, keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// An X server of its own on a free display, for as long as the test runs.
class XvfbServer {
public:
    bool start() {
        int fds[2];
        if (::access("/usr/bin/Xvfb", X_OK) != 0 || ::pipe(fds) != 0) return false;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
                    "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes the number and the newline separately, and dies when the pipe
        // is closed between the two: read up to the newline before closing.
        std::string number;
        while (pid_ > 0 && number.find('\n') == std::string::npos) {
            pollfd wait{fds[0], POLLIN, 0};
            char chunk[16];
            ssize_t got = 0;
            if (::poll(&wait, 1, 5000) != 1 || (got = ::read(fds[0], chunk, sizeof chunk)) <= 0)
                break;
            number.append(chunk, static_cast<size_t>(got));
        }
        ::close(fds[0]);
        bool ok = number.find('\n') != std::string::npos;
        if (ok) display_ = ":" + std::to_string(std::atoi(number.c_str()));
        return ok;
    }
    ~XvfbServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

#define CHECK_OR_RETURN(condition)                                     \
    do {                                                               \
        if (!(condition)) return std::string("failed: ") + #condition; \
    } while (0)

// Opens the real window, draws, presents and saves a screenshot; "" when all holds.
std::string runWindowScenario(const std::string& title, const std::string& path) {
    ChangeWindowMode(1);
    setWindowTitle(title.c_str());
    setIconResource(100);
    CHECK_OR_RETURN(initKit() == 0);
    int width = 0, height = 0;
    std::string shownTitle;
    CHECK_OR_RETURN(readTestWindow(width, height, shownTitle));
    CHECK_OR_RETURN(shownTitle == title);
    CHECK_OR_RETURN(width == 640 && height == 480);
    // The running kit holds its window class.
    int other = ::open(windowClassLockPath(title).c_str(), O_RDWR);
    bool refused = ::flock(other, LOCK_EX | LOCK_NB) != 0;
    ::close(other);
    CHECK_OR_RETURN(refused);

    CHECK_OR_RETURN(selectDrawTarget(BackBufferTarget) == 0);
    printOverlayText("FPS: %d", 60);
    // Frames are held to 60 a second whether or not the presents wait. Counted against the
    // kit's clock over half a second: 30 frames, or fewer on a loaded machine, never many more
    // (an unpaced present under Xvfb comes back in well under a millisecond).
    constexpr int measured = 500;
    int frames = 0;
    for (int start = readMillisecondClock(); readMillisecondClock() - start < measured; ++frames) {
        CHECK_OR_RETURN(pumpMessages() == 0);
        drawRectangle(0, 0, 640, 480, 0x203040, 1);
        drawRectangle(100 + frames, 100, 200 + frames, 200, 0xFF8000, 1);
        presentFrame();
    }
    CHECK_OR_RETURN(frames >= 1);
    CHECK_OR_RETURN(frames <= 30 * 3 / 2);
    CHECK_OR_RETURN(saveBackBufferPng(path.c_str()));
    CHECK_OR_RETURN(shutdownKit() == 0);
    return "";
}

TEST(WindowXvfbTest, RealWindowDrawsPacesAndHoldsItsClass) {
    XvfbServer server;
    if (!server.start()) GTEST_SKIP() << "no Xvfb";
    std::string title = "window test " + std::to_string(::getpid());
    std::string path =
        ::testing::TempDir() + "kitgfx-window-" + std::to_string(::getpid()) + ".png";
    // The window runs in a child process: the X libraries keep allocations until the
    // process ends, which would count as leaks of this program.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("DISPLAY", server.display().c_str(), 1);
        std::string result = runWindowScenario(title, path);
        if (!result.empty()) (void)!::write(report[1], result.data(), result.size());
        ::_exit(result.empty() ? 0 : 1);
    }
    ::close(report[1]);
    std::string failure;
    char buffer[256];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) failure.append(buffer, n);
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << failure;

    int shotWidth = 0, shotHeight = 0;
    std::vector<uint32_t> shot = pngwriter::readPngFile(path, shotWidth, shotHeight);
    ASSERT_EQ(shotWidth * shotHeight, 640 * 480);
    EXPECT_EQ(shot[150 * 640 + 199] & 0xFFFFFF, 0xFF8000u);
    EXPECT_EQ(shot[10 * 640 + 10] & 0xFFFFFF, 0x203040u);
    ::unlink(path.c_str());
}

}  // namespace

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kit/Graphics.h"
#include "kit/Kit.h"
#include "kit/KitTime.h"
#include "kit/internal/WindowClassLock.h"
#include "kit/testing/KitTesting.h"
#include "support/PngWriter.h"
#include "support/XvfbServer.h"

// D-Bus, which SDL opens on X11, keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

#define CHECK_OR_RETURN(condition)                                     \
    do {                                                               \
        if (!(condition)) return std::string("failed: ") + #condition; \
    } while (0)

// Opens the real window, draws, presents and saves a screenshot; "" when all holds. With a
// renderer named, the window draws with that one.
std::string runWindowScenario(const std::string& title, const std::string& path,
                              const std::string& renderer = "") {
    ChangeWindowMode(1);
    setWindowTitle(title.c_str());
    setIconResource(100);
    CHECK_OR_RETURN(initKit() == 0);
    int width = 0, height = 0;
    std::string shownTitle;
    CHECK_OR_RETURN(readTestWindow(width, height, shownTitle));
    CHECK_OR_RETURN(shownTitle == title);
    CHECK_OR_RETURN(width == 640 && height == 480);
    CHECK_OR_RETURN(renderer.empty() || readTestRendererName() == renderer);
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

// The scenario's last frame as saved: the moving square over the background, a whole screen.
void expectScenarioPicture(const std::string& path) {
    int shotWidth = 0, shotHeight = 0;
    std::vector<uint32_t> shot = pngwriter::readPngFile(path, shotWidth, shotHeight);
    ASSERT_EQ(shotWidth * shotHeight, 640 * 480);
    EXPECT_EQ(shot[150 * 640 + 199] & 0xFFFFFF, 0xFF8000u);
    EXPECT_EQ(shot[10 * 640 + 10] & 0xFFFFFF, 0x203040u);
}

// The scenario's screenshot and the window class's lock file (which the kit leaves for the next
// holder) go however the test ends.
struct RemovedAtEnd {
    std::vector<std::string> paths;
    ~RemovedAtEnd() {
        for (const std::string& p : paths) ::unlink(p.c_str());
    }
};

// The scenario on a real window under Xvfb, with the render driver asked for (none: SDL's
// choice) and the renderer name that must draw (none: any).
struct WindowRun {
    const char* name;
    const char* driver;
    const char* renderer;
};

void expectWindowScenario(const WindowRun& run) {
    XvfbServer server;
    ASSERT_TRUE(server.start()) << server.failure();
    std::string title = std::string(run.name) + " test " + std::to_string(::getpid());
    std::string path =
        ::testing::TempDir() + "kitgfx-" + run.name + "-" + std::to_string(::getpid()) + ".png";
    RemovedAtEnd removed{{path, windowClassLockPath(title)}};
    std::string failure = runOnDisplay(server, [&] {
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        if (*run.driver != '\0') ::setenv("SDL_RENDER_DRIVER", run.driver, 1);
        return runWindowScenario(title, path, run.renderer);
    });
    ASSERT_EQ(failure, "");

    expectScenarioPicture(path);
}

TEST(WindowXvfbTest, RealWindowDrawsPacesAndHoldsItsClass) {
    expectWindowScenario(WindowRun{"window", "", ""});
}

// A renderer asked for by name (SDL's own hint) is taken: OpenGL draws the frames through a
// render target of its own.
TEST(WindowXvfbTest, AskedForOpenGlTheWindowDrawsWithIt) {
    expectWindowScenario(WindowRun{"opengl", "opengl", "opengl"});
}

// Under Xvfb OpenGL can only draw on the processor (Mesa's llvmpipe): the kit draws with SDL's
// software renderer instead, at a fraction of the processor time and memory.
TEST(WindowXvfbTest, WithoutAGraphicsCardTheSoftwareRendererDraws) {
    XvfbServer server;
    ASSERT_TRUE(server.start()) << server.failure();
    std::string title = "renderer test " + std::to_string(::getpid());
    RemovedAtEnd removed{{windowClassLockPath(title)}};
    std::string failure = runOnDisplay(server, [&]() -> std::string {
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::unsetenv("SDL_RENDER_DRIVER");
        ChangeWindowMode(1);
        setWindowTitle(title.c_str());
        CHECK_OR_RETURN(initKit() == 0);
        const std::string renderer = readTestRendererName();
        CHECK_OR_RETURN(shutdownKit() == 0);
        return renderer == "software" ? "" : "renderer " + renderer;
    });
    EXPECT_EQ(failure, "");
}

}  // namespace

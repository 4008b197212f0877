#include "app/GameProgram.h"

#include <cstring>
#include <string>

#include "archive/ArchiveFileSystem.h"
#include "game/play/GameScreen.h"
#include "game/shell/MainState.h"
#include "game/shell/SoundController.h"
#include "kit/Graphics.h"
#include "kit/Kit.h"
#include "kit/KitLog.h"
#include "kit/KitTime.h"
#include "kit/SystemCalls.h"
#include "startup/GameFolder.h"
#include "startup/GameFolderLock.h"
#include "title/TitleScreen.h"

uint8_t fullScreen = 0;
int32_t colourDepth = 16;
uint8_t debugMode = 0;
uint8_t noVsync = 0;
uint32_t fpsPrintTime = 0;
uint32_t lastFrameStamp = 0;

namespace {

constexpr const char* programName = "Tilefall2";
constexpr const char* windowTitle = "Tessavin by Brambleyard";
constexpr int iconResource = 100;

// Every file of the game lies below ./data. A desktop launcher starts the program in some other
// folder: then the game moves to its own folder when its assets lie there. False, after telling
// the user, when neither folder has any of them.
bool enterFolderWithData() {
    // The folder search reads the assets as the game's loads do; initKit clears these settings
    // again, so they are made once more after it.
    applyGameArchiveSettings();
    std::string report;
    if (enterGameFolder(programFolder(), report)) return true;
    // Said once: the box is shown only where a screen shows it, not again on standard error.
    kitReportLine(report);
    showErrorMessageBoxOnScreen(report.c_str(), programName);
    return false;
}

// One copy of the game per game folder; false when this one must not start (it said why).
bool lockFolder() {
    std::string report;
    const bool start = lockGameFolder(report);
    if (!report.empty()) kitReportLine(report);
    return start;
}

// The kit logs its reasons only in debug mode; a refused start is said in every mode.
void reportKitStartFailure() {
    const KitStartFailure& failure = lastKitStartFailure();
    if (failure.windowClassHeld) {
        kitReportLine(anotherCopyRunningText);
    } else {
        kitReportLine("the game's screen could not be opened: " + failure.detail);
    }
}

}  // namespace

void parseCommandLine(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "full") == 0) {
            fullScreen = 1;
        } else if (std::strcmp(word, "32") == 0) {
            colourDepth = 32;
        } else if (std::strcmp(word, "debug") == 0) {
            debugMode = 1;
        } else if (std::strcmp(word, "novsync") == 0) {
            noVsync = 1;
        }
    }
}

bool initApplication() {
    // Before anything is said: the kit's lines, a missing asset's among them, carry the name.
    setReportName(programName);
    // Every asset load of the kit goes through the archive file system.
    ArchiveFileSystem::attachToKit();
    if (!fullScreen) {
        ChangeWindowMode(1);
        setIconResource(iconResource);
        setWindowTitle(windowTitle);
    }
    if (!debugMode) setLogFileEnabled(0);
    configureScreen(640, 480, colourDepth, 60);
    if (noVsync) setVsyncWait(0);
    // The folder and its lock come before the kit: a copy that must not run opens no window,
    // and whatever the kit logs goes to the game's folder.
    if (!enterFolderWithData()) return false;
    if (!lockFolder()) return false;
    if (initKit() == -1) {
        reportKitStartFailure();
        unlockGameFolder();
        return false;
    }
    // After initKit, which clears the archive extension and key string.
    applyGameArchiveSettings();

    if (selectDrawTarget(BackBufferTarget) == -1) {
        shutdownKit();
        unlockGameFolder();
        return false;
    }
    // The joypad is not looked for again during the run.
    joypadPresent = countJoypads() >= 1 ? 1 : 0;

    // The screens load nothing themselves: MainState holds every asset they draw.
    mainState = new MainState();
    mainState->gameScreen = new GameScreen();
    TitleScreen* title = new TitleScreen();
    mainState->titleScreen = title;
    mainState->titleEntrance = title;
    // The title starts in the state its constructor gives it, without enter.
    mainState->currentScreen = title;
    return true;
}

bool FrameLoop::runPass() {
    if (pumpMessages() == -1) return false;
    pollInput(keys_);
    // Nothing is saved: a running game is abandoned.
    if (keys_[KeyEscape]) return false;

    uint32_t now = 0;
    if (debugMode) now = readSystemMilliseconds();

    mainState->currentScreen->updateFrame();

    if (debugMode) {
        ++frameCount_;
        if (now - fpsPrintTime >= 1000) {
            clearOverlayText();
            printOverlayText("FPS: %d", frameCount_);
            frameCount_ = 0;
            fpsPrintTime = now;
        }
    }

    presentFrame();
    // Fades advance once per displayed frame, after it is shown.
    mainState->soundController->updateFade();

    if (noVsync) {
        if (lastFrameStamp != 0) {
            uint32_t elapsed = static_cast<uint32_t>(readMillisecondClock(0)) - lastFrameStamp;
            // Passes are held to about 16 ms; a slow one is not made up later.
            if (static_cast<double>(elapsed) <= framePeriodMilliseconds)
                waitMilliseconds(16 - static_cast<int>(elapsed));
        }
        lastFrameStamp = static_cast<uint32_t>(readMillisecondClock(0));
    }
    return true;
}

void teardownApplication() {
    if (mainState == nullptr) return;
    delete mainState->gameScreen;
    mainState->gameScreen = nullptr;
    delete mainState->titleScreen;
    mainState->titleScreen = nullptr;
    mainState->titleEntrance = nullptr;
    mainState->currentScreen = nullptr;
    delete mainState;
    mainState = nullptr;
    // The kit frees every image and sound handle; the game freed none before.
    shutdownKit();
    // Last: nothing of this copy writes any more.
    unlockGameFolder();
}

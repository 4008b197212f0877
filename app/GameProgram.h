#pragma once
// The game program: its command-line words, its start-up, one pass of its frame
// loop and its teardown. The program's main and the test harness share them.

#include <cstdint>

#include "game/shell/PollInput.h"

// Set by the word "full": no window mode, icon or window title are requested.
extern uint8_t fullScreen;
// The colour depth asked of the screen; the word "32" makes it 32.
extern int32_t colourDepth;
// Set by the word "debug": the kit log stays on and the loop shows the FPS text.
extern uint8_t debugMode;
// Set by the word "novsync": no vsync wait, the loop paces itself.
extern uint8_t noVsync;
// Millisecond time of the last FPS print (debug mode only).
extern uint32_t fpsPrintTime;
// Kit clock at the end of the previous pass (with "novsync" only); 0: no previous pass.
extern uint32_t lastFrameStamp;

// Reads the words after the program's own name (argv[0]); unknown words are ignored.
void parseCommandLine(int argc, const char* const* argv);

// Records the kit settings, enters the game's folder (see startup/GameFolder.h), takes its lock
// (one copy of the game per folder), starts the kit, configures the asset archives and builds
// the application object and the two screens; false when the program cannot run (no folder has
// the assets, another copy runs on the folder, or the kit failed: the user is told each).
bool initApplication();

// The frame loop's own state: the frame count of the FPS text and the keys of the Esc test.
class FrameLoop {
public:
    // One pass: one displayed frame and one game step. False when the loop must
    // end at once (the window was closed or Esc is down).
    bool runPass();

private:
    int32_t frameCount_ = 0;
    KeyboardState keys_{};
};

// Deletes the screens and the application object, shuts the kit down and gives the folder's lock
// back.
void teardownApplication();

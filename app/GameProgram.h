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

// Records the kit settings, starts the kit, configures the asset archives and picks the
// game's folder: the working directory when its data/ holds every asset; else the
// program's own folder when its data/ holds every asset, or some while the working
// directory's holds none; else the working directory when it holds some (each missing
// asset is reported as its load fails). Then builds the application object and the two
// screens. False when the program cannot run (the kit failed, or neither folder holds
// any asset: the user is told either).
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

// Deletes the screens and the application object and shuts the kit down.
void teardownApplication();

// The game program: start-up, the frame loop while the game runs, teardown.
#include "app/GameProgram.h"
#include "game/shell/MainState.h"

int main(int argc, char** argv) {
    parseCommandLine(argc, argv);
    if (!initApplication()) return -1;
    FrameLoop loop;
    // The flag is tested before the first pass and after every pass.
    while (mainState->running) {
        if (!loop.runPass()) break;
    }
    teardownApplication();
    return 0;
}

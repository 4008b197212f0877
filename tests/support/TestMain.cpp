// The main of every test program: runs headless (SDL's dummy drivers) and
// tells the tests where the build's run folder and the sources are, unless
// the caller's environment says otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TILEFALL_RUN_DIR", TILEFALL_RUN_DIR, 0);
    setenv("TILEFALL_SOURCE_DIR", TILEFALL_SOURCE_DIR, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

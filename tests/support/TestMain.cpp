// The main of every test program: runs headless (SDL's dummy drivers) and
// tells the tests where the build's run folder and the sources are, unless
// the caller's environment says otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TILEFALL_RUN_DIR", TILEFALL_RUN_DIR, 0);
    setenv("TILEFALL_SOURCE_DIR", TILEFALL_SOURCE_DIR, 0);
    // The kit's window-class lock files (and those of the games the tests start) go to a
    // runtime folder of this process's own, removed at the end: a test neither meets the lock
    // of a game the user is playing nor leaves a lock file behind.
    std::string runtime = (std::filesystem::temp_directory_path() / "tilefall-runtime-XXXXXX");
    const bool made = mkdtemp(runtime.data()) != nullptr;
    if (made) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    if (made) {
        std::error_code ignored;
        std::filesystem::remove_all(runtime, ignored);
    }
    return result;
}

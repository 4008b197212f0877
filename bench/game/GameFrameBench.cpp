// The play screen on the headless software renderer: one frame at rest, one in
// the middle of a big erase, and the game's logic alone (graphics off); the
// title screen at its busiest; and the program's start-up to its first shown frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "AutoPlayer.h"
#include "app/GameProgram.h"
#include "game/play/GameScreen.h"
#include "game/shell/MainState.h"
#include "game/shell/SoundController.h"
#include "kit/Graphics.h"
#include "kit/Input.h"
#include "kit/Kit.h"
#include "kit/KitLog.h"
#include "kit/testing/KitTesting.h"
#include "title/TitleScreen.h"

namespace {

// A run folder of its own whose assets are the build's generated ones.
class BenchRunFolder {
public:
    BenchRunFolder() {
        namespace fs = std::filesystem;
        previous_ = fs::current_path();
        path_ = fs::temp_directory_path() / ("tilefall-bench-" + std::to_string(::getpid()));
        fs::create_directories(path_ / "data/replay");
        fs::create_directory_symlink(fs::path(TILEFALL_RUN_DIR) / "data/data0",
                                     path_ / "data/data0");
        fs::current_path(path_);
    }
    ~BenchRunFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

struct PlayScreenSession {
    explicit PlayScreenSession(bool graphics) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ChangeWindowMode(1);
        setWindowTitle(("game bench " + std::to_string(::getpid())).c_str());
        setLogFileEnabled(0);
        disableGraphics(graphics ? 0 : 1);
        started = initKit() == 0;
        if (!started) return;
        if (graphics) selectDrawTarget(BackBufferTarget);
        setTestDateTime({2026, 12, 14, 10, 0, 0});
        mainState = new MainState();
        screen = new GameScreen();
        mainState->gameScreen = screen;
        mainState->currentScreen = screen;
        screen->replayIndex = -1;
        screen->enter();
        for (int i = 0; i < 600 && screen->state != StatePlaying; ++i) frame();
    }
    ~PlayScreenSession() {
        delete screen;
        delete mainState;
        mainState = nullptr;
        if (started) shutdownKit();
        disableGraphics(0);
    }
    void frame() {
        screen->updateFrame();
        mainState->soundController->updateFade();
    }

    BenchRunFolder folder;
    bool started = false;
    GameScreen* screen = nullptr;
};

void BM_PlayFrameAtRest(benchmark::State& state) {
    PlayScreenSession session(true);
    if (!session.started) return state.SkipWithError("kit did not start");
    for (auto _ : state) {
        session.frame();
        presentFrame();
    }
}
BENCHMARK(BM_PlayFrameAtRest)->Unit(benchmark::kMicrosecond);

// The whole visible field erases at once: 64 blinking blocks with their rings,
// then their fades, outlines and falls, started again whenever the field is quiet.
void BM_PlayFrameBusyChain(benchmark::State& state) {
    PlayScreenSession session(true);
    if (!session.started) return state.SkipWithError("kit did not start");
    GameScreen& screen = *session.screen;
    for (auto _ : state) {
        if (!screen.scoreInfo->fieldBusy && screen.state == StatePlaying) {
            state.PauseTiming();
            for (int column = 1; column <= 8; ++column)
                for (int row = 9; row <= 16; ++row) screen.cellAt(column, row)->colour = 0;
            screen.detectErasures();
            state.ResumeTiming();
        }
        session.frame();
        presentFrame();
    }
}
BENCHMARK(BM_PlayFrameBusyChain)->Unit(benchmark::kMicrosecond);

// Every presentation at once: the lifted result panel with its selector and the
// game-over letters, the level-up banner, and over the field 64 erasing blocks
// with their rings, 64 erase outlines and 64 count pop-ups, set up again every
// 20 frames so that none of them runs out.
void BM_PlayFrameEveryOverlay(benchmark::State& state) {
    PlayScreenSession session(true);
    if (!session.started) return state.SkipWithError("kit did not start");
    GameScreen& screen = *session.screen;
    auto stage = [&screen] {
        screen.state = StateResult;
        ResultInfo& result = screen.resultInfo;
        result.phase = ResultShown;
        result.lift = 165;
        result.lifted = 1;
        result.liftStep = 10;
        screen.scoreInfo->gameOverFrames = 100;
        screen.scoreInfo->levelUpBanner = 1;
        screen.eraseEffects->clear();
        screen.countEffects->clear();
        for (int column = 1; column <= 8; ++column) {
            for (int row = 9; row <= 16; ++row) {
                BlockInfo& cell = *screen.cellAt(column, row);
                const int32_t colour = (column + row) % 6;
                cell.colour = colour;
                cell.erasing = true;
                cell.ringEffect->reset();
                screen.eraseEffects->append(
                    std::make_unique<BlockEraseEffect>(column - 1, row - 9, colour));
                screen.countEffects->append(std::make_unique<BlockCountEffectInfo>(
                    50 * (column - 1) + 25, 50 * (row - 9) + 50, 12, 255, colour));
            }
        }
    };
    int frames = 0;
    for (auto _ : state) {
        if (frames++ % 20 == 0) {
            state.PauseTiming();
            stage();
            state.ResumeTiming();
        }
        session.frame();
        presentFrame();
    }
}
BENCHMARK(BM_PlayFrameEveryOverlay)->Unit(benchmark::kMicrosecond);

// The game's logic without drawing, as the automatic player plays it.
void BM_GameLogicFrame(benchmark::State& state) {
    PlayScreenSession session(false);
    if (!session.started) return state.SkipWithError("kit did not start");
    AutoPlayer player(1000);
    for (auto _ : state) {
        KeyboardState keys{};
        player.chooseKeys(keys);
        setTestKeyboardState(keys.data());
        session.frame();
        player.observe();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameLogicFrame)->Unit(benchmark::kMicrosecond);

// From the program's start to its first shown frame: start-up, one pass, teardown.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    BenchRunFolder folder;
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (auto _ : state) {
        if (!initApplication()) return state.SkipWithError("start-up failed");
        FrameLoop loop;
        loop.runPass();
        state.PauseTiming();
        teardownApplication();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The title at its busiest: the ranking list scrolling from end to end, with
// the zoom of a captured frame drawn over it in every frame.
void BM_TitleFrameScrollingUnderZoom(benchmark::State& state) {
    BenchRunFolder folder;
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    setTestDateTime({2026, 12, 14, 10, 0, 0});
    KeyboardState keys{};
    setTestKeyboardState(keys.data());
    if (!initApplication()) return state.SkipWithError("start-up failed");
    TitleScreen& title = *mainState->titleScreen;
    FrameLoop loop;
    auto hold = [&](int scanCode, int frames) {
        keys.fill(0);
        if (scanCode != 0) keys[scanCode] = 1;
        setTestKeyboardState(keys.data());
        for (int i = 0; i < frames; ++i) loop.runPass();
    };
    // Through the intro and the menu's opening, to Ranking, and the list's opening.
    hold(0, 210);
    hold(KeyDown, 1);
    hold(0, 10);
    hold(KeyS, 1);
    hold(0, 177);
    if (title.rankingListInfo.state != ListBrowse) return state.SkipWithError("no ranking list");

    bool down = true;
    for (auto _ : state) {
        const RankingListInfo& list = title.rankingListInfo;
        if (list.selected == rankingEntryCount - 1) down = false;
        if (list.selected == 0) down = true;
        title.menuInfo.zoomInPending = 1;
        hold(down ? KeyDown : KeyUp, 1);
    }
    teardownApplication();
    clearTestInput();
}
BENCHMARK(BM_TitleFrameScrollingUnderZoom)->Unit(benchmark::kMicrosecond);

}  // namespace

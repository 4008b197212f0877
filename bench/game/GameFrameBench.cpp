// Whole frames of the game on the headless software renderer, one benchmark per
// kind of frame: the title's intro, menu and ranking list, and the play screen
// at rest, erasing, under every overlay, paused, over, with its result panel and
// in the zoom of a game's start. Each runs the program as its loop does (input,
// update, draw, present), reaches its state with presented frames only, so that
// no drawing queued during set-up is flushed into a timed frame, and times one
// whole frame per iteration. Besides: the game's logic alone, and the start-up
// to the first shown frame.
//
// For figures to compare: --benchmark_repetitions=5 and read the _min rows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AutoPlayer.h"
#include "FixedGameStart.h"
#include "TitleKeys.h"
#include "app/GameProgram.h"
#include "game/play/BlockInfo.h"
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

void useHeadlessDrivers() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The whole program, started as its main starts it, driven a frame at a time
// with scripted keys, like the harness drives it.
class GameSession {
public:
    GameSession() {
        useHeadlessDrivers();
        start_.emplace();
    }

    bool started() const { return start_->started(); }
    TitleScreen& title() const { return *mainState->titleScreen; }
    GameScreen& game() const { return *mainState->gameScreen; }
    bool gameShows() const { return mainState->currentScreen == mainState->gameScreen; }

    // One pass of the program's loop (input, update, draw, present) with exactly these keys down.
    bool frame(std::initializer_list<int> keys = {}) {
        KeyboardState state{};
        for (int key : keys) state[key] = 1;
        return frame(state);
    }
    bool frame(const KeyboardState& keys) {
        setTestKeyboardState(keys.data());
        return loop_.runPass();
    }
    // Frames with no key down until `done` holds; false when it did not within `limit` frames.
    template <typename Done>
    bool framesUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (!frame()) return false;
        }
        return done();
    }
    bool frames(int count) {
        for (int i = 0; i < count; ++i)
            if (!frame()) return false;
        return true;
    }

    // As a player: through the intro to the menu, and S on `item` once the menu
    // takes keys; false when the menu did not leave within `limit` frames.
    bool chooseMenuItem(int32_t item, int limit = 1200) {
        bool pressed = false;
        bool menuSeen = false;
        for (int i = 0; i < limit; ++i) {
            const bool inMenu = title().state == TitleMenu && !gameShows();
            if (menuSeen && !inMenu) return true;
            menuSeen = menuSeen || inMenu;
            KeyboardState keys{};
            if (inMenu) pressed = tapMenuItem(title(), item, pressed, keys) == TitleStep::Pressed;
            if (!frame(keys)) return false;
        }
        return false;
    }
    // Start on the menu, into a live game, and on until the new field has
    // dropped in and the game takes turns; false also when the game did not start.
    bool startLiveGame() {
        return started() && chooseMenuItem(ItemStart) &&
               framesUntil([this] { return gameShows() && game().state == StatePlaying; }, 600);
    }

private:
    BenchRunFolder folder_;                // first: the program starts inside it
    std::optional<FixedGameStart> start_;  // once the drivers are chosen
    FrameLoop loop_;
};

// Frames presented in the measured state before timing starts.
constexpr int warmUpFrames = 60;

// With TILEFALL_BENCH_SHOTS set to a folder, the last frame shown before timing
// is saved there as NAME.png, to see what a benchmark measures.
void saveStateShot(const char* name) {
    const char* folder = std::getenv("TILEFALL_BENCH_SHOTS");
    if (folder == nullptr || folder[0] == '\0') return;
    saveBackBufferPng((std::string(folder) + "/" + name + ".png").c_str());
}

// A state that holds by itself: warm-up frames, its shot, then one timed frame per iteration.
void timeSteadyFrames(benchmark::State& state, GameSession& session, const char* name) {
    session.frames(warmUpFrames);
    saveStateShot(name);
    for (auto _ : state) session.frame();
}

// One timed frame per iteration; before it, whenever `runOut` holds, `setUpAgain` untimed.
template <typename RunOut, typename SetUpAgain>
void timeFramesSetUpAgain(benchmark::State& state, GameSession& session, RunOut runOut,
                          SetUpAgain setUpAgain) {
    for (auto _ : state) {
        if (runOut()) {
            state.PauseTiming();
            setUpAgain();
            state.ResumeTiming();
        }
        session.frame();
    }
}

double minimum(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// The options every frame benchmark shares.
void frameBenchmark(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", minimum);
}

#define SKIP_UNLESS(condition, why)   \
    do {                              \
        if (!(condition)) {           \
            state.SkipWithError(why); \
            return;                   \
        }                             \
    } while (0)

// --- Title screen ---------------------------------------------------------

// The intro from its first frame to its last, again and again; the state it
// restarts from is the one the title starts in.
void BM_TitleIntroFrame(benchmark::State& state) {
    GameSession session;
    SKIP_UNLESS(session.started(), "the game did not start");
    TitleScreen& title = session.title();
    auto restartIntro = [&title] {
        title.state = TitleIntro;
        title.introFrame = 0;
        title.introValue = TitleScreen::introStartMargin;
        title.introPhase = IntroLogoZoom;
    };
    // One whole intro shown before timing.
    SKIP_UNLESS(session.framesUntil([&] { return title.state != TitleIntro; }, 600), "no intro");
    restartIntro();
    saveStateShot("TitleIntroFrame");
    timeFramesSetUpAgain(
        state, session, [&title] { return title.state != TitleIntro; }, restartIntro);
}
BENCHMARK(BM_TitleIntroFrame)->Apply(frameBenchmark);

// The menu at rest once it has opened, its selector blinking.
void BM_TitleMenuFrame(benchmark::State& state) {
    GameSession session;
    SKIP_UNLESS(session.started(), "the game did not start");
    TitleScreen& title = session.title();
    SKIP_UNLESS(
        session.framesUntil(
            [&] { return title.state == TitleMenu && title.menuInfo.phase == MenuActive; }, 600),
        "no menu");
    timeSteadyFrames(state, session, "TitleMenuFrame");
}
BENCHMARK(BM_TitleMenuFrame)->Apply(frameBenchmark);

// The title at its busiest: the ranking list scrolling from end to end with a
// key held, with the zoom of a captured frame drawn over it in every frame.
void BM_TitleRankingScrollUnderZoomFrame(benchmark::State& state) {
    GameSession session;
    SKIP_UNLESS(session.started(), "the game did not start");
    TitleScreen& title = session.title();
    const RankingListInfo& list = title.rankingListInfo;
    SKIP_UNLESS(session.chooseMenuItem(ItemRanking), "the menu did not open the list");
    SKIP_UNLESS(session.framesUntil([&] { return list.state == ListBrowse; }, 600),
                "no ranking list");
    bool down = true;
    auto scrollFrame = [&] {
        if (list.selected == rankingEntryCount - 1) down = false;
        if (list.selected == 0) down = true;
        title.menuInfo.zoomInPending = 1;
        session.frame({down ? KeyDown : KeyUp});
    };
    for (int i = 0; i < warmUpFrames; ++i) scrollFrame();
    saveStateShot("TitleRankingScrollUnderZoomFrame");
    for (auto _ : state) scrollFrame();
}
BENCHMARK(BM_TitleRankingScrollUnderZoomFrame)->Apply(frameBenchmark);

// --- Play screen ----------------------------------------------------------

// A live game reached from the title's menu, at rest, with nothing to do.
void BM_PlayFrameAtRest(benchmark::State& state) {
    GameSession session;
    SKIP_UNLESS(session.startLiveGame(), "no live game");
    timeSteadyFrames(state, session, "PlayFrameAtRest");
}
BENCHMARK(BM_PlayFrameAtRest)->Apply(frameBenchmark);

// The whole visible field made one colour, so that it erases at once: 64
// blinking blocks with their rings, then their fades, outlines and falls,
// started again whenever the field is quiet.
void BM_PlayFrameEraseChain(benchmark::State& state) {
    GameSession session;
    SKIP_UNLESS(session.startLiveGame(), "no live game");
    GameScreen& game = session.game();
    auto eraseWholeField = [&game] {
        for (int column = firstPlayColumn; column <= lastPlayColumn; ++column)
            for (int row = firstVisibleRow; row <= lastVisibleRow; ++row)
                game.cellAt(column, row)->colour = 0;
        game.detectErasures();
    };
    auto fieldQuiet = [&game] { return !game.scoreInfo->fieldBusy && game.state == StatePlaying; };
    // One whole erase shown before timing.
    eraseWholeField();
    session.frame();
    SKIP_UNLESS(session.framesUntil(fieldQuiet, 600), "the erase did not end");
    saveStateShot("PlayFrameEraseChain");
    timeFramesSetUpAgain(state, session, fieldQuiet, eraseWholeField);
}
BENCHMARK(BM_PlayFrameEraseChain)->Apply(frameBenchmark);

// Every presentation at once: the lifted result panel with its selector and the
// game-over letters, the level-up banner, and over the field 64 erasing blocks
// with their rings, 64 erase outlines and 64 count pop-ups, set up again every
// 20 frames so that none of them runs out.
void BM_PlayFrameEveryOverlay(benchmark::State& state) {
    GameSession session;
    SKIP_UNLESS(session.startLiveGame(), "no live game");
    GameScreen& screen = session.game();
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
        for (int column = firstPlayColumn; column <= lastPlayColumn; ++column) {
            for (int row = firstVisibleRow; row <= lastVisibleRow; ++row) {
                BlockInfo& cell = *screen.cellAt(column, row);
                const int32_t colour = (column + row) % 6;
                cell.colour = colour;
                cell.erasing = true;
                cell.ringEffect->reset();
                const int x = column - firstPlayColumn;
                const int y = row - firstVisibleRow;
                screen.eraseEffects->append(std::make_unique<BlockEraseEffect>(x, y, colour));
                screen.countEffects->append(std::make_unique<BlockCountEffectInfo>(
                    50 * x + 25, 50 * y + 50, 12, 255, colour));
            }
        }
    };
    constexpr int restageEvery = 20;
    stage();
    session.frames(restageEvery);
    int frames = 0;
    saveStateShot("PlayFrameEveryOverlay");
    timeFramesSetUpAgain(
        state, session, [&frames] { return frames++ % restageEvery == 0; }, stage);
}
BENCHMARK(BM_PlayFrameEveryOverlay)->Apply(frameBenchmark);

// Paused by a tap of V: the field dimmed, the pause word and its selector standing.
void BM_PlayFramePaused(benchmark::State& state) {
    GameSession session;
    SKIP_UNLESS(session.startLiveGame(), "no live game");
    GameScreen& game = session.game();
    session.frame({KeyV});
    SKIP_UNLESS(game.state == StatePaused, "no pause");
    SKIP_UNLESS(session.framesUntil([&] { return game.pauseInfo.brightness <= 115; }, 120),
                "the field did not dim");
    timeSteadyFrames(state, session, "PlayFramePaused");
}
BENCHMARK(BM_PlayFramePaused)->Apply(frameBenchmark);

// The time bar run out: the field greyed and dimmed, the game-over letters standing.
bool reachGameOver(GameSession& session) {
    GameScreen& game = session.game();
    // The bar only fills from the second level on: it is set full, and the rules end the game.
    game.scoreInfo->timeBar = game.scoreInfo->timeLimit;
    return session.framesUntil([&] { return game.state == StateGameOver; }, 10) &&
           session.framesUntil([&] { return game.pauseInfo.brightness <= 115; }, 120);
}

void BM_PlayFrameGameOver(benchmark::State& state) {
    GameSession session;
    SKIP_UNLESS(session.startLiveGame(), "no live game");
    SKIP_UNLESS(reachGameOver(session), "no game over");
    timeSteadyFrames(state, session, "PlayFrameGameOver");
}
BENCHMARK(BM_PlayFrameGameOver)->Apply(frameBenchmark);

// The game over confirmed with S: the result panel opened, at rest over the dimmed field.
void BM_PlayFrameResultPanel(benchmark::State& state) {
    GameSession session;
    SKIP_UNLESS(session.startLiveGame(), "no live game");
    SKIP_UNLESS(reachGameOver(session), "no game over");
    GameScreen& game = session.game();
    SKIP_UNLESS(session.framesUntil(
                    [&] { return game.scoreInfo->gameOverFrames > gameOverConfirmFrames; }, 200),
                "the game over takes no key");
    session.frame({KeyS});
    SKIP_UNLESS(game.state == StateResult, "no result panel");
    SKIP_UNLESS(session.framesUntil([&] { return game.resultInfo.phase == ResultShown; }, 300),
                "the panel did not open");
    timeSteadyFrames(state, session, "PlayFrameResultPanel");
}
BENCHMARK(BM_PlayFrameResultPanel)->Apply(frameBenchmark);

// A game's start: the captured screen zoomed away over the new field as it
// drops in, started again (as a new game from the title starts) whenever the zoom ends.
void BM_PlayFrameStartZoom(benchmark::State& state) {
    GameSession session;
    SKIP_UNLESS(session.startLiveGame(), "no live game");
    GameScreen& game = session.game();
    auto zoomEnded = [&game] { return game.zoomCounter == 0 && !game.zoomInPending; };
    auto startGame = [&game] {
        captureScreen();
        game.enter();
    };
    // One whole zoom shown before timing.
    startGame();
    session.frame();
    SKIP_UNLESS(session.framesUntil(zoomEnded, 100), "the zoom did not end");
    startGame();
    saveStateShot("PlayFrameStartZoom");
    timeFramesSetUpAgain(state, session, zoomEnded, startGame);
}
BENCHMARK(BM_PlayFrameStartZoom)->Apply(frameBenchmark);

// --- Logic and start-up -----------------------------------------------------

// The game's logic without drawing, as the automatic player plays it.
void BM_GameLogicFrame(benchmark::State& state) {
    useHeadlessDrivers();
    ChangeWindowMode(1);
    setWindowTitle(("game bench " + std::to_string(::getpid())).c_str());
    setLogFileEnabled(0);
    disableGraphics(1);
    BenchRunFolder folder;
    if (initKit() != 0) {
        disableGraphics(0);
        return state.SkipWithError("kit did not start");
    }
    setTestDateTime({2026, 12, 14, 10, 0, 0});
    auto program = std::make_unique<MainState>();
    mainState = program.get();
    auto screen = std::make_unique<GameScreen>();
    mainState->gameScreen = screen.get();
    mainState->currentScreen = screen.get();
    screen->replayIndex = -1;
    screen->enter();
    auto frame = [&screen] {
        screen->updateFrame();
        mainState->soundController->updateFade();
    };
    for (int i = 0; i < 600 && screen->state != StatePlaying; ++i) frame();
    AutoPlayer player(1000);
    for (auto _ : state) {
        KeyboardState keys{};
        player.chooseKeys(keys);
        setTestKeyboardState(keys.data());
        frame();
        player.observe();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    screen.reset();
    program.reset();
    mainState = nullptr;
    shutdownKit();
    disableGraphics(0);
    clearTestInput();
    clearTestDateTime();
}
BENCHMARK(BM_GameLogicFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", minimum);

// From the program's start to its first shown frame: start-up, one pass, teardown.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    BenchRunFolder folder;
    useHeadlessDrivers();
    for (auto _ : state) {
        if (!initApplication()) return state.SkipWithError("start-up failed");
        FrameLoop loop;
        loop.runPass();
        state.PauseTiming();
        teardownApplication();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->ComputeStatistics("min", minimum);

}  // namespace

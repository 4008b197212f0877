// Runs the real game headless for whole-game tests, in the current directory
// (which holds data/), driven from its command line; --help prints the options
// (usageText below).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AutoPlayer.h"
#include "FixedGameStart.h"
#include "TitleKeys.h"
#include "app/GameProgram.h"
#include "game/play/GameScreen.h"
#include "game/shell/MainState.h"
#include "kit/testing/FileWriteTesting.h"
#include "kit/testing/KitTesting.h"
#include "records/SaveData.h"
#include "title/TitleScreen.h"

namespace {

// The one description of the options and of what the program prints.
constexpr const char* usageText = R"(usage: GameHarness [OPTION]...
Runs the real game headless in the current folder, which holds data/.
  --script FILE   lines "FRAME KEY..." hold exactly those keys from that frame
                  until the next line (up down left right s z v b esc; no key
                  releases all); lines "shot FRAME FILE.png" save that frame
  --play          start in a live game at once, skipping the title screen
  --autoplay N    an automatic player starts N games from the title menu and
                  plays them to their ends, then goes back to the title and
                  stops once its menu shows
  --idle-from-level L  the automatic player makes no more turns from level L
                  on, so that the time bar ends its games sooner
  --replay K      a player opens the ranking list, the detail of entry K
                  (0 to 19) and its replay; the run stops when that replay's
                  game is over (exit 1 when the entry offers no replay)
  --frames N      stop after N frames at most
  --date Y-M-D-h-m-s  the local date and time the game reads (and seeds from)
  --lock-wait MS  waits for the save file's lock (held by a key tool that
                  writes) last MS milliseconds at most
  --nfs-locks     file locks are answered as on an NFS client, this process
                  its own machine: a file's lock is seen by every process
                  (exclusive only when open for writing), a folder's by
                  this process alone
  --debug         the game's word "debug": it also adds every error line it
                  reports to Log.txt in its folder
  -h, --help      print this and exit
At the end it prints one line:
  frames=N screen=title|game state=S score=S level=L maxCombo=C erased=E
Frames are numbered from 0; a shot is written after its frame is drawn.
With TILEFALL_BENCH_MARKS set, for the benchmarks, it also prints to standard
error "bench-mark NAME FRAMES MONOTONIC_NS CPU_NS" once the first frame is
shown (first-frame), once the first frame of the play screen is shown
(first-play-frame) and after the last frame (end): the frames shown so far,
the monotonic clock and the process's processor time.
)";

struct KeyLine {
    int64_t frame = 0;
    std::vector<int> keys;
};

struct Shot {
    int64_t frame = 0;
    std::string path;
};

struct Options {
    bool help = false;
    std::vector<KeyLine> keyLines;  // sorted by frame
    std::vector<Shot> shots;
    bool play = false;
    int32_t autoplayGames = 0;
    int32_t idleFromLevel = 0;
    int32_t replayEntry = -1;  // -1: no --replay
    int64_t frames = -1;       // -1: not given
    int64_t lockWait = -1;     // -1: the game's own
    bool nfsLocks = false;
    bool debug = false;
    // A fixed default date, so that every run draws the same seed.
    DateTimeRecord date{2024, 1, 1, 12, 0, 0};
};

const std::map<std::string, int>& keyNames() {
    static const std::map<std::string, int> names = {
        {"up", KeyUp}, {"down", KeyDown}, {"left", KeyLeft}, {"right", KeyRight}, {"s", KeyS},
        {"z", KeyZ},   {"v", KeyV},       {"b", KeyB},       {"esc", KeyEscape},
    };
    return names;
}

bool fail(const std::string& message) {
    std::fprintf(stderr, "GameHarness: %s\n", message.c_str());
    return false;
}

bool parseFrame(const std::string& text, int64_t& frame) {
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0) return false;
    frame = value;
    return true;
}

bool readScript(const char* path, Options& options) {
    std::ifstream in(path);
    if (!in) return fail(std::string("cannot read script ") + path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string where = std::string(path) + ":" + std::to_string(number) + ": ";
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        if (first == "shot") {
            Shot shot;
            std::string frame;
            if (!(words >> frame >> shot.path) || !parseFrame(frame, shot.frame))
                return fail(where + "expected: shot FRAME FILE.png");
            options.shots.push_back(shot);
            continue;
        }
        KeyLine keyLine;
        if (!parseFrame(first, keyLine.frame)) return fail(where + "expected a frame number");
        std::string name;
        while (words >> name) {
            auto key = keyNames().find(name);
            if (key == keyNames().end()) return fail(where + "unknown key " + name);
            keyLine.keys.push_back(key->second);
        }
        options.keyLines.push_back(keyLine);
    }
    std::stable_sort(options.keyLines.begin(), options.keyLines.end(),
                     [](const KeyLine& a, const KeyLine& b) { return a.frame < b.frame; });
    return true;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (option == "--help" || option == "-h") {
            // The rest goes unread: help is all that is asked.
            options.help = true;
            return true;
        } else if (option == "--play") {
            options.play = true;
        } else if (option == "--nfs-locks") {
            options.nfsLocks = true;
        } else if (option == "--debug") {
            options.debug = true;
        } else if (option == "--script") {
            const char* path = value();
            if (path == nullptr || !readScript(path, options)) return fail("--script FILE");
        } else if (option == "--replay") {
            const char* text = value();
            int64_t entry = 0;
            if (text == nullptr || !parseFrame(text, entry) || entry >= rankingEntryCount)
                return fail("--replay K (0 to 19)");
            options.replayEntry = static_cast<int32_t>(entry);
        } else if (option == "--autoplay" || option == "--frames" ||
                   option == "--idle-from-level" || option == "--lock-wait") {
            const char* text = value();
            int64_t number = 0;
            if (text == nullptr || !parseFrame(text, number)) return fail(option + " N");
            if (option == "--frames") {
                options.frames = number;
            } else if (option == "--lock-wait") {
                options.lockWait = std::min<int64_t>(number, 3600000);
            } else if (option == "--autoplay") {
                options.autoplayGames = static_cast<int32_t>(number);
            } else {
                options.idleFromLevel = static_cast<int32_t>(number);
            }
        } else if (option == "--date") {
            const char* text = value();
            DateTimeRecord& d = options.date;
            char rest = 0;
            if (text == nullptr || std::sscanf(text, "%d-%d-%d-%d-%d-%d%c", &d.year, &d.month,
                                               &d.day, &d.hour, &d.minute, &d.second, &rest) != 6)
                return fail("--date Y-M-D-h-m-s");
        } else {
            return fail("unknown option " + option + " (--help lists them)");
        }
    }
    if (options.replayEntry >= 0 && (options.play || options.autoplayGames > 0))
        return fail("--replay goes through the title: not with --play or --autoplay");
    return true;
}

// Without --frames: up to the last frame the script names, or a long bound for
// the automatic player, so that no run can hang.
int64_t frameLimit(const Options& options) {
    if (options.frames >= 0) return options.frames;
    if (options.autoplayGames > 0) return int64_t{60} * 60 * 60 * options.autoplayGames;
    if (options.replayEntry >= 0) return int64_t{60} * 60 * 60;
    int64_t last = 0;
    for (const KeyLine& line : options.keyLines) last = std::max(last, line.frame + 1);
    for (const Shot& shot : options.shots) last = std::max(last, shot.frame + 1);
    return std::max<int64_t>(last, 1);
}

const char* stateName(int32_t state) {
    switch (state) {
        case StatePlaying:
            return "StatePlaying";
        case StateRotating:
            return "StateRotating";
        case StateGameOver:
            return "StateGameOver";
        case StatePaused:
            return "StatePaused";
        case StateRestarting:
            return "StateRestarting";
        case StateNewGame:
            return "StateNewGame";
        case StateResult:
            return "StateResult";
        default:
            return nullptr;
    }
}

void printBenchMark(const char* name, int64_t frames) {
    static const bool enabled = std::getenv("TILEFALL_BENCH_MARKS") != nullptr;
    if (!enabled) return;
    const auto monotonic = std::chrono::steady_clock::now().time_since_epoch();
    const double cpuSeconds = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    std::fprintf(stderr, "bench-mark %s %lld %lld %lld\n", name, static_cast<long long>(frames),
                 static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::nanoseconds>(monotonic).count()),
                 static_cast<long long>(cpuSeconds * 1e9));
}

// The title's hand-over to a live game, made at once.
void startLiveGame() {
    captureScreen();
    GameScreen* game = mainState->gameScreen;
    game->replayIndex = -1;
    mainState->currentScreen = game;
    game->enter();
}

void printSummary(int64_t frames) {
    const GameScreen* game = mainState->gameScreen;
    const char* screen = mainState->currentScreen == game ? "game" : "title";
    const ScoreInfo* score = game->scoreInfo.get();
    std::string state =
        stateName(game->state) ? stateName(game->state) : std::to_string(game->state);
    std::printf("frames=%lld screen=%s state=%s score=%d level=%d maxCombo=%d erased=%d\n",
                static_cast<long long>(frames), screen, state.c_str(), score ? score->score : 0,
                score ? score->level : 0, score ? score->maxCombo : 0,
                score ? score->totalErased : 0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) return 2;
    if (options.help) {
        std::fputs(usageText, stdout);
        return 0;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    if (options.nfsLocks) answerFileLocksAsNfs();
    if (options.lockWait >= 0) limitFileLockWaits(static_cast<int>(options.lockWait));
    if (options.debug) debugMode = 1;
    // Ends the game when main returns.
    const FixedGameStart start(options.date);
    if (!start.started()) {
        std::fprintf(stderr, "GameHarness: the game did not start\n");
        return 1;
    }
    if (options.play) startLiveGame();

    AutoPlayer autoPlayer(options.autoplayGames, options.idleFromLevel);
    bool replayKeyDown = false;
    int exitCode = 0;
    FrameLoop loop;
    const int64_t limit = frameLimit(options);
    size_t nextKeyLine = 0;
    std::vector<int> scriptKeys;
    int64_t frame = 0;
    bool playShown = false;
    while (frame < limit && mainState->running) {
        while (nextKeyLine < options.keyLines.size() &&
               options.keyLines[nextKeyLine].frame <= frame)
            scriptKeys = options.keyLines[nextKeyLine++].keys;
        KeyboardState keys{};
        for (int key : scriptKeys) keys[key] = 1;
        if (options.autoplayGames > 0) autoPlayer.chooseKeys(keys);
        if (options.replayEntry >= 0 && mainState->currentScreen == mainState->titleScreen) {
            const TitleStep step =
                tapRankingReplay(*mainState->titleScreen, options.replayEntry, replayKeyDown, keys);
            if (step == TitleStep::NoReplay) {
                std::fprintf(stderr, "GameHarness: ranking entry %d offers no replay\n",
                             options.replayEntry);
                exitCode = 1;
                break;
            }
            replayKeyDown = step == TitleStep::Pressed;
        }
        setTestKeyboardState(keys.data());

        // The screen current before the pass draws its frame, even when it hands over.
        const bool playFrame = mainState->currentScreen == mainState->gameScreen;
        // A pass that ends the loop (Esc, window closed) shows no frame.
        if (!loop.runPass()) break;
        for (const Shot& shot : options.shots) {
            if (shot.frame == frame && !saveBackBufferPng(shot.path.c_str()))
                std::fprintf(stderr, "GameHarness: cannot write %s\n", shot.path.c_str());
        }
        ++frame;
        if (frame == 1) printBenchMark("first-frame", frame);
        if (playFrame && !playShown) {
            playShown = true;
            printBenchMark("first-play-frame", frame);
        }
        if (options.autoplayGames > 0) {
            autoPlayer.observe();
            if (autoPlayer.finished()) break;
        }
        const GameScreen* game = mainState->gameScreen;
        if (options.replayEntry >= 0 && mainState->currentScreen == game &&
            game->replayIndex == options.replayEntry && game->state == StateGameOver)
            break;
    }
    printBenchMark("end", frame);
    printSummary(frame);
    return exitCode;
}

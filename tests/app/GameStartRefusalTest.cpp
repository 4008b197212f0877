// The game refused at start: another copy runs on its folder (whatever the window mode, display,
// environment, user or permissions), no screen can be opened, or no lock can be taken. It ends with
// -1 and says why, also without the word "debug".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/GameProgram.h"
#include "kit/testing/FileWriteTesting.h"
#include "support/ChildProcess.h"
#include "support/GameHarnessRun.h"
#include "support/OrdinaryUser.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"
#include "support/XvfbServer.h"

// D-Bus, which SDL opens on X11, keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

namespace fs = std::filesystem;

constexpr const char* anotherCopyLine =
    "Tilefall2: another copy of the game is already running; this one ends.\n";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// `program` with `words`, started in `folder` with `environment` (options of env). A bound on its
// time, in case it were let in and ran until closed.
ProgramRun runProgramIn(const fs::path& folder, const std::string& environment,
                        const fs::path& program, const std::string& words) {
    // D-Bus keeps its buffer in the program too, which the sanitizer build would report.
    const fs::path suppressions = fs::absolute("leak-suppressions.txt");
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    return runCommand("cd '" + folder.string() + "' && env " + environment +
                      " LSAN_OPTIONS=suppressions='" + suppressions.string() + "' timeout 60 '" +
                      program.string() + "' " + words);
}

// The game's program, from the build's run folder.
ProgramRun runGameIn(const fs::path& folder, const std::string& environment,
                     const std::string& words) {
    return runProgramIn(folder, environment, runFolder() / "Tilefall2", words);
}

// Runs the game program on a real video driver in the current folder.
ProgramRun runGame(const std::string& environment, const std::string& words) {
    return runGameIn(".", environment + " SDL_VIDEODRIVER=x11", words);
}

// The harness, which ends by itself after a few frames, in `folder`, with `options` of its own.
ProgramRun runHarnessIn(const fs::path& folder, const std::string& options = "") {
    return runCommand("cd '" + folder.string() + "' && '" + (runFolder() / "GameHarness").string() +
                      "' --frames 5 " + options);
}

// A shell command as the ordinary user (see support/OrdinaryUser.h).
ProgramRun runCommandAsOrdinaryUser(const std::string& command) {
    int errors[2];
    if (::pipe(errors) != 0) return {};
    ProgramRun run;
    run.exitCode = runAsOrdinaryUser([&] {
        ::close(errors[0]);
        const ProgramRun inner = runCommand(command);
        (void)!::write(errors[1], inner.errors.data(), inner.errors.size());
        return inner.exitCode;
    });
    ::close(errors[1]);
    run.errors = readToEnd(errors[0]);
    return run;
}

std::string describe(const ProgramRun& run) {
    return "status " + std::to_string(run.exitCode) + ", " + run.errors;
}

// A folder where the game plays: the generated assets (the build's, unless others are given)
// and an empty replay folder.
fs::path makeGameFolder(const fs::path& folder,
                        const fs::path& assets = runFolder() / "data" / "data0") {
    fs::create_directories(folder / "data" / "replay");
    fs::create_directory_symlink(assets, folder / "data" / "data0");
    return fs::absolute(folder);
}

// The game, the harness and the assets copied into the current folder, where the ordinary user
// reaches them too: the build may lie in a folder that only its owner may enter (a checkout in a
// folder made by mktemp -d).
fs::path installForEveryUser() {
    const fs::path install = fs::absolute("every-user");
    if (!fs::exists(install)) {
        fs::create_directories(install / "data");
        for (const char* program : {"Tilefall2", "GameHarness"})
            fs::copy_file(runFolder() / program, install / program);
        fs::copy(runFolder() / "data" / "data0", install / "data" / "data0",
                 fs::copy_options::recursive);
    }
    return install;
}

// A copy of the game started as its program starts it, in a child process of its own, that
// runs until the object goes. `prepare` makes the child's environment (its folder, display,
// user) before the game starts.
class RunningCopy {
public:
    explicit RunningCopy(const std::function<void()>& prepare) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            prepare();
            const char started = initApplication() ? '1' : '0';
            (void)!::write(ready[1], &started, 1);
            char ignored;
            // Until the parent closes its end.
            (void)!::read(release[0], &ignored, 1);
            if (started == '1') teardownApplication();
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char started = '0';
        started_ = child_ > 0 && ::read(ready[0], &started, 1) == 1 && started == '1';
        ::close(ready[0]);
        release_ = release[1];
    }
    ~RunningCopy() {
        ::close(release_);
        if (child_ > 0) ::waitpid(child_, nullptr, 0);
    }
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    bool started() const { return started_; }

private:
    pid_t child_ = -1;
    int release_ = -1;
    bool started_ = false;
};

class GameStartRefusalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ordinary user plays here too.
        fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
        linkGameAssets();
        // Lock files as a usual desktop makes them, readable by every user.
        oldMask_ = ::umask(022);
    }
    void TearDown() override { ::umask(oldMask_); }
    TempFolder folder;

private:
    mode_t oldMask_ = 022;
};

TEST_F(GameStartRefusalTest, ASecondCopySaysThatAnotherIsRunning) {
    XvfbServer server;
    ASSERT_TRUE(server.start()) << server.failure();
    const std::string failure = runOnDisplay(server, [] {
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        // The first copy: the game's own start-up, in this process.
        if (!initApplication()) return std::string("the first copy did not start");
        std::string failures;
        for (const std::string word : {"", "debug"}) {
            const ProgramRun second = runGame("", word);
            if (second.exitCode != 255 || !contains(second.errors, anotherCopyLine))
                failures += "with '" + word + "': " + describe(second) + "\n";
        }
        teardownApplication();
        return failures;
    });
    EXPECT_EQ(failure, "");
}

// The rule follows the folder: a copy in full screen (which sets no window title) or under
// another runtime folder is refused beside a windowed one, and a windowed one beside a full one.
TEST_F(GameStartRefusalTest, OneCopyPerFolderWhateverTheWindowModeOrRuntimeFolder) {
    XvfbServer server;
    ASSERT_TRUE(server.start()) << server.failure();
    const std::string display = "DISPLAY=" + server.display() + " SDL_VIDEODRIVER=x11";
    const fs::path otherRuntime = folder.path() / "other-runtime";
    fs::create_directory(otherRuntime);
    fs::permissions(otherRuntime, fs::perms::owner_all);
    struct Case {
        const char* name;
        bool firstFullScreen;
        std::string secondEnvironment;
        const char* secondWords;
    } cases[] = {
        {"windowed, then full screen", false, display, "full"},
        {"full screen, then windowed", true, display, ""},
        {"windowed, then windowed under another runtime folder", false,
         display + " XDG_RUNTIME_DIR='" + otherRuntime.string() + "'", ""},
        {"windowed, then windowed without a runtime folder", false, "-u XDG_RUNTIME_DIR " + display,
         "debug"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path game = makeGameFolder("game" + std::to_string(index++));
        RunningCopy first([&] {
            fs::current_path(game);
            ::setenv("DISPLAY", server.display().c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
            fullScreen = c.firstFullScreen ? 1 : 0;
        });
        ASSERT_TRUE(first.started());
        const ProgramRun second = runGameIn(game, c.secondEnvironment, c.secondWords);
        EXPECT_EQ(second.exitCode, 255) << describe(second);
        EXPECT_TRUE(contains(second.errors, anotherCopyLine)) << describe(second);
    }
}

// Headless copies (the tests' own drivers) keep to the same rule: one folder, one copy; copies
// in two folders both run.
TEST_F(GameStartRefusalTest, HeadlessCopiesAreRefusedInOneFolderAndRunInTwo) {
    const fs::path one = makeGameFolder("one");
    const fs::path two = makeGameFolder("two");
    RunningCopy first([&] { fs::current_path(one); });
    ASSERT_TRUE(first.started());

    const ProgramRun same = runGameIn(one, "", "");
    EXPECT_EQ(same.exitCode, 255) << describe(same);
    EXPECT_TRUE(contains(same.errors, anotherCopyLine)) << describe(same);

    const ProgramRun other = runHarnessIn(two);
    EXPECT_EQ(other.exitCode, 0) << describe(other);
    EXPECT_FALSE(contains(other.errors, "another copy")) << describe(other);
}

// Another user's copy on the same folder is refused, whichever of the two started first (under
// root the ordinary user is "nobody"; for another test user, another process of it).
TEST_F(GameStartRefusalTest, ACopyOfAnotherUserIsRefusedEitherWay) {
    const fs::path install = installForEveryUser();
    const std::string game = "'" + (install / "Tilefall2").string() + "'";
    {
        SCOPED_TRACE("this user first");
        const fs::path shared = makeGameFolder("first-this-user", install / "data" / "data0");
        RunningCopy first([&] { fs::current_path(shared); });
        ASSERT_TRUE(first.started());
        const ProgramRun second =
            runCommandAsOrdinaryUser("cd '" + shared.string() + "' && timeout 60 " + game);
        EXPECT_EQ(second.exitCode, 255) << describe(second);
        EXPECT_TRUE(contains(second.errors, anotherCopyLine)) << describe(second);
    }
    {
        SCOPED_TRACE("the ordinary user first");
        const fs::path shared = makeGameFolder("first-ordinary-user", install / "data" / "data0");
        handToOrdinaryUser((shared / "data").string());
        handToOrdinaryUser((shared / "data" / "replay").string());
        RunningCopy first([&] {
            fs::current_path(shared);
            if (::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(ordinaryGroupId) != 0 ||
                 ::setuid(ordinaryUserId) != 0))
                ::_exit(255);
        });
        ASSERT_TRUE(first.started());
        const ProgramRun second = runGameIn(shared, "", "");
        EXPECT_EQ(second.exitCode, 255) << describe(second);
        EXPECT_TRUE(contains(second.errors, anotherCopyLine)) << describe(second);
    }
}

// The lock is the data folder's own: it needs no file and no write permission, so a player's
// umask, a data folder that cannot be written (the save file linked to one that can), or a lock
// file of an earlier version that nobody may open, changes nothing: the first copy runs, a second
// one of another user is refused, and runs once the first has ended.
TEST_F(GameStartRefusalTest, TheLockNeedsNoFileAndNoWritePermission) {
    const fs::path install = installForEveryUser();
    struct Case {
        const char* what;
        void (*prepare)(const fs::path& game);  // as this user, before the first copy starts
        mode_t firstUmask;
        bool firstIsOrdinaryUser;  // else the second one is
    } cases[] = {
        {"a first copy under the umask 077", [](const fs::path&) {}, 077, false},
        {"a data folder that cannot be written, the save file linked to one that can",
         [](const fs::path& game) {
             fs::create_directory(game / "saves");
             handToOrdinaryUser((game / "saves").string());
             fs::create_symlink("../saves/saves.tss", game / "data" / "saves.tss");
             ::chmod((game / "data").c_str(), 0555);
         },
         022, true},
        {"a lock file of an earlier version that nobody may open",
         [](const fs::path& game) {
             std::ofstream(game / "data" / ".tilefall.lock").put('\0');
             ::chmod((game / "data" / ".tilefall.lock").c_str(), 0);
         },
         022, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path game =
            makeGameFolder("no-write-" + std::to_string(index++), install / "data" / "data0");
        handToOrdinaryUser((game / "data").string());
        handToOrdinaryUser((game / "data" / "replay").string());
        c.prepare(game);
        // The other copy: the game, or the harness that ends by itself.
        auto runOther = [&](const char* program, const char* words) {
            const std::string command = "cd '" + game.string() + "' && timeout 60 '" +
                                        (install / program).string() + "' " + words;
            return c.firstIsOrdinaryUser ? runCommand(command) : runCommandAsOrdinaryUser(command);
        };
        {
            RunningCopy first([&] {
                fs::current_path(game);
                ::umask(c.firstUmask);
                if (c.firstIsOrdinaryUser && ::geteuid() == 0 &&
                    (::setgroups(0, nullptr) != 0 || ::setgid(ordinaryGroupId) != 0 ||
                     ::setuid(ordinaryUserId) != 0))
                    ::_exit(255);
            });
            ASSERT_TRUE(first.started());
            const ProgramRun second = runOther("Tilefall2", "");
            EXPECT_EQ(second.exitCode, 255) << describe(second);
            EXPECT_TRUE(contains(second.errors, anotherCopyLine)) << describe(second);
        }
        const ProgramRun after = runOther("GameHarness", "--frames 5");
        EXPECT_EQ(after.exitCode, 0) << describe(after);
        ::chmod((game / "data").c_str(), 0755);
    }
}

// A data folder that nobody but its owner may read cannot be locked by another user: that copy
// cannot tell whether one runs, so it ends and says why.
TEST_F(GameStartRefusalTest, ADataFolderThatCannotBeLockedEndsTheGameAndSaysWhy) {
    const fs::path install = installForEveryUser();
    const fs::path closed = makeGameFolder("closed", install / "data" / "data0");
    // Nobody may read it: not the ordinary user, and not its owner where the test runs as no root.
    ::chmod((closed / "data").c_str(), 0311);
    const ProgramRun refused = runCommandAsOrdinaryUser(
        "cd '" + closed.string() + "' && timeout 60 '" + (install / "Tilefall2").string() + "'");
    ::chmod((closed / "data").c_str(), 0755);
    EXPECT_EQ(refused.exitCode, 255) << describe(refused);
    EXPECT_TRUE(contains(refused.errors,
                         "Tilefall2: the data folder ./data cannot be locked (Permission "
                         "denied), so another copy of the game might be running; this one ends.\n"))
        << describe(refused);
}

// Two game folders whose save files lead to one file: a copy on either is refused while a copy
// plays on the other, whichever started first, so that neither drops the other's ranked games.
TEST_F(GameStartRefusalTest, OneCopyPerSaveFileWhereverItIsLinkedFrom) {
    struct Case {
        const char* what;
        const char* oneLink;  // where data/saves.tss of "one" leads; none when null
        const char* twoLink;
    } cases[] = {
        {"both linked to a third folder", "../../shared/saves.tss", "../../shared/saves.tss"},
        {"one linked into the other's data folder", "../../two/data/saves.tss", nullptr},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path top = fs::absolute("linked" + std::to_string(index++));
        fs::create_directories(top / "shared");
        const fs::path one = makeGameFolder(top / "one");
        const fs::path two = makeGameFolder(top / "two");
        if (c.oneLink != nullptr) fs::create_symlink(c.oneLink, one / "data" / "saves.tss");
        if (c.twoLink != nullptr) fs::create_symlink(c.twoLink, two / "data" / "saves.tss");
        for (const auto& [first, second] : {std::pair{one, two}, std::pair{two, one}}) {
            RunningCopy running([&first = first] { fs::current_path(first); });
            ASSERT_TRUE(running.started());
            const ProgramRun refused = runGameIn(second, "", "");
            EXPECT_EQ(refused.exitCode, 255) << describe(refused);
            EXPECT_TRUE(contains(refused.errors, anotherCopyLine)) << describe(refused);
        }
        // Each plays once the other has ended.
        for (const fs::path& game : {one, two}) {
            const ProgramRun alone = runHarnessIn(game);
            EXPECT_EQ(alone.exitCode, 0) << describe(alone);
        }
    }
}

// On NFS each copy runs on a machine of its own (the copy started here, and the harness's
// process): a second copy is refused on the game folder that the first plays on, and on a folder
// whose save file leads to the same file; where the file system takes no lock at all, no copy
// plays.
TEST_F(GameStartRefusalTest, OnNfsOneCopyPerSaveFileAcrossMachines) {
    struct Case {
        const char* what;
        const char* link;  // where data/saves.tss of both folders leads; none when null
        bool oneFolder;
    } cases[] = {
        {"one game folder", nullptr, true},
        {"two game folders whose save files lead to one file", "../../shared/saves.tss", false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path top = fs::absolute("nfs" + std::to_string(index++));
        fs::create_directories(top / "shared");
        const fs::path first = makeGameFolder(top / "one");
        const fs::path second = c.oneFolder ? first : makeGameFolder(top / "two");
        if (c.link != nullptr) {
            fs::create_symlink(c.link, first / "data" / "saves.tss");
            fs::create_symlink(c.link, second / "data" / "saves.tss");
        }
        {
            RunningCopy running([&] {
                fs::current_path(first);
                answerFileLocksAsNfs();
            });
            ASSERT_TRUE(running.started());
            const ProgramRun refused = runHarnessIn(second, "--nfs-locks");
            EXPECT_NE(refused.exitCode, 0) << describe(refused);
            EXPECT_TRUE(contains(refused.errors, anotherCopyLine)) << describe(refused);
        }
        const ProgramRun after = runHarnessIn(second, "--nfs-locks");
        EXPECT_EQ(after.exitCode, 0) << describe(after);
    }

    const fs::path game = makeGameFolder("without-locks");
    RunningCopy withoutLocks([&] {
        fs::current_path(game);
        refuseFileLocks(ENOLCK);
    });
    EXPECT_FALSE(withoutLocks.started());
}

// On NFS the game holds the data folder's lock file open for writing for its whole run: a link in
// its place (to any file the player, or root, may write) is never followed, and the start says
// why it ends.
TEST_F(GameStartRefusalTest, OnNfsALinkInTheLockFilesPlaceIsNeverFollowed) {
    const fs::path game = makeGameFolder("nfs-link");
    const fs::path target = fs::absolute("target");
    std::ofstream(target) << "keep";
    fs::create_symlink(target, game / "data" / ".tilefall.lock");
    const ProgramRun refused = runHarnessIn(game, "--nfs-locks");
    EXPECT_NE(refused.exitCode, 0) << describe(refused);
    EXPECT_TRUE(contains(refused.errors,
                         "Tilefall2: the data folder ./data cannot be locked (its lock file "
                         ".tilefall.lock is not a regular file), so another copy of the game "
                         "might be running; this one ends.\n"))
        << describe(refused);
    std::ifstream kept(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
    EXPECT_TRUE(fs::is_symlink(game / "data" / ".tilefall.lock"));
}

TEST_F(GameStartRefusalTest, AStartWithoutADisplaySaysSo) {
    for (const std::string word : {"", "debug"}) {
        const ProgramRun run = runGame("-u DISPLAY -u WAYLAND_DISPLAY", word);
        EXPECT_EQ(run.exitCode, 255) << describe(run);
        EXPECT_TRUE(contains(run.errors, "Tilefall2: the game's screen could not be opened: "))
            << describe(run);
    }
}

// With no display and no driver chosen, SDL would fall back to a driver that shows nothing and
// the game would run unseen for ever: it says that its screen could not be opened and ends. With
// "debug" the log goes to the game's folder (here beside the program), not the start folder.
// A driver that shows nothing, chosen by the caller, is taken.
TEST_F(GameStartRefusalTest, AStartWithNoScreenAtAllSaysSoInsteadOfRunningUnseen) {
    const std::string noScreen = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    const fs::path install = makeGameFolder("install");
    fs::copy_file(runFolder() / "Tilefall2", install / "Tilefall2");
    fs::create_directory("start");
    for (const std::string word : {"", "debug"}) {
        SCOPED_TRACE("with '" + word + "'");
        const ProgramRun run = runProgramIn("start", noScreen, install / "Tilefall2", word);
        EXPECT_EQ(run.exitCode, 255) << describe(run);
        EXPECT_TRUE(contains(run.errors,
                             "Tilefall2: the game's screen could not be opened: no display was "
                             "found (SDL fell back to its \""))
            << describe(run);
        EXPECT_TRUE(fs::is_empty("start"));
        const fs::path log = install / "Log.txt";
        if (word == "debug") {
            std::ifstream in(log);
            const std::string logged(std::istreambuf_iterator<char>(in), {});
            EXPECT_TRUE(contains(logged, "the game's screen could not be opened")) << logged;
        } else {
            EXPECT_FALSE(fs::exists(log));
        }
    }
    for (const std::string chosen : {"offscreen", "dummy"}) {
        // The graphics libraries that the offscreen driver loads keep allocations to the end.
        const ProgramRun run = runProgramIn(
            install, noScreen + " ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=" + chosen,
            runFolder() / "GameHarness", "--frames 5");
        EXPECT_EQ(run.exitCode, 0) << chosen << ": " << describe(run);
    }
}

}  // namespace

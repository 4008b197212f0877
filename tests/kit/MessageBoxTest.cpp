#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>

#include "kit/Kit.h"
#include "kit/KitLog.h"
#include "kit/SystemCalls.h"
#include "kit/testing/KitTesting.h"
#include "support/ChildProcess.h"
#include "support/XvfbServer.h"
#include "tests/kit/GtkBoxCalls.h"

namespace {

constexpr const char* boxCaption = "ファイルエラー";
constexpr const char* boxText =
    "セーブファイルの読み込みに失敗しました。\nデータが破損しています。";

bool gtkIsLoaded() {
    void* library = dlopen(gtkLibrary, RTLD_LAZY | RTLD_NOLOAD);
    if (library != nullptr) dlclose(library);
    return library != nullptr;
}

// Runs `scenario` in a child process with its standard error caught; answers
// what it reported ("" when all held) and what it printed.
template <typename Scenario>
std::string runCapturingStandardError(Scenario&& scenario, std::string& printed) {
    int report[2], errors[2];
    if (::pipe(report) != 0 || ::pipe(errors) != 0) return "no pipe";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        ::close(errors[0]);
        ::dup2(errors[1], STDERR_FILENO);
        std::string result = scenario();
        (void)!::write(report[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(report[1]);
    ::close(errors[1]);
    printed += readToEnd(errors[0]);
    std::string failure = readToEnd(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        failure += "the scenario's process failed";
    return failure;
}

TEST(MessageBoxTest, HeadlessTheBoxIsPrintedAndGtkNeverLoaded) {
    std::string printed;
    std::string failure = runCapturingStandardError(
        [] {
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            setLogFileEnabled(0);
            showErrorMessageBox(boxText, boxCaption);
            return std::string(gtkIsLoaded() ? "GTK loaded" : "");
        },
        printed);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(printed, std::string(boxCaption) + ": " + boxText + "\n");
}

TEST(MessageBoxTest, WithNoDisplayAtAllTheBoxIsPrinted) {
    // GTK loads but opens no display, nor does SDL: the message still goes out.
    std::string printed;
    std::string failure = runCapturingStandardError(
        [] {
            ::unsetenv("SDL_VIDEODRIVER");
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            setLogFileEnabled(0);
            showErrorMessageBox(boxText, boxCaption);
            return std::string();
        },
        printed);
    EXPECT_EQ(failure, "");
    EXPECT_NE(printed.find(std::string(boxCaption) + ": " + boxText + "\n"), std::string::npos)
        << printed;
}

struct BoxScenario {
    GtkCalls gtk{};
    unsigned long kitWindow = 0;
    std::ostringstream failures;
    bool seen = false;

    void check(bool holds, const std::string& what) {
        if (!holds) failures << what << "\n";
    }
    void checkOwner(void* box) {
        void* type = nullptr;
        int format = 0, length = 0;
        unsigned char* data = nullptr;
        bool read = gtk.getWindowProperty(
                        gtk.widgetWindow(box), gtk.internAtom("WM_TRANSIENT_FOR", 0),
                        gtk.internAtom("WINDOW", 0), 0, 4, 0, &type, &format, &length, &data) != 0;
        check(read && format == 32 && length >= static_cast<int>(sizeof(long)) &&
                  *reinterpret_cast<const long*>(data) == static_cast<long>(kitWindow),
              "owned by the kit's window");
        if (read) gtk.freeMemory(data);
    }
    // Every glyph of the text drawn from a font that has it, none as a box.
    void checkGlyphs(void* box) {
        void* area = nullptr;
        gtk.getProperties(box, "message-area", &area, nullptr);
        GtkCalls::List* labels = area != nullptr ? gtk.children(area) : nullptr;
        bool found = false;
        for (GtkCalls::List* each = labels; each != nullptr; each = each->next) {
            if (!gtk.isInstanceOf(each->data, gtk.labelType()) || !gtk.isMapped(each->data))
                continue;
            found = true;
            check(gtk.unknownGlyphs(gtk.labelLayout(each->data)) == 0, "every glyph drawn");
        }
        gtk.freeList(labels);
        if (area != nullptr) gtk.unref(area);
        check(found, "the text shown");
    }
    // The box on screen, as the player sees it; then OK.
    void checkBox(void* box) {
        seen = true;
        check(std::string(gtk.windowTitle(box)) == boxCaption, "caption");
        char* text = nullptr;
        int type = 0;
        void* image = nullptr;
        gtk.getProperties(box, "text", &text, "message-type", &type, "image", &image, nullptr);
        check(text != nullptr && std::string(text) == boxText, "text");
        check(type == gtkMessageError, "an error box");
        const char* icon = nullptr;
        if (image != nullptr) gtk.imageIconName(image, &icon, nullptr);
        check(icon != nullptr && std::string(icon) == "dialog-error" && gtk.isMapped(image),
              "the error icon shown");
        checkOwner(box);
        checkGlyphs(box);
        if (image != nullptr) gtk.unref(image);
        gtk.freeMemory(text);
        gtk.respond(box, gtkResponseOk);
    }
    static int lookForBox(void* self) {
        auto& scenario = *static_cast<BoxScenario*>(self);
        void* box = scenario.gtk.shownMessageBox();
        if (box == nullptr) return 1;  // again at the next tick
        scenario.checkBox(box);
        return 0;
    }
};

// On a display, the kit's window first: GTK comes in only with the box.
std::string runBoxOnDisplay() {
    // Should SDL's own box come up instead, nothing would close it: then the
    // scenario ends with the process that SDL starts for its box, after a minute,
    // which the scenario never takes however loaded the machine.
    ::setpgid(0, 0);
    ::signal(SIGALRM, [](int) { ::kill(0, SIGKILL); });
    ::alarm(60);
    ChangeWindowMode(1);
    // A window class of its own, which no other test holds.
    setWindowTitle(("message box test " + std::to_string(::getpid())).c_str());
    if (initKit() != 0) return "no kit window";
    BoxScenario scenario;
    if (gtkIsLoaded()) return "GTK loaded before any box";
    scenario.kitWindow = readTestX11Window();
    if (scenario.kitWindow == 0) return "no X11 window";

    void* library = dlopen(gtkLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr || !scenario.gtk.load(library)) return "no GTK here";
    scenario.gtk.addTimeout(20, BoxScenario::lookForBox, &scenario);
    showErrorMessageBox(boxText, boxCaption);
    scenario.check(scenario.seen, "a GTK message box was shown");
    shutdownKit();
    return scenario.failures.str();
}

TEST(MessageBoxTest, OnADisplayGtkShowsTheBoxOwnedByTheKitWindow) {
    XvfbServer server;
    ASSERT_TRUE(server.start()) << server.failure();
    std::string failure = runOnDisplay(server, [] {
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("NO_AT_BRIDGE", "1", 1);
        ::setenv("GSETTINGS_BACKEND", "memory", 1);
        return runBoxOnDisplay();
    });
    EXPECT_EQ(failure, "");
}

}  // namespace

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>

#include "keyconfig/keyConfigDlg.h"
#include "keyconfig/testing/GtkDialogProbe.h"
#include "kit/Input.h"
#include "kit/testing/KitTesting.h"
#include "support/FileBytes.h"
#include "support/PngWriter.h"
#include "support/TempFolder.h"
#include "support/XvfbServer.h"

// D-Bus, which SDL and GTK open on X11, keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// Starts GTK as the program starts it, with the program's name as its only argument.
bool startToolkitAsTheTool() {
    int argc = 1;
    char name[] = "TessavinKeyconfig";
    char* args[] = {name, nullptr};
    char** argv = args;
    return GtkDialogWindow::startToolkit(argc, argv);
}

using Rect = GtkDialogProbe::Rect;
using View = GtkDialogProbe::ControlView;

// Collects what does not hold, to report from the dialog's process.
class Checks {
public:
    void operator()(bool holds, const std::string& what) {
        if (!holds) failures_ << what << "\n";
    }
    std::string failures() const { return failures_.str(); }

private:
    std::ostringstream failures_;
};

const View* findControl(const std::vector<View>& views, int id) {
    for (const View& view : views)
        if (view.id == id) return &view;
    return nullptr;
}

bool centredOn(const Rect& rect, const Rect& work) {
    return std::abs(rect.x - (work.x + (work.width - rect.width) / 2)) <= 1 &&
           std::abs(rect.y - (work.y + (work.height - rect.height) / 2)) <= 1;
}

std::string describe(const Rect& rect) {
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " +
           std::to_string(rect.width) + "x" + std::to_string(rect.height);
}

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// Runs the dialog's event loop until `done` holds; false when it did not within a minute. A
// loaded machine may take far longer than usual to deliver what the test waits for.
template <typename Done>
bool runUntil(GtkDialogProbe& window, Done done) {
    for (int waited = 0; waited < 60000 && !done(); waited += 10) window.runFor(10);
    return done();
}

// A dialog of a fixed size that asks for the close box alone, no minimise or maximise box.
void checkCloseBoxOnly(const GtkDialogProbe::FrameRequest& frame, const std::string& what,
                       Checks& check) {
    check(frame.dialogType, what + " is a dialog");
    check(frame.fixedSize, what + " is not resizable");
    check(frame.functions == GtkDialogProbe::motifMoveAndClose,
          what + " may only be moved and closed: " + std::to_string(frame.functions));
    check(frame.decorations == GtkDialogProbe::motifBorderTitleAndMenu,
          what + " has a border, a title bar and its menu alone: " +
              std::to_string(frame.decorations));
}

void checkLayout(GtkDialogProbe& window, Checks& check) {
    check(window.caption() == "Tessavin キーコンフィグ", "caption " + window.caption());
    check(window.isModal(), "modal");
    checkCloseBoxOnly(window.frameRequest(), "the dialog", check);
    std::vector<int> icons = window.iconSizes();
    std::sort(icons.begin(), icons.end());
    check(icons == std::vector<int>({16, 32, 48, 64, 128}), "icon sizes");

    Rect frame = window.windowRect();
    Rect work = window.workArea();
    check(centredOn(frame, work),
          "centred on the work area: window " + describe(frame) + " in " + describe(work));
    // A window manager puts a frame around it: the frame is what is centred.
    Rect framed = window.framedRect(GtkDialogProbe::typicalFrame);
    check(centredOn(framed, work), "framed window centred: " + describe(framed));

    std::vector<View> views = window.controlViews();
    check(views.size() == keyConfigTemplate.controls.size(), "control count");
    for (size_t i = 0; i < views.size() && i < keyConfigTemplate.controls.size(); ++i) {
        const DialogControl& wanted = keyConfigTemplate.controls[i];
        const View& view = views[i];
        std::string name = "control " + std::to_string(i) + " ";
        check(view.id == wanted.id && view.kind == wanted.kind, name + "kind");
        if (wanted.kind != ControlKind::Entry) check(view.text == wanted.text, name + view.text);
        check(view.focusable == wanted.tabStop, name + "tab stop");
        check(view.isDefault == wanted.defaultButton, name + "default button");
        if (wanted.kind == ControlKind::Entry) check(!view.editable, name + "read-only");
        check(view.x >= 0 && view.y >= 0 && view.x + view.width <= frame.width &&
                  view.y + view.height <= frame.height && view.width > 0 && view.height > 0,
              name + "inside the window");
    }
    // Two rows of four entries, each label above its entry, the buttons below
    // them with Clear, OK, Cancel from left to right.
    for (int k = 0; k < keyEntryCount; ++k) {
        const View* entry = findControl(views, keyEntryTable[k].controlId);
        const View* label = &views[11 + k];
        if (entry == nullptr) return;
        check(label->text == keyEntryTable[k].label, "label " + label->text);
        check(label->y + label->height <= entry->y + 2 && std::abs(label->x - entry->x) <= 4,
              std::string(keyEntryTable[k].label) + " above its entry");
        const View* right =
            k % 4 < 3 ? findControl(views, keyEntryTable[k + 1].controlId) : nullptr;
        if (right != nullptr)
            check(right->y == entry->y && right->x >= entry->x + entry->width,
                  std::string(keyEntryTable[k].label) + " left of the next");
        if (k < 4) {
            const View* below = findControl(views, keyEntryTable[k + 4].controlId);
            check(below->x == entry->x && below->y > entry->y + entry->height, "second row");
        }
    }
    const View* clear = findControl(views, IDC_CLEAR_BUTTON);
    const View* ok = findControl(views, IDC_OK_BUTTON);
    const View* cancel = findControl(views, IDC_CANCEL_BUTTON);
    const View* entryB = findControl(views, IDC_KEY_B);
    check(clear->y == ok->y && ok->y == cancel->y && ok->y >= entryB->y + entryB->height,
          "buttons in a row below the entries");
    check(clear->x + clear->width <= ok->x && ok->x + ok->width <= cancel->x,
          "Clear, OK, Cancel from left to right");
}

// How the controls look: read-only entries on the dialog's own background, not
// white as for typing in, and the default button's frame unlike the others'.
void checkLooks(GtkDialogProbe& window, Checks& check) {
    std::vector<View> views = window.controlViews();
    const uint32_t background = window.pixel(1, 1);
    for (const KeyEntryInfo& entry : keyEntryTable) {
        const View* view = findControl(views, entry.controlId);
        // Right of the text, inside the border.
        uint32_t inside = window.pixel(view->x + view->width - 4, view->y + view->height / 2);
        check(inside == background, std::string(entry.label) + " entry looks read-only");
    }
    auto frameColour = [&](int id) {
        const View* button = findControl(views, id);
        return window.pixel(button->x + 1, button->y + button->height / 2);
    };
    check(frameColour(IDC_CANCEL_BUTTON) == frameColour(IDC_CLEAR_BUTTON), "plain buttons alike");
    check(frameColour(IDC_OK_BUTTON) != frameColour(IDC_CANCEL_BUTTON),
          "OK looks like the default button");
}

// Opens the real dialog on a save file, checks it, captures a button, takes the
// screenshot, measures the idle processor time and confirms with Enter.
std::string runDialogScenario(const std::string& screenshotPath, double& idleCpuPercent) {
    Checks check;
    TempFolder folder{TempFolder::DataFolder};
    ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
    SaveData start;
    start.buttonMaskS = 0x20;
    start.entries[0].score = 4321;
    if (!start.save()) return "no save file";

    if (!startToolkitAsTheTool()) return "no display";

    GtkDialogWindow layer;
    GtkDialogProbe probe(layer);
    keyConfigDlg dialog;
    bool shown = false;
    probe.setShownHook([&](GtkDialogProbe& window) {
        shown = true;
        window.runFor(300);
        checkLayout(window, check);
        std::vector<View> views = window.controlViews();
        check(views[0].text == "Button2" && views[1].text == "Button3", "loaded assignments");

        check(window.focusedControl() == IDC_KEY_S, "the focus starts on S");
        std::vector<int> tabs = window.tabOrder();
        check(tabs == std::vector<int>({IDC_KEY_Z, IDC_KEY_A, IDC_KEY_W, IDC_KEY_X, IDC_KEY_C,
                                        IDC_KEY_V, IDC_KEY_B, IDC_OK_BUTTON, IDC_CANCEL_BUTTON,
                                        IDC_CLEAR_BUTTON, IDC_KEY_S}),
              "tab order");

        setTestJoypad(1, JoypadFirstButton << 3, -1);
        check(runUntil(window, [&] { return window.controlViews()[0].text == "Button4"; }),
              "button 4 captured into S");
        setTestJoypad(1, 0, -1);
        window.runFor(50);
        check(window.focusedControl() == IDC_KEY_Z, "the focus moved on to Z");
        checkLooks(window, check);
        check(window.saveScreenshot(screenshotPath), "screenshot");

        double cpuBefore = processCpuSeconds();
        window.runFor(2000);
        idleCpuPercent = (processCpuSeconds() - cpuBefore) / 2.0 * 100.0;

        check(window.sendKey(GtkDialogProbe::Key::Escape), "Esc sent");
        window.runFor(100);
        check(window.controlViews().size() == views.size(), "Esc leaves the dialog open");
        check(window.sendKey(GtkDialogProbe::Key::Return), "Enter sent");
        // OK saves, then ends the dialog.
        runUntil(window, [] {
            SaveData saved;
            return saved.load() == LoadOk && saved.buttonMaskS == 0x80;
        });
        window.runFor(100);
        // Should Enter have failed, Cancel ends the dialog (and the checks below fail).
        window.clickControl(IDC_CANCEL_BUTTON);
    });
    int result = dialog.setInstance(layer).showModal(keyConfigTemplate);
    check(shown, "the dialog was shown");
    check(result == 1, "Enter ends the dialog through OK, result " + std::to_string(result));
    SaveData written;
    check(
        written.load() == LoadOk && written.buttonMaskS == 0x80 && written.entries[0].score == 4321,
        "OK wrote button 4 for S and kept the ranking");
    return check.failures();
}

// Without a save file the error box shows when the dialog starts, before the
// dialog is on screen, and again at OK; each is checked as the user sees it.
std::string runMissingFileScenario() {
    Checks check;
    TempFolder folder{TempFolder::DataFolder};
    ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
    if (!startToolkitAsTheTool()) return "no display";

    GtkDialogWindow layer;
    GtkDialogProbe probe(layer);
    keyConfigDlg dialog;
    bool dialogShown = false;
    bool boxAtStart = false, boxAtOk = false;
    probe.setMessageBoxHook([&](GtkDialogProbe& window, const GtkDialogProbe::MessageBoxView& box) {
        std::string when = dialogShown ? "at OK: " : "at start: ";
        (dialogShown ? boxAtOk : boxAtStart) = true;
        check(box.caption == "キーコンフィグエラー", when + "caption " + box.caption);
        check(box.text == "セーブファイルの読み込みに失敗しました。", when + "text " + box.text);
        check(box.isError, when + "an error box");
        check(box.showsErrorIcon, when + "the error icon");
        check(box.ownedByDialog, when + "owned by the dialog");
        checkCloseBoxOnly(box.frame, when + "the box", check);
        Rect work = window.workArea();
        check(centredOn(box.rect, work), when + "centred: " + describe(box.rect));
        check(centredOn(box.framedRect, work),
              when + "framed centred: " + describe(box.framedRect));
    });
    probe.setShownHook([&](GtkDialogProbe& window) {
        dialogShown = true;
        window.runFor(100);
        window.clickControl(IDC_OK_BUTTON);
        runUntil(window, [&] { return boxAtOk; });
        window.runFor(100);
    });
    int result = dialog.setInstance(layer).showModal(keyConfigTemplate);
    check(boxAtStart && dialogShown && boxAtOk, "the box at start, then the dialog, then the box");
    check(result == 1, "OK ends the dialog, result " + std::to_string(result));
    check(!std::filesystem::exists(saveFilePath), "nothing written");
    return check.failures();
}

// OK on a save file that cannot be written (a disk too full for it): the write error box, owned
// by the dialog as the read error box is, then the dialog closes; the file stays as it was.
std::string runRefusedWriteScenario() {
    Checks check;
    TempFolder folder{TempFolder::DataFolder};
    ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
    SaveData start;
    start.entries[0].score = 4321;
    if (!start.save()) return "no save file";
    const std::vector<uint8_t> before = readBytes(saveFilePath);
    // This process's files end at 400 bytes from here on, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 400;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "no file-size limit";
    if (!startToolkitAsTheTool()) return "no display";

    GtkDialogWindow layer;
    GtkDialogProbe probe(layer);
    keyConfigDlg dialog;
    bool dialogShown = false, boxAtOk = false;
    probe.setMessageBoxHook([&](GtkDialogProbe&, const GtkDialogProbe::MessageBoxView& box) {
        boxAtOk = dialogShown;
        check(dialogShown, "no box before OK");
        check(box.caption == "キーコンフィグエラー", "caption " + box.caption);
        check(box.text == "セーブファイルの書き込みに失敗しました。", "text " + box.text);
        check(box.isError && box.showsErrorIcon, "an error box with its icon");
        check(box.ownedByDialog, "owned by the dialog");
    });
    probe.setShownHook([&](GtkDialogProbe& window) {
        dialogShown = true;
        window.runFor(100);
        window.clickControl(IDC_OK_BUTTON);
        window.runFor(1000);
    });
    int result = dialog.setInstance(layer).showModal(keyConfigTemplate);
    check(boxAtOk, "the write error box at OK");
    check(result == 1, "OK ends the dialog, result " + std::to_string(result));
    check(dialog.saveFailed, "the program ends with a failure");
    check(readBytes(saveFilePath) == before, "the save file as it was");
    return check.failures();
}

// The toolkit's environment of a window test: the test's own display, no desktop services.
void useTestDisplay() {
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("GDK_BACKEND", "x11", 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
}

TEST(KeyConfigWindowXvfbTest, AMissingSaveFileShowsErrorBoxesOwnedByTheDialog) {
    XvfbServer server;
    ASSERT_TRUE(server.start()) << server.failure();
    EXPECT_EQ(runOnDisplay(server,
                           [] {
                               useTestDisplay();
                               return runMissingFileScenario();
                           }),
              "");
}

TEST(KeyConfigWindowXvfbTest, ASaveFileThatCannotBeWrittenShowsTheWriteErrorBoxAtOk) {
    XvfbServer server;
    ASSERT_TRUE(server.start()) << server.failure();
    EXPECT_EQ(runOnDisplay(server,
                           [] {
                               useTestDisplay();
                               return runRefusedWriteScenario();
                           }),
              "");
}

TEST(KeyConfigWindowXvfbTest, RealDialogShowsTheTemplateCapturesAndSavesWithEnter) {
    XvfbServer server;
    ASSERT_TRUE(server.start()) << server.failure();
    const std::string screenshot =
        (std::filesystem::current_path() / "keyconfig-dialog.png").string();
    std::filesystem::remove(screenshot);
    int idle[2];
    ASSERT_EQ(::pipe(idle), 0);
    std::string failure = runOnDisplay(server, [&] {
        useTestDisplay();
        double percent = -1;
        std::string result = runDialogScenario(screenshot, percent);
        (void)!::write(idle[1], &percent, sizeof percent);
        return result;
    });
    double idlePercent = -1;
    ::close(idle[1]);
    (void)!::read(idle[0], &idlePercent, sizeof idlePercent);
    ::close(idle[0]);
    EXPECT_EQ(failure, "");

    // Polling every 10 ms costs next to nothing; a busy loop would take a whole core. The figure
    // depends on the machine's speed and load, so it is reported here, not held to a bound.
    std::cout << "idle processor time while polling: " << idlePercent << "% of one core\n";
    RecordProperty("idle_cpu_percent", std::to_string(idlePercent));
    EXPECT_GE(idlePercent, 0.0);

    int width = 0, height = 0;
    std::vector<uint32_t> shot = pngwriter::readPngFile(screenshot, width, height);
    ASSERT_GT(width * height, 0);
    // The dialog drew its controls and their texts, not a blank window.
    std::sort(shot.begin(), shot.end());
    EXPECT_GT(std::unique(shot.begin(), shot.end()) - shot.begin(), 16);
}

}  // namespace

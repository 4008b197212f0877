/*
 * Tests for the key configuration dialog, run through TestDialogWindow without a display. Each
 * test writes a save file into a folder of its own, scripts a session of joypad presses, timer
 * ticks and commands, then checks the entries' texts and focus, the error boxes, the dialog's
 * entryButton and saveFailed, and the file's masks or bytes. A press set through setTestJoypad is
 * read only at the next tick, so scripts pair each press with tick(). Sessions that must fail to
 * write may run in a process of their own, so they hand their failures back as text through a
 * pipe.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "keyconfig/KeyConfigReports.h"
#include "keyconfig/keyConfigDlg.h"
#include "kit/Input.h"
#include "kit/KitLog.h"
#include "kit/testing/KitTesting.h"
#include "kit/testing/VirtualPadTesting.h"
#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"
#include "tests/keyconfig/TestDialogWindow.h"

namespace {

// Button numbers count from 1 as the entries show them: buttonBit(1) is JoypadFirstButton (0x10,
// shown "Button1") and buttonBit(9) is 0x10 << 8 = 0x1000.
constexpr uint32_t buttonBit(int button) { return JoypadFirstButton << (button - 1); }

// Masks in entry order S, Z, A, W, X, C, V, B.
using Masks = std::array<int32_t, keyEntryCount>;
// Each mask has one button bit, so every entry shows a button: 0x20 is Button2, 0x10 is Button1
// and 0x8000 is Button12.
constexpr Masks fileMasks = {0x20, 0x40, 0x80, 0x10, 0x400, 0x800, 0x1000, 0x8000};

// Reads each entry's mask through the member pointer in keyEntryTable, so the array follows the
// table's S..B order that Masks uses.
Masks masksOf(const SaveData& data) {
    Masks masks{};
    for (int k = 0; k < keyEntryCount; ++k) masks[k] = data.*keyEntryTable[k].mask;
    return masks;
}

// A dialog in a folder of its own with a save file (or none), run through the test layer.
class KeyConfigDialogTest : public ::testing::Test {
protected:
    // The tool's lines as the program says them.
    void SetUp() override { startKeyConfigReports(); }
    // Clearing the test input keeps a button left held by one test from counting as held at the
    // start of the next.
    void TearDown() override {
        setReportName(nullptr);
        clearTestInput();
    }

    // Writes a save file with these masks and a ranking that tells one file from another.
    static void writeSaveFile(const Masks& masks, int32_t topScore = 5000) {
        SaveData data;
        for (int k = 0; k < keyEntryCount; ++k) data.*keyEntryTable[k].mask = masks[k];
        for (int i = 0; i < rankingEntryCount; ++i) data.entries[i].score = topScore - i * 10;
        // A value the dialog does not set, so a test can see whether the tool's write keeps the
        // rest of the file.
        data.headerWord = 0x0102;
        ASSERT_TRUE(data.save());
    }
    // EXPECT rather than ASSERT, so a failed load is reported and the data is still returned to
    // compare.
    static SaveData readSaveFile() {
        SaveData data;
        EXPECT_EQ(data.load(), LoadOk);
        return data;
    }
    static std::vector<uint8_t> saveFileBytes() { return readBytes(saveFilePath); }

    // showModal hands back runModal's answer: the endDialog result if the dialog ended, otherwise
    // -1.
    int run(TestDialogWindow::Script script) {
        layer.setScript(std::move(script));
        return dialog.setInstance(layer).showModal(keyConfigTemplate);
    }

    static void press(uint32_t bits) { setTestJoypad(1, bits, -1); }
    std::string text(int controlId) { return layer.texts[controlId]; }

    TempFolder folder{TempFolder::DataFolder};
    keyConfigDlg dialog;
    TestDialogWindow layer;
};

// Only masks with exactly one bit at 0x10 or above name a button: none, two bits (0x30), low bits
// (0x1, 0x8), a button plus a low bit (0x11) and all bits give -1.
TEST(KeyConfigMasksTest, OnlyASingleButtonBitNamesAButton) {
    struct Case {
        int32_t mask;
        int32_t button;
    } cases[] = {
        {0x10, 0}, {0x20, 1},  {static_cast<int32_t>(0x80000000u), 27},
        {0, -1},   {0x30, -1}, {0x1, -1},
        {0x8, -1}, {0x11, -1}, {static_cast<int32_t>(0xFFFFFFFFu), -1},
    };
    // 0x80000000 is 0x10 << 27, the highest button, index 27.
    for (const Case& c : cases) EXPECT_EQ(maskToButton(c.mask), c.button) << std::hex << c.mask;
    // Every mask in buttonMaskTable maps back to its own index.
    for (int k = 0; k < joypadButtonCount; ++k) EXPECT_EQ(maskToButton(buttonMaskTable[k]), k);
}

// The cases run in table order S, Z, A, W, X, C, V, B; a mask that names no button shows "------"
// and holds -1 in entryButton.
TEST_F(KeyConfigDialogTest, StartShowsTheFileAssignmentsAndSetsTheDialogUp) {
    struct Case {
        int32_t mask;
        const char* text;
        int32_t button;
    } cases[keyEntryCount] = {
        {0x20, "Button2", 1}, {static_cast<int32_t>(0x80000000u), "Button28", 27},
        {0, "------", -1},    {0x30, "------", -1},  // two buttons
        {0x1, "------", -1},                         // a direction
        {0x10, "Button1", 0}, {0x8000000, "Button24", 23},
        {0x40, "Button3", 2},
    };
    Masks masks{};
    for (int k = 0; k < keyEntryCount; ++k) masks[k] = cases[k].mask;
    writeSaveFile(masks);
    const auto before = saveFileBytes();

    run([](TestDialogWindow&) {});

    // An init result of 1 makes the layer focus the first tab stop, which is the S entry.
    EXPECT_EQ(layer.initResult, 1);
    for (int k = 0; k < keyEntryCount; ++k) {
        EXPECT_EQ(text(keyEntryTable[k].controlId), cases[k].text) << keyEntryTable[k].label;
        EXPECT_EQ(dialog.entryButton[k], cases[k].button) << keyEntryTable[k].label;
        // Each entry's control data is its index in keyEntryTable.
        EXPECT_EQ(layer.controlData(keyEntryTable[k].controlId), k);
    }
    EXPECT_TRUE(layer.messages.empty());
    EXPECT_EQ(layer.iconId, IDI_KEYCONFIG);
    EXPECT_TRUE(layer.centred);
    EXPECT_EQ(layer.focus, IDC_KEY_S);
    // Opening the dialog only reads the file.
    EXPECT_EQ(saveFileBytes(), before);
}

// The poll timer runs at 10 ms while the dialog is open and is stopped when the dialog is
// destroyed.
TEST_F(KeyConfigDialogTest, PollsEveryTenMillisecondsUntilDestroyed) {
    writeSaveFile(fileMasks);
    std::map<int, int> timersWhileOpen;
    run([&](TestDialogWindow& window) { timersWhileOpen = window.timers; });
    EXPECT_EQ(timersWhileOpen, (std::map<int, int>{{IDT_POLL, 10}}));
    EXPECT_TRUE(layer.timers.empty());
}

// Each captured press moves the focus one entry on, so three presses fill S, Z and A and leave W
// focused; W keeps its file mask 0x10.
TEST_F(KeyConfigDialogTest, ButtonsPressedInTurnFillTheEntriesAndMoveTheFocus) {
    writeSaveFile(fileMasks);
    int endResult = run([](TestDialogWindow& window) {
        for (int button : {3, 5, 1}) {
            press(buttonBit(button));
            window.tick();
            press(0);
            window.tick();
        }
        EXPECT_EQ(window.focus, IDC_KEY_W);
        window.command(IDC_OK_BUTTON);
    });
    EXPECT_EQ(text(IDC_KEY_S), "Button3");
    EXPECT_EQ(text(IDC_KEY_Z), "Button5");
    EXPECT_EQ(text(IDC_KEY_A), "Button1");
    EXPECT_EQ(text(IDC_KEY_W), "Button1");  // as loaded (0x10)
    EXPECT_EQ(endResult, 1);
    EXPECT_FALSE(dialog.saveFailed);
    EXPECT_TRUE(layer.messages.empty());
    Masks expected = fileMasks;
    // Buttons 3, 5 and 1 become 0x40, 0x100 and 0x10.
    expected[0] = 0x40;
    expected[1] = 0x100;
    expected[2] = 0x10;
    EXPECT_EQ(masksOf(readSaveFile()), expected);
}

// Button 6 is 0x10 << 5 = 0x200 and button 11 is 0x10 << 10 = 0x4000; setting the focus by hand
// sends the next capture to B.
TEST_F(KeyConfigDialogTest, APadButtonReadThroughSdlGoesToTheFocusedEntryAndOkSavesItsMask) {
    writeSaveFile(fileMasks);
    bool attached = false;
    int endResult = run([&](TestDialogWindow& window) {
        // Plugged in while the dialog runs: the kit finds it at the next tick.
        attached = attachVirtualPad();
        if (!attached) return;
        window.tick();
        setVirtualPadButton(6, true);
        window.tick();
        EXPECT_EQ(window.texts[IDC_KEY_S], "Button6");
        EXPECT_EQ(window.focus, IDC_KEY_Z);
        setVirtualPadButton(6, false);
        window.setFocus(IDC_KEY_B);
        setVirtualPadButton(11, true);
        window.tick();
        EXPECT_EQ(window.texts[IDC_KEY_B], "Button11");
        window.command(IDC_OK_BUTTON);
    });
    // The skip comes after run, since the session has to end before the result is known.
    if (!attached) GTEST_SKIP() << "no virtual pad (or a real pad is plugged in)";
    EXPECT_EQ(endResult, 1);
    Masks expected = fileMasks;
    expected[0] = 0x200;
    expected[7] = 0x4000;
    EXPECT_EQ(masksOf(readSaveFile()), expected);
}

// A held button is captured only on the tick that first sees it: four more ticks change nothing.
// Left stays held throughout and is never captured.
TEST_F(KeyConfigDialogTest, AHeldButtonIsCapturedOnceAndAgainAfterItsRelease) {
    writeSaveFile(fileMasks);
    run([](TestDialogWindow& window) {
        press(buttonBit(7) | JoypadLeft);  // directions are never captured
        for (int i = 0; i < 5; ++i) window.tick();
        EXPECT_EQ(window.focus, IDC_KEY_Z);
        EXPECT_EQ(window.texts[IDC_KEY_Z], "Button3");
        press(JoypadLeft);
        window.tick();
        press(buttonBit(7));
        window.tick();
        EXPECT_EQ(window.focus, IDC_KEY_A);
    });
    EXPECT_EQ(text(IDC_KEY_S), "Button7");
    EXPECT_EQ(text(IDC_KEY_Z), "Button7");
    EXPECT_EQ(text(IDC_KEY_A), "Button4");
}

// With two buttons held, each tick captures one of them in turn, starting with Button2, so even
// entries get Button2 and odd entries Button7. Once B is reached the focus stays there and the
// next tick overwrites it.
TEST_F(KeyConfigDialogTest, TwoHeldButtonsAreCapturedInTurnOnePerTickUpToTheLastEntry) {
    writeSaveFile(fileMasks);
    run([](TestDialogWindow& window) {
        press(buttonBit(2) | buttonBit(7));
        for (int k = 0; k < keyEntryCount; ++k) window.tick();
        EXPECT_EQ(window.focus, IDC_KEY_B);
        EXPECT_EQ(window.texts[IDC_KEY_B], "Button7");
        // The last entry keeps the focus and keeps changing.
        window.tick();
        EXPECT_EQ(window.focus, IDC_KEY_B);
        EXPECT_EQ(window.texts[IDC_KEY_B], "Button2");
    });
    for (int k = 0; k < keyEntryCount - 1; ++k)
        EXPECT_EQ(text(keyEntryTable[k].controlId), k % 2 == 0 ? "Button2" : "Button7")
            << keyEntryTable[k].label;
    // Button2 is index 1.
    EXPECT_EQ(dialog.entryButton[7], 1);
}

// With a push button or nothing focused, a press changes no entry; it still counts as held, so
// focusing S and ticking again captures nothing, and S keeps Button2 (index 1) from the file.
TEST_F(KeyConfigDialogTest, APressWithoutAnEntryFocusedChangesNothing) {
    writeSaveFile(fileMasks);
    // The three push buttons, and none of the dialog's controls (another window active).
    for (int focused : {int{IDC_OK_BUTTON}, int{IDC_CANCEL_BUTTON}, int{IDC_CLEAR_BUTTON}, 0}) {
        TestDialogWindow window;
        keyConfigDlg tool;
        window.setScript([&](TestDialogWindow& w) {
            auto textsBefore = w.texts;
            w.setFocus(focused);
            press(buttonBit(4));
            w.tick();
            EXPECT_EQ(w.texts, textsBefore) << focused;
            EXPECT_EQ(w.focus, focused);
            // The press still counts as held: focusing an entry does not capture it.
            w.setFocus(IDC_KEY_S);
            w.tick();
            EXPECT_EQ(w.texts, textsBefore) << focused;
            press(0);
        });
        tool.setInstance(window).showModal(keyConfigTemplate);
        EXPECT_EQ(tool.entryButton[0], 1) << focused;
    }
}

// Clear only blanks the shown texts; an entry without a button keeps the file's mask, so OK writes
// the same bytes as before.
TEST_F(KeyConfigDialogTest, ClearShowsNoButtonsButOkKeepsTheAssignments) {
    writeSaveFile(fileMasks);
    const auto before = saveFileBytes();
    run([](TestDialogWindow& window) {
        window.command(IDC_CLEAR_BUTTON);
        for (const KeyEntryInfo& entry : keyEntryTable)
            EXPECT_EQ(window.texts[entry.controlId], "------") << entry.label;
        EXPECT_FALSE(window.ended);
        window.command(IDC_OK_BUTTON);
    });
    EXPECT_EQ(saveFileBytes(), before);
}

// OK reads the file again and changes only the masks: the game's ranking (9000 down to 8810)
// survives, S takes button 9 (0x1000), and W writes back 0x10, the Button1 it showed, over the
// game's 0x30.
TEST_F(KeyConfigDialogTest, OkKeepsARankingTheGameWroteMeanwhile) {
    writeSaveFile(fileMasks, 5000);
    run([](TestDialogWindow& window) {
        press(buttonBit(9));
        window.tick();
        // The game rewrites the file: a new ranking and other masks.
        Masks gameMasks = fileMasks;
        gameMasks[3] = 0x30;
        writeSaveFile(gameMasks, 9000);
        window.command(IDC_OK_BUTTON);
    });
    SaveData written = readSaveFile();
    EXPECT_EQ(written.entries[0].score, 9000);
    EXPECT_EQ(written.entries[19].score, 9000 - 190);
    EXPECT_EQ(written.headerWord, 0x0102);
    // The captured entry changes; every other entry writes the mask it showed.
    EXPECT_EQ(masksOf(written), (Masks{0x1000, 0x40, 0x80, 0x10, 0x400, 0x800, 0x1000, 0x8000}));
}

// S (two buttons, 0x30) and X (0) show no button and so write their file masks unchanged; only Z
// changes, to 0x10.
TEST_F(KeyConfigDialogTest, AnEntryWithoutAButtonKeepsTheMaskOfTheFile) {
    Masks odd = fileMasks;
    odd[0] = 0x30;
    odd[4] = 0;
    writeSaveFile(odd);
    run([](TestDialogWindow& window) {
        window.setFocus(IDC_KEY_Z);
        press(buttonBit(1));
        window.tick();
        window.command(IDC_OK_BUTTON);
    });
    Masks expected = odd;
    expected[1] = 0x10;
    EXPECT_EQ(masksOf(readSaveFile()), expected);
}

// Both a missing file and one of saveFileSize bytes of 0x55 give one box at start and another at
// OK, with a single line on standard error. Capture still works, and the file is neither written
// nor created.
TEST_F(KeyConfigDialogTest, AMissingOrDamagedFileIsReportedAtStartAndAtOkAndNeverWritten) {
    const std::vector<uint8_t> damaged(saveFileSize, 0x55);
    for (bool fileExists : {false, true}) {
        std::filesystem::remove(saveFilePath);
        if (fileExists) writeBytes(saveFilePath, damaged);
        TestDialogWindow window;
        keyConfigDlg tool;
        window.setScript([](TestDialogWindow& w) {
            EXPECT_EQ(w.messages.size(), 1u);
            // The entries stay empty, and capture still works.
            EXPECT_EQ(w.texts[IDC_KEY_Z], "");
            press(buttonBit(2));
            w.tick();
            EXPECT_EQ(w.texts[IDC_KEY_S], "Button2");
            w.command(IDC_OK_BUTTON);
        });
        testing::internal::CaptureStderr();
        tool.setInstance(window).showModal(keyConfigTemplate);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "TessavinKeyconfig: reading the save file ./data/saves.tss failed; the buttons "
                  "are not saved.\n");
        const std::pair<std::string, std::string> message{
            "キーコンフィグエラー", "セーブファイルの読み込みに失敗しました。"};
        EXPECT_EQ(window.messages, (decltype(window.messages){message, message})) << fileExists;
        EXPECT_TRUE(window.ended);
        EXPECT_TRUE(tool.saveFailed);
        if (fileExists) {
            EXPECT_EQ(readBytes(saveFilePath), damaged);
        } else {
            EXPECT_FALSE(std::filesystem::exists(saveFilePath));
        }
    }
}

// OK where the save file cannot be written: the dialog shows the write error box, says so on
// standard error, closes and makes the program end with a failure; the file stays as it was and
// no other file is left beside it.
TEST_F(KeyConfigDialogTest, OkThatCannotWriteTheSaveFileSaysSoAndLeavesTheFile) {
    using Confined = std::function<int(const std::function<int()>&)>;
    struct Case {
        const char* name;
        std::function<void()> prepare;  // after the save file is written
        Confined run;
    } cases[] = {
        {"a full disk", [] {},
         // Room for the line on standard error, not for the save file.
         [](const std::function<int()>& work) { return runUnderFileSizeLimit(400, work); }},
        {"a read-only file",
         [] {
             handToOrdinaryUser("data");
             handToOrdinaryUser(saveFilePath);
             ::chmod(saveFilePath, 0444);
         },
         runAsOrdinaryUser},
        {"a read-only data folder",
         [] {
             handToOrdinaryUser("data");
             handToOrdinaryUser(saveFilePath);
             ::chmod("data", 0555);
         },
         runAsOrdinaryUser},
    };
    // For each case the file is rewritten, so one case's failure leaves nothing for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSaveFile(fileMasks);
        const auto before = saveFileBytes();
        c.prepare();
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        // The session may run in a process of its own, so it closes the pipe's read end, and its
        // failures come back as text rather than as expectations.
        const int answer = c.run([&] {
            ::close(report[0]);
            TestDialogWindow window;
            keyConfigDlg tool;
            window.setScript([](TestDialogWindow& w) {
                press(buttonBit(9));
                w.tick();
                press(0);
                w.command(IDC_OK_BUTTON);
            });
            testing::internal::CaptureStderr();
            tool.setInstance(window).showModal(keyConfigTemplate);
            const std::string errors = testing::internal::GetCapturedStderr();
            std::string failures;
            if (!window.ended) failures += "the dialog did not close\n";
            if (window.messages != decltype(window.messages){{"キーコンフィグエラー",
                                                              "セーブファイルの書き込みに失敗"
                                                              "しました。"}})
                failures += "not the one write error box\n";
            if (!tool.saveFailed) failures += "the program would end as if it had saved\n";
            if (errors !=
                "TessavinKeyconfig: writing the save file ./data/saves.tss failed; the "
                "buttons are not saved.\n")
                failures += "standard error: " + errors;
            (void)!::write(report[1], failures.data(), failures.size());
            return failures.empty() ? 0 : 1;
        });
        ::close(report[1]);
        // The parent closes its own write end first, so reading to the end finishes once the
        // session's copy is closed too.
        const std::string failures = readToEnd(report[0]);
        EXPECT_EQ(answer, 0) << failures;
        EXPECT_EQ(failures, "");
        ::chmod("data", 0755);
        ::chmod(saveFilePath, 0644);
        // The file keeps its bytes and the folder holds no file beside it.
        EXPECT_EQ(saveFileBytes(), before);
        EXPECT_EQ(folder.listing(), (std::vector<std::string>{"data", "data/saves.tss"}));
    }
}

// Cancel ends the dialog with 1 and the close box with 8, while Esc (IDCANCEL) and an unknown
// command leave it open; in every case the captured button 12 is not written and saveFailed stays
// false.
TEST_F(KeyConfigDialogTest, CancelCloseBoxAndEscWriteNothing) {
    writeSaveFile(fileMasks);
    const auto before = saveFileBytes();
    struct Case {
        const char* name;
        std::function<int(TestDialogWindow&)> leave;
        bool ends;
        int endResult;
    } cases[] = {
        {"cancel", [](TestDialogWindow& w) { return w.command(IDC_CANCEL_BUTTON); }, true, 1},
        {"close box", [](TestDialogWindow& w) { return w.closeBox(); }, true, 8},
        {"Esc", [](TestDialogWindow& w) { return w.command(IDCANCEL); }, false, 0},
        {"other", [](TestDialogWindow& w) { return w.command(1234); }, false, 0},
    };
    for (const Case& c : cases) {
        TestDialogWindow window;
        keyConfigDlg tool;
        window.setScript([&](TestDialogWindow& w) {
            press(buttonBit(12));
            w.tick();
            press(0);
            c.leave(w);
            EXPECT_EQ(w.ended, c.ends) << c.name;
            if (c.ends) {
                EXPECT_EQ(w.endResult, c.endResult) << c.name;
            }
        });
        tool.setInstance(window).showModal(keyConfigTemplate);
        EXPECT_EQ(saveFileBytes(), before) << c.name;
        EXPECT_FALSE(tool.saveFailed) << c.name;
    }
}

// The tick after a posted close returns 1 and ends the dialog with IDC_CANCEL_BUTTON, without
// capturing the button held on that tick.
TEST_F(KeyConfigDialogTest, AClosedKitWindowEndsTheDialogOnTheNextTick) {
    writeSaveFile(fileMasks);
    const auto before = saveFileBytes();
    int endResult = run([](TestDialogWindow& window) {
        postTestWindowClose();
        press(buttonBit(1));
        EXPECT_EQ(window.tick(), 1);
        EXPECT_TRUE(window.ended);
    });
    EXPECT_EQ(endResult, IDC_CANCEL_BUTTON);
    EXPECT_EQ(text(IDC_KEY_S), "Button2");  // nothing captured on the closing tick
    EXPECT_EQ(saveFileBytes(), before);
}

// Holding the lock on the kit's lock file under XDG_RUNTIME_DIR keeps the kit from starting.
TEST_F(KeyConfigDialogTest, AKitThatCannotStartEndsTheDialogAtOnce) {
    // Another program of the kit holds the window class.
    ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
    ::unsetenv("SDL_VIDEODRIVER");
    // The dialog sets no window title, so it runs under the kit's default class.
    const std::string lock = (folder.path() / "tilefall-kit-TilefallKit.lock").string();
    // LOCK_NB makes the test fail at once instead of hanging if the lock is already taken.
    int held = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    bool scriptRan = false;
    int endResult = run([&](TestDialogWindow&) { scriptRan = true; });
    ::close(held);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);

    // The dialog ends during DialogInit, so the layer neither moves the focus nor runs the script;
    // no timer is started, no box is shown and S keeps the template's empty text.
    EXPECT_EQ(layer.initResult, -1);
    EXPECT_FALSE(scriptRan);
    EXPECT_EQ(endResult, IDC_CANCEL_BUTTON);
    EXPECT_TRUE(layer.messages.empty());
    EXPECT_TRUE(layer.timers.empty());
    EXPECT_EQ(text(IDC_KEY_S), "");
}

}  // namespace

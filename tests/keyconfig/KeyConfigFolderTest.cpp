// The tool works on the save file of the folder where the game plays: started from another folder,
// it moves beside its program as the game does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "keyconfig/KeyConfigFolder.h"
#include "keyconfig/keyConfigDlg.h"
#include "kit/Input.h"
#include "kit/testing/KitTesting.h"
#include "support/FileBytes.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"
#include "support/TextCount.h"
#include "tests/keyconfig/TestDialogWindow.h"
#include "tests/startup/GameAssetFiles.h"

namespace {

namespace fs = std::filesystem;

// A save file in `folder` whose first mask (key S) tells it from another.
void writeSaveFileIn(const fs::path& folder, int32_t maskS) {
    const fs::path previous = fs::current_path();
    fs::create_directories(folder / "data");
    fs::current_path(folder);
    SaveData data;
    data.buttonMaskS = maskS;
    ASSERT_TRUE(data.save());
    fs::current_path(previous);
}

int32_t maskSIn(const fs::path& folder) {
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    SaveData data;
    EXPECT_EQ(data.load(), LoadOk);
    fs::current_path(previous);
    return data.buttonMaskS;
}

class KeyConfigFolderTest : public ::testing::Test {
protected:
    void TearDown() override { clearTestInput(); }
    TempFolder folder;
};

// A launcher starts the tool in some folder with an empty asset folder and a save file of its own;
// the game's data and save file lie beside the program. The tool shows and changes the latter.
TEST_F(KeyConfigFolderTest, StartedElsewhereItConfiguresTheSaveFileBesideTheProgram) {
    const fs::path start = folder.path() / "start";
    const fs::path program = folder.path() / "install";
    fs::create_directories(start / "data" / "data0");
    writeSaveFileIn(start, 0x20);
    writeGameAssetFiles(program);
    writeSaveFileIn(program, 0x40);
    const std::vector<uint8_t> startFile = readBytes((start / saveFilePath).string());

    fs::current_path(start);
    enterKeyConfigFolder(program.string() + "/");
    TestDialogWindow layer;
    layer.setScript([](TestDialogWindow& window) {
        EXPECT_EQ(window.texts[IDC_KEY_S], "Button3");
        setTestJoypad(1, JoypadFirstButton << 4, -1);
        window.tick();
        window.command(IDC_OK_BUTTON);
    });
    keyConfigDlg dialog;
    dialog.setInstance(layer).showModal(keyConfigTemplate);

    EXPECT_TRUE(layer.messages.empty());
    EXPECT_EQ(maskSIn(program), 0x100);
    EXPECT_EQ(readBytes((start / saveFilePath).string()), startFile);
}

// The program itself looks beside its own file: a copy of it without the game's data says that
// it found the data in neither folder (and, with no display, that it cannot open one), each line
// with the tool's name once. The tool has no debug mode: it writes no Log.txt.
TEST_F(KeyConfigFolderTest, TheProgramNamesBothFoldersWhenNeitherHoldsTheData) {
    fs::create_directories("start");
    fs::create_directories("install");
    fs::copy_file(runFolder() / "TessavinKeyconfig", "install/TessavinKeyconfig");
    const ProgramRun run =
        runCommand("cd start && env -u DISPLAY -u WAYLAND_DISPLAY ../install/TessavinKeyconfig");
    const std::string& errors = run.errors;

    EXPECT_EQ(run.exitCode, 1) << errors;
    EXPECT_NE(errors.find("TessavinKeyconfig: The game's data was not found"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find((folder.path() / "start").string()), std::string::npos) << errors;
    EXPECT_NE(errors.find((folder.path() / "install").string()), std::string::npos) << errors;
    EXPECT_EQ(misnamedOrRepeatedLines(errors, "TessavinKeyconfig"), std::vector<std::string>{})
        << errors;
    EXPECT_TRUE(fs::is_empty("start"));
}

}  // namespace

#pragma once
// The one application object: the running flag, the two screens and which is
// current, the save data, the sound controller and every shared image.

#include <array>
#include <cstdint>
#include <memory>

#include "kit/Graphics.h"
#include "layout/SheetPictures.h"
#include "records/SaveData.h"

class ScreenBase;
class TitleScreen;
class GameScreen;
class TitleEntrance;
class SoundController;

inline constexpr const char* saveFileErrorCaption = "ファイルエラー";
inline constexpr const char* saveFileErrorText =
    "セーブファイルの読み込みに失敗しました。\nデータが破損しています。";
inline constexpr const char* saveFileWriteErrorText =
    "セーブファイルの書き込みに失敗しました。\n記録は保存されていません。";

class MainState {
public:
    // Loads every sound and image, reads the save file and seeds the generator
    // from the local date and time.
    MainState();
    // Deletes the save data, then the sound controller; no kit handle is freed.
    virtual ~MainState();

    uint8_t running = 1;
    ScreenBase* currentScreen = nullptr;
    TitleScreen* titleScreen = nullptr;  // owned by the program, not by MainState
    GameScreen* gameScreen = nullptr;    // owned by the program, not by MainState
    // The title screen as the play screen hands back to it.
    TitleEntrance* titleEntrance = nullptr;
    std::unique_ptr<SaveData> saveData;
    std::unique_ptr<SoundController> soundController;

    ImageHandle blocksImage = -1;
    ImageHandle frameImage = -1;
    ImageHandle statusImage = -1;
    ImageHandle titleBackImage = -1;
    ImageHandle titleImage = -1;
    std::array<ImageHandle, 10> comboDigitImages{};
    std::array<ImageHandle, layout::levelUpLetterCount> levelUpLetterImages{};
    std::array<ImageHandle, 10> levelDigitImages{};
    ImageHandle cursorImage = -1;
    ImageHandle logoImage = -1;
    ImageHandle captureImage = -1;
};

extern MainState* mainState;

// Tells the player what the game's end did with the files: a line on standard
// error names the copy kept of a damaged save file, and one says that the game
// is ranked without a replay, whose file could not be written or whose numbers
// are all taken; a save file that could not be written (a full disk, a
// read-only file or folder, a folder in its place) gets a line and, where a
// screen shows one, the save file's message box. Play goes on once the box is
// closed.
void reportGameEndSave(const SaveData& saveData);

// Copies the back buffer into the capture image, for the zoom of a hand-over.
void captureScreen();
// One frame of the zoom of a hand-over: the capture image grown by `step`
// pixels on every side and faded by 4 a step, with the linear filter. Answers
// the next step: 2 more, or 0 after the last (70).
int32_t drawCaptureZoom(int32_t step);

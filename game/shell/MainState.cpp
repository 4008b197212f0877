#include "game/shell/MainState.h"

#include <string>

#include "game/shell/SoundController.h"
#include "kit/KitLog.h"
#include "kit/KitTime.h"
#include "kit/SystemCalls.h"
#include "layout/AssetLayout.h"
#include "layout/GameFiles.h"
#include "layout/SheetPictures.h"
#include "random/Random.h"
#include "records/ReplayDataStream.h"

MainState* mainState = nullptr;

namespace {

// A file of the asset folder, from the folder the game plays in.
std::string assetPath(const char* file) {
    return std::string("./").append(layout::assetFolder.data()).append(file);
}

ImageHandle loadSheet(layout::SheetId id) {
    return loadImageFile(assetPath(layout::sheetInfo(id).file).c_str(), 0);
}

// Cuts a picture out of its sheet at its rectangle in the shared table of pictures.
ImageHandle derivePicture(const layout::SheetRect& rect, ImageHandle sheet) {
    return deriveSubImage(rect.x, rect.y, rect.w, rect.h, sheet);
}

// The sum of the six fields as 32-bit ints, wrapping as such.
int32_t dateTimeSum(const DateTimeRecord& record) {
    uint32_t sum = static_cast<uint32_t>(record.year) + static_cast<uint32_t>(record.month) +
                   static_cast<uint32_t>(record.day) + static_cast<uint32_t>(record.hour) +
                   static_cast<uint32_t>(record.minute) + static_cast<uint32_t>(record.second);
    return static_cast<int32_t>(sum);
}

}  // namespace

MainState::MainState() {
    running = 1;
    // Every image stays one texture, so that derived images are plain views.
    allowImageSplitting(0);

    soundController = std::make_unique<SoundController>();
    soundController->lowVolumePercent = 20;
    // The load order makes the SoundIndex values.
    static_assert(layout::soundInfos.size() == SeGameOver + 1, "a SoundIndex for every sound");
    for (const layout::SoundInfo& sound : layout::soundInfos)
        soundController->addSound(assetPath(sound.file).c_str());

    captureImage = createBlankImage(640, 480, 0);

    blocksImage = loadSheet(layout::SheetId::Blocks);
    frameImage = loadSheet(layout::SheetId::Frame);
    statusImage = loadSheet(layout::SheetId::Status);
    titleBackImage = loadSheet(layout::SheetId::TitleBack);
    titleImage = loadSheet(layout::SheetId::Title);

    for (int d = 0; d < 10; ++d) {
        comboDigitImages[d] = derivePicture(layout::nthOfRow(layout::comboDigit, d), statusImage);
        levelDigitImages[d] = derivePicture(layout::nthOfRow(layout::levelDigit, d), statusImage);
    }
    for (int i = 0; i < static_cast<int>(levelUpLetterImages.size()); ++i)
        levelUpLetterImages[i] =
            derivePicture(layout::nthOfRow(layout::levelUpLetter, i), statusImage);
    cursorImage = derivePicture(layout::cursor, statusImage);
    logoImage = derivePicture(layout::logo, titleImage);

    saveData = std::make_unique<SaveData>();
    LoadResult result = saveData->load();
    // Only a missing file is made afresh. One that is there but cannot be read
    // may hold the player's ranking: it is reported as damaged and kept.
    if (result == LoadNoFile && saveData->fileUnreadable()) result = LoadBadData;
    if (result == LoadNoFile) {
        saveData->resetRanking();
        // A second LoadNoFile means nothing could be written: the defaults serve for the run.
        result = saveData->load();
    }
    if (result == LoadBadData) {
        // The player is told once; play goes on with whatever the load left.
        showErrorMessageBox(saveFileErrorText, saveFileErrorCaption);
    }

    // Last, so that it replaces the kit's seeding and the save file's fixed one.
    DateTimeRecord now{};
    readLocalDateTime(&now);
    seedRandom(dateTimeSum(now));
}

MainState::~MainState() {
    saveData.reset();
    soundController.reset();
}

void reportGameEndSave(const SaveData& saveData) {
    if (!saveData.lastKeptCopy().empty()) {
        kitReportLine(std::string("the save file ") + saveFilePath +
                      " was damaged; its old bytes are kept in " + saveData.lastKeptCopy() + ".");
    }
    const int32_t unwrittenReplay = saveData.lastUnwrittenReplay();
    if (unwrittenReplay != -1) {
        kitReportLine("writing the replay file " + replayFilePath(unwrittenReplay) +
                      " failed; the game is ranked without a replay.");
    }
    if (saveData.lastReplayNumbersExhausted()) {
        kitReportLine(std::string("every replay number in ") + replayFolderPath +
                      " is taken; the game is ranked without a replay.");
    }
    if (!saveData.lastSaveWritten()) {
        kitReportLine(std::string("writing the save file ") + saveFilePath +
                      " failed; the ranking is not saved.");
        // The box says that the record is lost, which only an unwritten save file means: a
        // game without its replay is ranked and saved all the same. Where no screen shows the
        // box, the line has said it.
        showErrorMessageBoxOnScreen(saveFileWriteErrorText, saveFileErrorCaption);
    }
}

void captureScreen() { GetDrawScreenGraph(0, 0, 640, 480, mainState->captureImage, 1); }

int32_t drawCaptureZoom(int32_t step) {
    constexpr int32_t lastStep = 70;
    setScaleFilter(1);
    // The last steps pass negative alphas, which the kit clamps to invisible.
    setBlending(BlendAlpha, 255 - 4 * step);
    drawImageStretched(-step, -step, 640 + step, 480 + step, mainState->captureImage, 1);
    setBlending(BlendNone, 0);
    setScaleFilter(0);
    return step >= lastStep ? 0 : step + 2;
}

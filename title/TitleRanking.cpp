#include <array>
#include <cstddef>
#include <string>

#include "game/shell/DigitText.h"
#include "game/shell/MainState.h"
#include "game/shell/PollInput.h"
#include "game/shell/SheetDrawing.h"
#include "game/shell/SoundController.h"
#include "kit/Graphics.h"
#include "kit/Input.h"
#include "kit/SystemCalls.h"
#include "layout/SheetPictures.h"
#include "records/ReplayDataStream.h"
#include "records/SaveData.h"
#include "title/TitleScreen.h"

namespace {

constexpr RgbColour white = 0xFFFFFF;
constexpr int32_t panelAlpha = 160;

// The vertical line runs 420 px long down the middle, from above the screen to y 10.
constexpr int32_t lineX = 320;
constexpr int32_t lineTopAbove = 450;
constexpr int32_t lineBottomAbove = 30;
constexpr int32_t lineFullTravel = 460;  // where the closing line starts

// The panel widens from the middle to (70, 30)-(570, 450).
constexpr int32_t panelCentreX = 320;
constexpr int32_t panelTop = 30;
constexpr int32_t panelBottom = 450;
constexpr int32_t panelHalfWidth = 250;
constexpr int32_t panelLeft = panelCentreX - panelHalfWidth;
constexpr int32_t panelRight = panelCentreX + panelHalfWidth;
constexpr int32_t rowsTop = 65;  // the rows show below the headers

// Row i stands at y 65 + 35i; its columns fly in from 500 px right of their place.
constexpr int32_t rowFirstY = 65;
constexpr int32_t rowSpacing = 35;
constexpr int32_t rowInPlace = 500;
constexpr int32_t rowStartFrames = 10;  // between the starts of two rows
struct ListColumn {
    int32_t x;  // before the row has flown in
    int32_t places;
};
constexpr ListColumn rankColumn = {592, 2};
constexpr ListColumn scoreColumn = {712, 9};
constexpr ListColumn levelColumn = {905, 2};
constexpr ListColumn comboColumn = {973, 5};

constexpr int32_t headerY = 37;
constexpr std::array<int32_t, 4> headerX = {80, 320, 390, 502};

// The selection bar lies 5 px above its row; it fades in sliding down 20 px.
constexpr int32_t barX = panelLeft;
constexpr int32_t barRowY = 60;
constexpr int32_t barFadeInY = 40;
constexpr int32_t barFadeInTravel = 20;
constexpr int32_t barFadeInStep = 2;
constexpr int32_t barFadeInAlphaFactor = 13;

constexpr int32_t arrowX = 306;
constexpr int32_t arrowUpY = 9;
constexpr int32_t arrowDownY = 455;

constexpr int32_t blinkStep = 3;
constexpr int32_t barBlinkLower = 185;
constexpr int32_t barBlinkUpper = 215;
constexpr int32_t promptBlinkLower = 155;
constexpr int32_t promptBlinkUpper = 245;

// The detail panel slides in 100 px from the right while the list dims and slides left.
constexpr int32_t detailTravel = 100;
constexpr int32_t detailSlideStep = 10;
constexpr int32_t listAlphaStep = 25;
constexpr int32_t detailBoxLeft = 250;
constexpr int32_t detailBoxTop = 20;
constexpr int32_t detailBoxRight = 590;
constexpr int32_t detailBoxBottom = 430;
constexpr int32_t detailLabelX = 260;
constexpr std::array<int32_t, 3> detailLabelY = {30, 60, 90};
constexpr int32_t colourGlyphX = 280;
constexpr int32_t colourGlyphFirstY = 120;
constexpr int32_t colourGlyphSpacing = 35;
constexpr int32_t promptX = 340;
constexpr int32_t promptY = 395;

// The ten value lines of the detail panel; every field ends at x 576.
struct DetailLine {
    int32_t places;
    int32_t x;
    int32_t y;
};
constexpr int32_t detailLevelLine = 0;
constexpr int32_t detailComboLine = 1;
constexpr int32_t detailTotalLine = 2;
constexpr int32_t detailFirstColourLine = 3;
constexpr int32_t detailScoreLine = 9;
constexpr std::array<DetailLine, 10> detailLines = {{
    {2, 544, 25},
    {4, 512, 60},
    {6, 480, 90},
    {4, 512, 125},
    {4, 512, 160},
    {4, 512, 195},
    {4, 512, 230},
    {4, 512, 265},
    {4, 512, 300},
    {9, 306, 335},
}};

void drawWhiteBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t alpha) {
    setBlending(BlendAlpha, alpha);
    drawRectangle(x1, y1, x2, y2, white, 1);
    setBlending(BlendNone, 0);
}

void drawLine(int32_t position) {
    drawWhiteBox(lineX, position - lineTopAbove, lineX + 1, position - lineBottomAbove, panelAlpha);
}

void resetClip() { setClipRect(0, 0, 640, 480); }

// A number in the list's digits, right-aligned in its places.
void drawListNumber(int32_t value, int32_t places, int32_t x, int32_t y) {
    const layout::SheetRect& digit = layout::listDigit;
    drawDigitRow(value, places, x, y, mainState->titleImage, digit.x, digit.y, digit.w, digit.h);
}

void drawDetailValue(int32_t line, int32_t value, int32_t xShift) {
    const DetailLine& place = detailLines[line];
    const layout::SheetRect& digit =
        line == detailScoreLine ? layout::levelDigit : layout::resultDigit;
    drawDigitRow(value, place.places, place.x - xShift, place.y, mainState->statusImage, digit.x,
                 detailDigitRows[line], digit.w, digit.h);
}

// Moves the line or the panel one step of its table, outward (+1) or back (-1); false once the
// table has run out, when the list moves on to its next state.
template <size_t Steps>
bool stepPanel(RankingListInfo& list, const std::array<int32_t, Steps>& table, int32_t direction) {
    if (list.panelStep >= static_cast<int32_t>(Steps)) return false;
    list.panelSize += direction * table[list.panelStep];
    ++list.panelStep;
    return true;
}

}  // namespace

void RankingListInfo::reset() {
    frame = 0;
    state = ListLineIn;
    rowStep.fill(0);
    rowOffset.fill(0);
    panelSize = 0;
    panelStep = 0;
    selected = 0;
    barY = 0;
    scroll = SlideNone;
    scrollStep = 0;
    barShown = false;
    detailOffset = 0;
    detailEntry = 0;
    firstRow = 0;
    scrollOffset = 0;
    replayAvailable = false;
    listAlpha = 255;
    barBlink.setUp(barBlinkLower, barBlinkUpper, barBlinkUpper);
    arrowBlink[0].setUp(barBlinkLower, barBlinkUpper, barBlinkUpper);
    arrowBlink[1].setUp(barBlinkLower, barBlinkUpper, barBlinkUpper);
    promptBlink.setUp(promptBlinkLower, promptBlinkUpper, promptBlinkUpper);
}

void TitleScreen::drawRankingHeaders(int32_t xOffset) {
    for (size_t c = 0; c < headerX.size(); ++c) {
        drawPicture(headerX[c] - xOffset, headerY, layout::columnHeaders[c], mainState->titleImage);
    }
}

void TitleScreen::drawRankingRow(int32_t row, int32_t xShift, int32_t yShift) {
    const RankingEntry& entry = mainState->saveData->entries[row];
    const int32_t shift = rankingListInfo.rowOffset[row] + xShift;
    const int32_t y = rowFirstY + rowSpacing * row - yShift;
    drawListNumber(row + 1, rankColumn.places, rankColumn.x - shift, y);
    drawListNumber(entry.score, scoreColumn.places, scoreColumn.x - shift, y);
    drawListNumber(entry.level, levelColumn.places, levelColumn.x - shift, y);
    drawListNumber(uint16_t(entry.maxCombo), comboColumn.places, comboColumn.x - shift, y);
}

void TitleScreen::drawSelectionBar(int32_t xShift, int32_t alpha) {
    const RankingListInfo& list = rankingListInfo;
    drawPictureBlended(barX - xShift, list.barY - list.scrollOffset + barRowY, layout::listBar,
                       mainState->titleImage, alpha);
}

void TitleScreen::updateRanking() {
    // The frame is drawn as the state it began in, also when its input changes
    // the state; only the detail frame, which two states share, follows the change.
    switch (rankingListInfo.state) {
        case ListLineIn:
            updateRankingLineIn();
            break;
        case ListPanelOpen:
            updateRankingPanelOpen();
            break;
        case ListRowsIn:
            updateRankingRowsIn();
            break;
        case ListBarIn:
            updateRankingBarIn();
            break;
        case ListBrowse:
            updateRankingBrowse();
            break;
        case ListPanelClose:
            updateRankingPanelClose();
            break;
        case ListLineOut:
            updateRankingLineOut();
            break;
        case ListDetail:
        case ListDetailClose:
            updateRankingDetail();
            break;
        default:
            break;
    }

    if (menuInfo.zoomInPending) drawZoomTransition();
}

void TitleScreen::updateRankingLineIn() {
    RankingListInfo& list = rankingListInfo;
    drawMenuLeaving(ItemRanking);
    drawLine(list.panelSize);
    if (!stepPanel(list, rankingLineTable, 1)) {
        list.state = ListPanelOpen;
        list.panelSize = 0;
        list.panelStep = 0;
    }
}

void TitleScreen::updateRankingPanelOpen() {
    RankingListInfo& list = rankingListInfo;
    const int32_t size = list.panelSize;
    drawMenuLeaving(ItemRanking);
    drawWhiteBox(panelCentreX - size, panelTop, panelCentreX + size, panelBottom, panelAlpha);
    setClipRect(panelCentreX - size, panelTop, panelCentreX + size, panelBottom);
    drawRankingHeaders(0);
    resetClip();
    if (!stepPanel(list, rankingPanelTable, 1)) {
        list.state = ListRowsIn;
        list.panelSize = 0;
        list.panelStep = 0;
    }
}

void TitleScreen::updateRankingRowsIn() {
    RankingListInfo& list = rankingListInfo;
    handleRankingInput();
    drawMenuLeaving(ItemRanking);
    drawWhiteBox(panelLeft, panelTop, panelRight, panelBottom, panelAlpha);
    drawRankingHeaders(0);
    setClipRect(panelLeft, panelTop, panelRight, panelBottom);
    bool moved = false;
    for (int32_t i = 0; i < visibleRowCount; ++i) {
        if (list.frame < rowStartFrames * i) break;
        drawRankingRow(i, 0, 0);
        if (list.rowStep[i] < int32_t(rankingRowTable.size()) && list.rowOffset[i] != rowInPlace) {
            list.rowOffset[i] += rankingRowTable[list.rowStep[i]];
            ++list.rowStep[i];
            moved = true;
        }
    }
    resetClip();
    ++list.frame;
    if (!moved) {
        // The rows below the window never fly; they are simply in place.
        for (int32_t i = visibleRowCount; i < rankingEntryCount; ++i) {
            list.rowOffset[i] = rowInPlace;
        }
        list.state = ListBarIn;
    }
}

void TitleScreen::updateRankingBarIn() {
    RankingListInfo& list = rankingListInfo;
    const ImageHandle sheet = mainState->titleImage;
    handleRankingInput();
    const int32_t fadeStep = list.selected;
    drawWhiteBox(panelLeft, panelTop, panelRight, panelBottom, panelAlpha);
    drawRankingHeaders(0);
    // At the last step the alpha is 260, which the kit takes as 255.
    drawPictureBlended(barX, barFadeInY + fadeStep, layout::listBar, sheet,
                       barFadeInAlphaFactor * fadeStep);
    for (int32_t i = 0; i < visibleRowCount; ++i) drawRankingRow(i, 0, 0);
    drawPictureBlended(arrowX, arrowDownY, layout::arrowDown, sheet, list.arrowBlink[1].value);
    if (fadeStep < barFadeInTravel) {
        list.selected += barFadeInStep;
    } else {
        list.selected = 0;
        list.barShown = true;
        list.state = ListBrowse;
    }
}

void TitleScreen::updateRankingBrowse() {
    RankingListInfo& list = rankingListInfo;
    const ImageHandle sheet = mainState->titleImage;
    handleRankingInput();
    drawWhiteBox(panelLeft, panelTop, panelRight, panelBottom, panelAlpha);
    drawRankingHeaders(0);
    drawSelectionBar(0, list.barBlink.value);
    setClipRect(panelLeft, rowsTop, panelRight, panelBottom);
    for (int32_t i = 0; i < rankingEntryCount; ++i) drawRankingRow(i, 0, list.scrollOffset);
    resetClip();
    if (list.firstRow > 0) {
        drawPictureBlended(arrowX, arrowUpY, layout::arrowUp, sheet, list.arrowBlink[0].value);
        list.arrowBlink[0].step(blinkStep);
    }
    if (list.firstRow < lastFirstRow) {
        drawPictureBlended(arrowX, arrowDownY, layout::arrowDown, sheet, list.arrowBlink[1].value);
        list.arrowBlink[1].step(blinkStep);
    }
    list.barBlink.step(blinkStep);
    stepSelectionMove();
}

void TitleScreen::updateRankingPanelClose() {
    RankingListInfo& list = rankingListInfo;
    const int32_t size = list.panelSize;
    drawWhiteBox(panelCentreX - size, panelTop, panelCentreX + size, panelBottom, panelAlpha);
    setClipRect(panelCentreX - size, panelTop, panelCentreX + size, panelBottom);
    drawRankingHeaders(0);
    setClipRect(panelCentreX - size, rowsTop, panelCentreX + size, panelBottom);
    if (list.barShown) drawSelectionBar(0, list.barBlink.value);
    // Only the rows that flew in while the list opened are drawn.
    for (int32_t i = 0; i < rankingEntryCount && rowStartFrames * i <= list.frame; ++i) {
        drawRankingRow(i, 0, list.scrollOffset);
    }
    resetClip();
    list.barBlink.step(blinkStep);
    if (!stepPanel(list, rankingPanelTable, -1)) {
        list.panelSize = lineFullTravel;
        list.panelStep = 0;
        list.state = ListLineOut;
    }
}

void TitleScreen::updateRankingLineOut() {
    RankingListInfo& list = rankingListInfo;
    drawLine(list.panelSize);
    if (!stepPanel(list, rankingLineTable, -1)) {
        list.reset();
        menuLeaveInfo.reset();
        state = TitleMenu;
        mainState->soundController->playBgm(BgmTitle);
    }
}

void TitleScreen::updateRankingDetail() {
    RankingListInfo& list = rankingListInfo;
    handleRankingInput();
    const int32_t shift = list.detailOffset;
    const int32_t alpha = list.listAlpha;
    drawWhiteBox(panelLeft - shift, panelTop, panelRight - shift, panelBottom,
                 alpha * panelAlpha / 255);
    setBlending(BlendAlpha, alpha);
    drawRankingHeaders(shift);
    setBlending(BlendNone, 0);
    drawSelectionBar(shift, list.barBlink.value * alpha / 255);
    setClipRect(panelLeft, rowsTop, panelRight, panelBottom);
    setBlending(BlendAlpha, alpha);
    for (int32_t i = 0; i < rankingEntryCount; ++i) drawRankingRow(i, shift, list.scrollOffset);
    setBlending(BlendNone, 0);
    resetClip();
    drawDetailPanel();
    list.barBlink.step(blinkStep);
    list.promptBlink.step(blinkStep);
    // The two states share this frame, so Z slides the panel back at once.
    if (list.state == ListDetail) {
        if (list.detailOffset < detailTravel) {
            list.listAlpha -= listAlphaStep;
            list.detailOffset += detailSlideStep;
        } else if (menuInfo.launchGame) {
            // The capture holds this frame, with the detail panel.
            handOverToGame(replayEntry);
        }
    } else if (list.detailOffset > 0) {
        list.listAlpha += listAlphaStep;
        list.detailOffset -= detailSlideStep;
    } else {
        list.state = ListBrowse;
    }
}

void TitleScreen::drawDetailPanel() {
    const RankingListInfo& list = rankingListInfo;
    const RankingEntry& entry = mainState->saveData->entries[list.detailEntry];
    const int32_t shift = list.detailOffset;
    const int32_t alpha = 255 - list.listAlpha;
    const ImageHandle status = mainState->statusImage;

    drawWhiteBox(detailBoxLeft - shift, detailBoxTop, detailBoxRight - shift, detailBoxBottom,
                 alpha * panelAlpha / 255);
    setBlending(BlendAlpha, alpha);
    for (size_t line = 0; line < layout::detailLabels.size(); ++line) {
        drawPicture(detailLabelX - shift, detailLabelY[line], layout::detailLabels[line], status);
    }
    for (int32_t colour = 0; colour < rankingColourCount; ++colour) {
        drawPicture(colourGlyphX - shift, colourGlyphFirstY + colourGlyphSpacing * colour,
                    layout::nthOfRow(layout::colourIcon, colour), status);
    }
    drawDetailValue(detailLevelLine, entry.level, shift);
    drawDetailValue(detailComboLine, uint16_t(entry.maxCombo), shift);
    drawDetailValue(detailTotalLine, entry.totalErased, shift);
    for (int32_t colour = 0; colour < rankingColourCount; ++colour) {
        drawDetailValue(detailFirstColourLine + colour, entry.erasedPerColour[colour], shift);
    }
    drawDetailValue(detailScoreLine, entry.score, shift);
    setBlending(BlendNone, 0);
    if (list.replayAvailable) {
        drawPictureBlended(promptX - shift, promptY, layout::replayPrompt, mainState->titleImage,
                           alpha * list.promptBlink.value / 255);
    }
}

void TitleScreen::stepSelectionMove() {
    RankingListInfo& list = rankingListInfo;
    if (list.scroll == SlideNone) return;
    const bool down = list.scroll == SlideDown;
    // The list scrolls along only when the selection has left the window.
    const bool outside =
        down ? list.selected - list.firstRow >= visibleRowCount : list.selected - list.firstRow < 0;
    if (list.scrollStep < int32_t(rankingScrollTable.size())) {
        const int32_t travel =
            down ? rankingScrollTable[list.scrollStep] : -rankingScrollTable[list.scrollStep];
        list.barY += travel;
        if (outside) list.scrollOffset += travel;
        ++list.scrollStep;
        return;
    }
    if (outside) list.firstRow += down ? 1 : -1;
    list.scroll = SlideNone;
    list.scrollStep = 0;
}

void TitleScreen::openDetail() {
    RankingListInfo& list = rankingListInfo;
    list.detailEntry = list.selected;
    replayEntry = list.selected;
    list.state = ListDetail;
    // Tested once, as the panel opens; an entry without a replay has number -1,
    // whose file name is looked for all the same.
    const std::string path =
        replayFilePath(mainState->saveData->entries[list.detailEntry].replayNumber);
    list.replayAvailable = fileExists(path.c_str());
}

void TitleScreen::handleRankingInput() {
    RankingListInfo& list = rankingListInfo;
    KeyboardState keys{};
    pollInput(keys);
    SoundController& sound = *mainState->soundController;
    switch (list.state) {
        case ListRowsIn:
            if (keys[KeyS]) list.rowOffset.fill(rowInPlace);
            break;
        case ListBrowse:
            if (keys[KeyZ]) {
                list.state = ListPanelClose;
                list.panelSize = panelHalfWidth;
                sound.playEffect(SeBack);
                menuInfo.reset();
            } else if (keys[KeyS]) {
                if (list.scroll == SlideNone) {
                    openDetail();
                    sound.playEffect(SeConfirm);
                }
            } else {
                if (keys[KeyDown] && list.scroll == SlideNone &&
                    list.selected < rankingEntryCount - 1) {
                    ++list.selected;
                    list.scroll = SlideDown;
                    sound.playEffect(SeMenuMove);
                }
                if (keys[KeyUp] && list.scroll == SlideNone && list.selected > 0) {
                    --list.selected;
                    list.scroll = SlideUp;
                    sound.playEffect(SeMenuMove);
                }
            }
            break;
        case ListDetail:
            if (keys[KeyZ]) {
                list.state = ListDetailClose;
                sound.playEffect(SeBack);
            } else if (keys[KeyS] && list.detailOffset >= detailTravel && list.replayAvailable) {
                sound.playEffect(SeConfirm);
                menuInfo.launchGame = 1;
            }
            break;
        default:
            break;
    }
}

// The result panel after a game, and the retry / title selector it shares with the pause.

#include <cstdint>

#include "game/play/GameScreen.h"
#include "game/play/StatusSheet.h"
#include "game/shell/DigitText.h"
#include "game/shell/MainState.h"
#include "kit/Graphics.h"

namespace {

constexpr RgbColour panelColour = 0xEEEEEE;
constexpr int panelAlpha = 180;
constexpr int panelCentreX = 320;
constexpr int panelLeft = 80;
constexpr int panelRight = 560;
constexpr int panelTop = 60;
constexpr int panelBottom = 431;
constexpr int32_t lineLengthSteps = 15;
constexpr int32_t lineSteps = 25;
constexpr int32_t panelSteps = 20;
constexpr int32_t rowsInLastFrame = 100;
constexpr int32_t liftSteps = 10;
// Row i starts fading in this many frames after the row before it.
constexpr int32_t rowFramesApart = 8;
constexpr int resultRowCount = 10;

constexpr int labelX = 100;
constexpr int colourSquareX = 120;
constexpr int colourSquareY = 170;
constexpr int colourPitch = 35;
constexpr int scoreLabelY = 400;
// Every figure ends at this x.
constexpr int rowRightEdge = 516;

constexpr int resultSelectorX = 242;
constexpr int resultSelectorY = 505;

// The figures fit their places except the total erased, which is unbounded and
// shows at most 999999 (the digit text keeps values within their places).
constexpr int rowPlaces[resultRowCount] = {2, 4, 6, 4, 4, 4, 4, 4, 4, 9};

// Top of row i while it fades in, before its drop; at rest it lies 11 pixels lower.
int rowFadeInY(int i) {
    if (i < 3) return 69 + 30 * i;
    if (i < 9) return 59 + colourPitch * i;
    return 369;
}
constexpr int rowRestDrop = 11;

void drawPanelBackground(int x1, int y1, int x2, int y2) {
    setBlending(BlendAlpha, panelAlpha);
    drawRectangle(x1, y1, x2, y2, panelColour, 1);
    setBlending(BlendNone, 0);
}

// The labels of the first three rows and the six colour squares, raised by lift.
void drawRowLabels(int lift) {
    drawStatusPiece(layout::levelRowLabel, labelX, 80 - lift);
    drawStatusPiece(layout::comboRowLabel, labelX, 110 - lift);
    drawStatusPiece(layout::totalRowLabel, labelX, 140 - lift);
    for (int k = 0; k < 6; ++k) {
        drawStatusPiece(layout::nthOfRow(layout::colourIcon, k), colourSquareX,
                        colourSquareY + colourPitch * k - lift);
    }
}

int32_t rowValue(const ScoreInfo& score, int i) {
    if (i == 0) return score.level;
    if (i == 1) return score.maxCombo;
    if (i == 2) return score.totalErased;
    if (i < 9) return score.erasedPerColour[i - 3];
    return score.score;
}

// Row i's figure with its top at y, right-aligned to the panel's figure column.
void drawResultRow(const ScoreInfo& score, int i, int y) {
    const layout::SheetRect& digits = i < 9 ? layout::resultDigit : layout::levelDigit;
    const int places = rowPlaces[i];
    drawDigitRow(rowValue(score, i), places, rowRightEdge - places * digits.w, y,
                 mainState->statusImage, digits.x, resultDigitRows[i], digits.w, digits.h);
}

}  // namespace

void GameScreen::drawResult() {
    switch (resultInfo.phase) {
        case ResultLineIn:
            drawResultLineIn();
            break;
        case ResultPanelOpen:
            drawResultPanelOpen();
            break;
        case ResultRowsIn:
            drawResultRowsIn();
            break;
        case ResultShown:
            drawResultShown();
            break;
        default:
            break;
    }
}

void GameScreen::drawResultLineIn() {
    ResultInfo& result = resultInfo;
    if (result.lineStep < lineLengthSteps) {
        result.lineLength += resultLineTable[result.lineStep];
        result.lineStep += 1;
    } else if (result.lineStep < lineSteps) {
        result.lift += resultLineTable[result.lineStep];
        result.lineStep += 1;
    } else {
        result.phase = ResultPanelOpen;
    }
    drawPanelBackground(panelCentreX, result.lift, panelCentreX + 1,
                        result.lift + result.lineLength);
    // The game-over letters fade out while the line comes in.
    if (result.lettersAlpha > 0) result.lettersAlpha -= 25;
}

void GameScreen::drawResultPanelOpen() {
    ResultInfo& result = resultInfo;
    if (result.panelStep < panelSteps) {
        result.halfWidth += resultPanelTable[result.panelStep];
        result.panelStep += 1;
    } else {
        result.phase = ResultRowsIn;
    }
    const int left = panelCentreX - result.halfWidth;
    const int right = panelCentreX + result.halfWidth;
    drawPanelBackground(left, panelTop, right, panelBottom);
    // The labels are uncovered as the panel widens.
    setClipRect(left, panelTop, right, panelBottom);
    drawRowLabels(0);
    drawStatusPiece(layout::scoreRowLabel, labelX, scoreLabelY);
    setClipRect(0, 0, 640, 480);
}

void GameScreen::drawResultRowsIn() {
    ResultInfo& result = resultInfo;
    drawPanelBackground(panelLeft, panelTop, panelRight, panelBottom);
    drawRowLabels(0);
    for (int i = 0; i < resultRowCount; ++i) {
        if (result.rowFrame < rowFramesApart * i) break;
        setBlending(BlendAlpha, result.rowAlpha[i]);
        drawResultRow(*scoreInfo, i, rowFadeInY(i) + result.rowOffset[i]);
        setBlending(BlendNone, 0);
        if (result.rowAlpha[i] < 255) {
            result.rowOffset[i] += 1;
            result.rowAlpha[i] += 25;
        }
    }
    if (result.rowFrame < rowsInLastFrame) {
        result.rowFrame += 1;
    } else {
        result.lift = 0;
        result.liftStep = liftSteps;
        result.phase = ResultShown;
    }
    drawStatusPiece(layout::scoreRowLabel, labelX, scoreLabelY);
}

void GameScreen::drawResultShown() {
    ResultInfo& result = resultInfo;
    const int lift = result.lift;
    drawPanelBackground(panelLeft, panelTop - lift, panelRight, panelBottom - lift);
    drawRowLabels(lift);
    for (int i = 0; i < resultRowCount; ++i) {
        drawResultRow(*scoreInfo, i, rowFadeInY(i) + rowRestDrop - lift);
    }
    drawStatusPiece(layout::scoreRowLabel, labelX, scoreLabelY - lift);
    drawSelector(resultSelectorX, 255, resultSelectorY - lift);
    if (result.liftStep < liftSteps) {
        if (result.lifted) {
            result.lift += resultLiftTable[result.liftStep];
        } else {
            result.lift -= resultLiftTable[result.liftStep];
        }
        result.liftStep += 1;
    }
}

void GameScreen::drawSelector(int32_t x, int32_t alpha, int32_t y) {
    slideSelector();
    drawSelectorChoices(x, alpha, y);
    moveSparkleTrail();
    drawSparkleTrail(x, alpha, y);
    selectorInfo.trailClock += 4;
    selectorInfo.blink.step(3);
}

void GameScreen::slideSelector() {
    SelectorInfo& selector = selectorInfo;
    if (selector.direction != SlideUp && selector.direction != SlideDown) return;
    if (selector.step < static_cast<int32_t>(choiceSlideTable.size())) {
        const int32_t move = choiceSlideTable[selector.step];
        selector.offset += selector.direction == SlideUp ? -move : move;
        selector.step += 1;
    } else {
        selector.direction = SlideNone;
        selector.step = 0;
    }
}

void GameScreen::drawSelectorChoices(int32_t x, int32_t alpha, int32_t y) const {
    const SelectorInfo& selector = selectorInfo;
    const int32_t o = selector.offset;
    const int32_t dimAlpha = alpha * 120 / 255;
    setBlending(BlendAlpha, selector.blink.value * alpha / 255);
    drawStatusPiece(layout::selectorBar, x, y + o);
    setBlending(BlendAlpha, dimAlpha);
    drawStatusPiece(layout::selectorBar, x, y + 40 - o);
    // The label of the choice being slid to is bright from the slide's first frame.
    if (o != 0 && selector.direction != SlideUp) {
        setBlending(BlendAlpha, dimAlpha);
        drawStatusPiece(layout::retryLabel, x + 16, y + 5);
        setBlending(BlendAlpha, alpha);
        drawStatusPiece(layout::titleLabel, x + 16, y + 47);
    } else {
        setBlending(BlendAlpha, dimAlpha);
        drawStatusPiece(layout::titleLabel, x + 16, y + 47);
        setBlending(BlendAlpha, alpha);
        drawStatusPiece(layout::retryLabel, x + 16, y + 5);
    }
    setBlending(BlendNone, 0);
}

void GameScreen::moveSparkleTrail() {
    SelectorInfo& selector = selectorInfo;
    // The sparkle head circles the highlight bar clockwise, the older points trailing it.
    for (int i = 9; i > 0; --i) {
        selector.trailPoint[i] = selector.trailPoint[i - 1];
        selector.trailDirection[i] = selector.trailDirection[i - 1];
    }
    TrailPoint& head = selector.trailPoint[0];
    const int32_t t = selector.trailClock;
    if (t < 160) {
        head.x += 4;
        selector.trailDirection[0] = TrailRight;
    } else if (t < 192) {
        head.y += 4;
        selector.trailDirection[0] = TrailDown;
    } else if (t < 352) {
        head.x -= 4;
        selector.trailDirection[0] = TrailLeft;
    } else {
        head.y -= 4;
        selector.trailDirection[0] = TrailUp;
        if (t > 381) {
            head = TrailPoint{};
            selector.trailClock = -4;
        }
    }
}

void GameScreen::drawSparkleTrail(int32_t x, int32_t alpha, int32_t y) const {
    const SelectorInfo& selector = selectorInfo;
    const int32_t barY = y + selector.offset;
    for (int i = 0; i < 10; ++i) {
        int dx = 0;
        int dy = 0;
        switch (selector.trailDirection[i]) {
            case TrailLeft:
                dx = 4;
                break;
            case TrailUp:
                dy = 4;
                break;
            case TrailRight:
                dx = -4;
                break;
            case TrailDown:
                dy = -4;
                break;
            default:
                continue;
        }
        setBlending(BlendAlpha, alpha * (255 - 23 * i) / 255);
        // Each stroke points back where the head came from; its mirror image
        // through the bar's centre points the other way.
        const int x1 = x + selector.trailPoint[i].x;
        const int y1 = barY + selector.trailPoint[i].y;
        const int x2 = x + layout::selectorBar.w - selector.trailPoint[i].x;
        const int y2 = barY + layout::selectorBar.h - selector.trailPoint[i].y;
        drawLineSegment(x1, y1, x1 + dx, y1 + dy, 0xFFFFFF, 2);
        drawLineSegment(x2, y2, x2 - dx, y2 - dy, 0xFFFFFF, 2);
    }
    setBlending(BlendNone, 0);
}

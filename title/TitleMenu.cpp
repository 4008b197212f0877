#include "game/shell/MainState.h"
#include "game/shell/PollInput.h"
#include "game/shell/SheetDrawing.h"
#include "game/shell/SoundController.h"
#include "kit/Graphics.h"
#include "kit/Input.h"
#include "layout/SheetPictures.h"
#include "title/TitleScreen.h"

namespace {

// The menu's logo panel slides in 20 px from x 30 while it fades in.
constexpr int32_t logoPanelX = 30;
constexpr int32_t logoPanelY = 20;
constexpr int32_t logoPanelTravel = 20;
constexpr int32_t logoPanelSlideStep = 2;
constexpr int32_t logoPanelFadeStep = 25;

// The bottom line rises 22 px into place from below the screen.
constexpr int32_t bottomLineX = 116;
constexpr int32_t bottomLineBelowY = 480;
constexpr int32_t bottomLineRise = 22;
constexpr int32_t bottomLineStep = 2;

// Items stand one under another; at rest at x 500, the selected one 20 px further left.
constexpr int32_t itemX = 500;
constexpr int32_t itemOffscreenX = 650;
constexpr int32_t itemFirstY = 310;
constexpr int32_t itemSpacing = 34;
constexpr int32_t itemStandOut = 20;
constexpr int32_t itemStandOutStep = 2;
constexpr int32_t itemStartFrames = 10;  // between the starts of two items
constexpr int32_t itemDimAlpha = 150;
constexpr int32_t itemAlphaStep = 10;
constexpr int32_t menuFadeAlphaStep = 15;
// While the first item stands out, the others dim from (50 - 0) * 5 to (50 - 20) * 5.
constexpr int32_t menuFadeDimBase = 50;
constexpr int32_t menuFadeDimFactor = 5;

// The selector bar lies 4 px above its item and 40 px left of the item at rest.
constexpr int32_t selectorX = 460;
constexpr int32_t selectorFirstY = 306;
constexpr int32_t selectorBlinkLower = 150;
constexpr int32_t selectorBlinkUpper = 255;
constexpr int32_t selectorBlinkStep = 5;
constexpr int32_t leavingBarFadePerPixel = 12;

// The help page: its logo panel, 220 px below the menu's, and its text pairs.
constexpr int32_t helpPanelY = 240;
struct HelpPairPlace {
    int32_t firstX, firstY, secondX, secondY;
};
constexpr std::array<HelpPairPlace, helpPairCount> helpPairPlaces = {{
    {504, 60, 560, 92},
    {320, 130, 560, 162},
    {524, 200, 560, 232},
    {458, 270, 560, 302},
    {176, 360, 209, 388},
}};
constexpr int32_t helpPairStartFrames = 10;  // between the starts of two pairs
constexpr int32_t helpOpeningFrames = 60;
constexpr int32_t helpAlphaStep = 15;

constexpr int32_t itemY(int32_t item) { return itemFirstY + itemSpacing * item; }

layout::SheetRect menuItemPicture(int32_t item) {
    return layout::nthOfColumn(layout::firstMenuItem, item, layout::menuItemStep);
}

void drawItem(int32_t item, int32_t x) {
    drawPicture(x, itemY(item), menuItemPicture(item), mainState->titleImage);
}

void drawItemBlended(int32_t item, int32_t x, int32_t alpha) {
    drawPictureBlended(x, itemY(item), menuItemPicture(item), mainState->titleImage, alpha);
}

// The logo panel and the bottom line where they rest while the menu is shown.
void drawMenuFrameAtRest() {
    drawPicture(logoPanelX + logoPanelTravel, logoPanelY, layout::logoPanel, mainState->titleImage);
    drawPicture(bottomLineX, bottomLineBelowY - bottomLineRise, layout::bottomLine,
                mainState->titleImage);
}

void drawHelpPair(int32_t pair) {
    const layout::HelpPair& pictures = layout::helpPairs[pair];
    const HelpPairPlace& place = helpPairPlaces[pair];
    drawPicture(place.firstX, place.firstY, pictures.first, mainState->titleImage);
    drawPicture(place.secondX, place.secondY, pictures.second, mainState->titleImage);
}

}  // namespace

void MenuInfo::reset() {
    frame = 0;
    step = 0;
    phase = MenuSlideIn;
    itemAlpha.fill(0);
    itemOffset.fill(0);
    selectorBlink.setUp(selectorBlinkLower, selectorBlinkUpper, selectorBlinkUpper);
    selected = ItemStart;
    selectorOffset = 0;
    keyLatch = 0;
    selectorSlide = SlideNone;
    launchGame = 0;
    zoomInPending = 0;
    logoOffset = 0;
    logoAlpha = 0;
}

void MenuLeaveInfo::reset() {
    itemStep.fill(int32_t(menuSlideTable.size()) - 1);
    itemOffset.fill(0);
    bottomOffset = 0;
    frame = 0;
    logoOffset = logoPanelTravel;
    logoAlpha = 255;
}

void HelpInfo::reset() {
    frame = 0;
    phase = HelpOpening;
    lineAlpha.fill(0);
    panelOffset = 0;
    panelAlpha = 0;
}

void TitleScreen::updateMenu() {
    switch (menuInfo.phase) {
        case MenuSlideIn:
            drawMenuSlideIn();
            break;
        case MenuFadeIn:
            drawMenuFadeIn();
            break;
        case MenuActive:
            updateMenuActive();
            break;
        default:
            break;
    }
}

void TitleScreen::drawMenuSlideIn() {
    MenuInfo& menu = menuInfo;
    const ImageHandle sheet = mainState->titleImage;
    drawPictureBlended(logoPanelX + menu.logoOffset, logoPanelY, layout::logoPanel, sheet,
                       menu.logoAlpha);
    drawPicture(bottomLineX, bottomLineBelowY - menu.step, layout::bottomLine, sheet);

    bool moved = false;
    for (int32_t i = 0; i < menuItemCount; ++i) {
        if (menu.frame < itemStartFrames * i) break;
        drawItem(i, itemOffscreenX - menu.itemOffset[i]);
        // In this phase itemAlpha holds the item's index into the slide table.
        if (menu.itemAlpha[i] < int32_t(menuSlideTable.size())) {
            menu.itemOffset[i] += menuSlideTable[menu.itemAlpha[i]];
            ++menu.itemAlpha[i];
            moved = true;
        }
    }

    if (menu.step < bottomLineRise) menu.step += bottomLineStep;
    if (menu.logoOffset < logoPanelTravel) menu.logoOffset += logoPanelSlideStep;
    if (menu.logoAlpha < 255) menu.logoAlpha += logoPanelFadeStep;

    if (moved) {
        ++menu.frame;
        return;
    }
    // Every item is in place: the first stands out while the others dim.
    menu.phase = MenuFadeIn;
    menu.step = 0;
    menu.itemOffset.fill(0);
    menu.itemAlpha = {0, itemDimAlpha, itemDimAlpha, itemDimAlpha};
    menu.frame = 0;
}

void TitleScreen::drawMenuFadeIn() {
    MenuInfo& menu = menuInfo;
    const ImageHandle sheet = mainState->titleImage;
    drawMenuFrameAtRest();
    // itemAlpha[0] is the bar's alpha in this phase.
    drawPictureBlended(selectorX, selectorFirstY, layout::menuSelector, sheet, menu.itemAlpha[0]);
    drawItem(ItemStart, itemX - menu.itemOffset[0]);
    for (int32_t i = 1; i < menuItemCount; ++i) {
        drawItemBlended(i, itemX, (menuFadeDimBase - menu.itemOffset[0]) * menuFadeDimFactor);
    }
    if (menu.itemOffset[0] < itemStandOut) menu.itemOffset[0] += itemStandOutStep;
    if (menu.itemAlpha[0] < 255) {
        menu.itemAlpha[0] += menuFadeAlphaStep;
    } else {
        menu.phase = MenuActive;
    }
}

void TitleScreen::updateMenuActive() {
    MenuInfo& menu = menuInfo;
    handleMenuInput();
    drawMenuFrameAtRest();
    drawPictureBlended(selectorX, selectorFirstY + menu.selectorOffset, layout::menuSelector,
                       mainState->titleImage, menu.selectorBlink.value);

    for (int32_t i = 0; i < menuItemCount; ++i) {
        drawItemBlended(i, itemX - menu.itemOffset[i], menu.itemAlpha[i]);
        if (i == menu.selected) {
            // The latch holds until the newly selected item stands out in full.
            if (menu.itemOffset[i] < itemStandOut) {
                menu.itemOffset[i] += itemStandOutStep;
            } else {
                menu.keyLatch = 0;
            }
            if (menu.itemAlpha[i] < 255) menu.itemAlpha[i] += itemAlphaStep;
        } else {
            if (menu.itemOffset[i] > 0) menu.itemOffset[i] -= itemStandOutStep;
            if (menu.itemAlpha[i] > itemDimAlpha) menu.itemAlpha[i] -= itemAlphaStep;
        }
    }

    menu.selectorBlink.step(selectorBlinkStep);

    if (menu.selectorSlide != SlideNone) {
        if (menu.step < int32_t(selectorSlideTable.size())) {
            const int32_t travel = selectorSlideTable[menu.step];
            menu.selectorOffset += menu.selectorSlide == SlideUp ? -travel : travel;
            ++menu.step;
        } else {
            menu.step = 0;
            menu.selectorSlide = SlideNone;
        }
    }

    if (menu.launchGame) handOverToGame(-1);
}

void TitleScreen::handleMenuInput() {
    MenuInfo& menu = menuInfo;
    KeyboardState keys{};
    pollInput(keys);
    SoundController& sound = *mainState->soundController;

    // Down is tested first and sets the latch, so it wins over Up and S in its frame.
    if (keys[KeyDown] && !menu.keyLatch) {
        if (menu.selected < ItemQuit) {
            ++menu.selected;
            menu.selectorSlide = SlideDown;
            sound.playEffect(SeMenuMove);
        }
        menu.keyLatch = 1;
    }
    if (keys[KeyUp] && !menu.keyLatch) {
        if (menu.selected > ItemStart) {
            --menu.selected;
            menu.selectorSlide = SlideUp;
            sound.playEffect(SeMenuMove);
        }
        menu.keyLatch = 1;
    }
    if (!keys[KeyS] || menu.keyLatch) return;
    switch (menu.selected) {
        case ItemStart:
            menu.launchGame = 1;
            sound.playEffect(SeConfirm);
            break;
        case ItemRanking:
            state = TitleRanking;
            sound.playBgm(BgmTitle);
            sound.playEffect(SeConfirm);
            break;
        case ItemHelp:
            state = TitleHelp;
            sound.playEffect(SeConfirm);
            break;
        case ItemQuit:
            mainState->running = 0;
            break;
        default:
            break;
    }
}

void TitleScreen::drawMenuLeaving(TitleMenuItem chosen) {
    MenuLeaveInfo& leave = menuLeaveInfo;
    const ImageHandle sheet = mainState->titleImage;
    drawPictureBlended(logoPanelX + leave.logoOffset, logoPanelY, layout::logoPanel, sheet,
                       leave.logoAlpha);
    drawPicture(bottomLineX, bottomLineBelowY - bottomLineRise + leave.bottomOffset,
                layout::bottomLine, sheet);
    drawPictureBlended(selectorX, selectorFirstY + itemSpacing * chosen, layout::menuSelector,
                       sheet, 255 - leavingBarFadePerPixel * leave.bottomOffset);

    for (int32_t i = 0; i < menuItemCount; ++i) {
        if (i != chosen) {
            drawItemBlended(i, itemX + leave.itemOffset[i], itemDimAlpha);
        } else {
            // The chosen item starts 20 px further left; it makes that up once
            // its slide is done, so that all four leave the screen alike.
            if (leave.itemStep[i] == -1) {
                leave.itemStep[i] = -2;
                leave.itemOffset[i] += itemStandOut;
            }
            drawItem(i, itemX - itemStandOut + leave.itemOffset[i]);
        }
        if (leave.frame >= itemStartFrames * i && leave.itemStep[i] >= 0) {
            leave.itemOffset[i] += menuSlideTable[leave.itemStep[i]];
            --leave.itemStep[i];
        }
    }

    ++leave.frame;
    if (leave.bottomOffset < bottomLineRise) leave.bottomOffset += bottomLineStep;
    if (leave.logoAlpha > 0) leave.logoAlpha -= logoPanelFadeStep;
    if (leave.logoOffset > 0) leave.logoOffset -= logoPanelSlideStep;
}

void TitleScreen::updateHelp() {
    HelpInfo& help = helpInfo;
    const ImageHandle sheet = mainState->titleImage;
    switch (help.phase) {
        case HelpOpening: {
            drawMenuLeaving(ItemHelp);
            drawPictureBlended(logoPanelX + help.panelOffset, helpPanelY, layout::logoPanel, sheet,
                               help.panelAlpha);
            for (int32_t k = 0; k < helpPairCount; ++k) {
                if (k > 0 && help.frame <= helpPairStartFrames * k) continue;
                setBlending(BlendAlpha, help.lineAlpha[k]);
                drawHelpPair(k);
                setBlending(BlendNone, 0);
                if (help.lineAlpha[k] < 255) help.lineAlpha[k] += helpAlphaStep;
            }
            if (help.panelOffset < logoPanelTravel) help.panelOffset += logoPanelSlideStep;
            if (help.panelAlpha < 255) help.panelAlpha += logoPanelFadeStep;
            ++help.frame;
            if (help.frame > helpOpeningFrames) {
                help.phase = HelpShown;
                // The next menu leaving (the ranking list's opening) starts afresh.
                menuLeaveInfo.reset();
            }
            break;
        }
        case HelpShown:
            handleHelpInput();
            drawHelpPage(255);
            break;
        case HelpClosing:
            if (help.lineAlpha[0] > 0) {
                drawHelpPage(help.lineAlpha[0]);
                help.lineAlpha[0] -= helpAlphaStep;
                break;
            }
            // Faded out: this frame shows the background alone.
            menuInfo.reset();
            state = TitleMenu;
            help.reset();
            break;
        default:
            break;
    }
}

void TitleScreen::drawHelpPage(int32_t alpha) {
    // At 255 the page is drawn opaque, with blending off.
    if (alpha < 255) setBlending(BlendAlpha, alpha);
    drawPicture(logoPanelX + logoPanelTravel, helpPanelY, layout::logoPanel, mainState->titleImage);
    for (int32_t k = 0; k < helpPairCount; ++k) drawHelpPair(k);
    setBlending(BlendNone, 0);
}

void TitleScreen::handleHelpInput() {
    KeyboardState keys{};
    pollInput(keys);
    if (!keys[KeyS] && !keys[KeyZ]) return;
    helpInfo.lineAlpha[0] = 255;
    helpInfo.phase = HelpClosing;
    mainState->soundController->playEffect(SeBack);
}

#pragma once
// The title screen: the intro shown once at start-up, the main menu, the help
// page and the ranking list, with the zoom that fades a captured frame away
// over it and the hand-over to the play screen.

#include <cstdint>

#include "game/shell/ScreenBase.h"
#include "game/shell/TitleEntrance.h"
#include "title/MenuInfo.h"
#include "title/RankingListInfo.h"

enum TitleState : int32_t {
    TitleIntro = 1,
    TitleMenu = 2,
    TitleHelp = 3,
    TitleRanking = 4,
};

enum IntroPhase : int32_t {
    IntroLogoZoom = 0,
    IntroTextIn = 1,
    IntroFadeOut = 2,
};

class TitleScreen : public ScreenBase, public TitleEntrance {
public:
    TitleScreen() = default;
    ~TitleScreen() override = default;

    // Draws the background, then runs the current page.
    void updateFrame() override;
    // The menu after a live game, with the title music.
    void enter() override;
    void takeOverFromGame(bool afterReplay) override;

    // Intro, zoom and hand-over.
    void updateIntro();
    // Draws the captured frame zooming away and also steps the zoom, ending it after its last step.
    void drawZoomTransition();
    // Hands over to the play screen: a live game with -1, else that ranking entry's replay.
    void handOverToGame(int32_t replayIndex);

    // Menu and help page.
    void updateMenu();
    void handleMenuInput();
    // Draws the menu sliding out around the chosen item and also steps the slide.
    void drawMenuLeaving(TitleMenuItem chosen);
    void updateHelp();
    void handleHelpInput();

    // Ranking list.
    void updateRanking();
    void handleRankingInput();
    void drawRankingHeaders(int32_t xOffset);

    int32_t state = TitleIntro;
    int32_t introFrame = 0;
    static constexpr int32_t introStartMargin = 100;
    // The logo's margin, the text step or the alpha, by intro phase.
    int32_t introValue = introStartMargin;
    int32_t introPhase = IntroLogoZoom;
    MenuInfo menuInfo;
    HelpInfo helpInfo;
    RankingListInfo rankingListInfo;
    MenuLeaveInfo menuLeaveInfo;
    int32_t zoomCounter = 0;  // the zoom's step, 0 to 70 by 2
    // The ranking entry last opened in the list, whose replay a start plays.
    int32_t replayEntry = -1;

private:
    // Draws the menu's slide-in and also steps it, moving on to the fade-in at its end.
    void drawMenuSlideIn();
    // Draws the menu's fade-in and also steps it, making the menu active at its end.
    void drawMenuFadeIn();
    void updateMenuActive();
    void drawHelpPage(int32_t alpha);

    // One ranking frame of each list state: input where the state reads it,
    // drawing, animation steps and state changes.
    void updateRankingLineIn();
    void updateRankingPanelOpen();
    void updateRankingRowsIn();
    void updateRankingBarIn();
    void updateRankingBrowse();
    void updateRankingPanelClose();
    void updateRankingLineOut();
    // ListDetail and ListDetailClose share this frame.
    void updateRankingDetail();

    void drawRankingRow(int32_t row, int32_t xShift, int32_t yShift);
    void drawSelectionBar(int32_t xShift, int32_t alpha);
    void drawDetailPanel();
    void stepSelectionMove();
    void openDetail();
};

#pragma once
// The title screen: intro, menu, help page and ranking list.

#include <cstdint>

#include "game/shell/ScreenBase.h"
#include "game/shell/TitleEntrance.h"

enum TitleState : int32_t {
    TitleIntro = 1,
    TitleMenu = 2,
    TitleHelp = 3,
    TitleRanking = 4,
};

class TitleScreen : public ScreenBase, public TitleEntrance {
public:
    TitleScreen();
    ~TitleScreen() override;

    void updateFrame() override;
    void enter() override;
    void takeOverFromGame(bool afterReplay) override;

    int32_t state = TitleIntro;
    int32_t zoomCounter = 0;
};

#pragma once
// What the play screen needs of the title screen when it hands back. The title
// screen lives above the play screen, so the play screen reaches it only
// through this interface, which the title screen implements.

class TitleEntrance {
public:
    virtual ~TitleEntrance() = default;
    // Makes the title screen current. After a live game it is entered (its
    // menu); after a replay it opens straight on its ranking list with the
    // title music. The captured play screen zooms away over either.
    virtual void takeOverFromGame(bool afterReplay) = 0;
};

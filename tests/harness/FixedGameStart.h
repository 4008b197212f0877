#pragma once
// The game started as its program starts it, but so that runs repeat: the kit's
// clock stands still unless the game waits, the date the game reads (and seeds
// from) is fixed, and from the start on only the given keys count, none of the
// real keyboard's. Gone, it ends the game and gives the kit its clock, date and
// input back.

#include "app/GameProgram.h"
#include "game/shell/PollInput.h"
#include "kit/DateTimeRecord.h"
#include "kit/testing/KitTesting.h"

class FixedGameStart {
public:
    static constexpr DateTimeRecord defaultDate{2026, 12, 14, 10, 0, 0};

    explicit FixedGameStart(const DateTimeRecord& date = defaultDate,
                            const KeyboardState& keys = {}) {
        setTestClock(1);
        setTestDateTime(date);
        setTestKeyboardState(keys.data());
        started_ = initApplication();
    }
    ~FixedGameStart() {
        if (started_) teardownApplication();
        clearTestInput();
        clearTestClock();
        clearTestDateTime();
    }
    FixedGameStart(const FixedGameStart&) = delete;
    FixedGameStart& operator=(const FixedGameStart&) = delete;

    // False when the game did not start (the kit failed, or no folder has the assets).
    bool started() const { return started_; }

private:
    bool started_ = false;
};

#pragma once
// What stands in for the keyboard, the joypads, the clock and the date in headless runs. The kit
// installs none itself: a shipped program reads the real ones, at the cost of one null test. The
// testing library (kit/testing/) installs its own when a test first sets one of them. Internal
// to the kit.

#include <cstdint>

#include "kit/DateTimeRecord.h"

class KitOverrides {
public:
    virtual ~KitOverrides() = default;
    // Each fills in its answer and returns true where it stands in for the real one.
    // The whole keyboard as 256 bytes indexed by scan code.
    virtual bool keyboardState(uint8_t* state) const = 0;
    // Pad 1..4: its JoypadBits and PovAngle.
    virtual bool joypad(int pad, uint32_t& bits, int& pov) const = 0;
    virtual bool clock(int64_t& milliseconds) const = 0;
    virtual bool dateTime(DateTimeRecord& record) const = 0;
    // The highest pad number it stands in for, 0 for none.
    virtual int highestJoypad() const = 0;
    // Moves its clock on by a wait instead of sleeping; false when the clock is the real one.
    virtual bool advanceClock(int milliseconds) = 0;
};

// The installed stand-ins; null (the real ones) unless the testing library installed its own.
inline KitOverrides* installedKitOverrides = nullptr;

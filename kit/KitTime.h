#pragma once
// The kit's clock, waits and the local date and time.

#include "kit/DateTimeRecord.h"

// The game's timings are frame counts made for 60 frames a second: one frame's period, ms.
inline constexpr double framePeriodMilliseconds = 1000.0 / 60.0;

// Milliseconds of a monotonic clock, kept to 31 bits (it wraps to 0 after 0x7FFFFFFF).
// The argument is unused.
int readMillisecondClock(int reserved = 0);
// Returns after that many milliseconds of readMillisecondClock, handling window events meanwhile.
int waitMilliseconds(int milliseconds);
// The local date and time; 0, -1 for a null record.
int readLocalDateTime(DateTimeRecord* record);

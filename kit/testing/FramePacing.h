#pragma once
// How presentFrame decides its pacing. The kit's and its tests' only.

// Whether presentFrame holds 60 frames a second by a timer: on a display of another refresh rate
// (0: unknown), or when the median interval between idle presents (ms) shows that they do not wait.
bool pacesByTimer(int refreshRate, double medianInterval);

#pragma once
// A virtual joypad plugged into SDL, for tests of the whole input path above the
// kit: the kit finds it as it finds a real pad plugged in, at the next pumpMessages.

// Plugs in the pad (two stick axes, 32 buttons, one hat), after initKit; shutdownKit
// unplugs it. False when SDL refuses, or when another pad is plugged in already (the
// virtual one would not be pad 1).
bool attachVirtualPad();
// Plugs in the pad before initKit, which then finds it as a pad plugged in before the program
// started: SDL's joystick part starts for it, and shutdownKit ends it with the rest.
bool attachVirtualPadBeforeStart();
// Button 1..32 down or up.
void setVirtualPadButton(int button, bool down);
// Stick axis 0 (x, right positive) or 1 (y, down positive) at -32768..32767.
void setVirtualPadAxis(int axis, int value);
// The hat at a PovAngle: one of its eight directions, or -1 for centred.
void setVirtualPadHat(int angle);
// Unplugs the pad; the kit hears of it at the next pumpMessages.
void detachVirtualPad();

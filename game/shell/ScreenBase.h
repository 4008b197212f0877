#pragma once
// The interface of the two screens. There is no screen manager: the screen
// that leaves copies the back buffer into the capture image, makes the other
// screen current and calls its enter.

class ScreenBase {
public:
    virtual ~ScreenBase() = default;
    // One frame of the screen: its input, its update and all its drawing.
    virtual void updateFrame() {}
    // Starts (or restarts) the screen after a hand-over.
    virtual void enter() {}
};

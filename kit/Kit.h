#pragma once
// The kit's life cycle, window and settings. Settings made before initKit take
// effect in it; every operation answers 0, -1 on failure, or the value asked for.

#include <string>

// 1: a window; 0 (the default): full screen.
int ChangeWindowMode(int windowed);
// The window title; it also names the window class. initKit holds the class (an exclusive lock
// on a file named after it in the user's runtime folder) and refuses to start while another
// program holds it; on a headless video driver (no real display) it takes no lock.
int setWindowTitle(const char* title);
// The window's icon (the kit draws its own small icon for any resource number).
int setIconResource(int resourceId);
// Screen size, colour depth (a window takes the desktop's) and refresh rate.
int configureScreen(int width, int height, int colourDepth, int refreshRate);
// 1 (the default): presentFrame waits for the vertical blank; 0: it does not.
int setVsyncWait(int enabled);
// 1: initKit opens no window and no audio device (joypad and time only).
int disableGraphics(int disabled);
// A window of another toolkit that the kit runs on instead of its own (with graphics off).
int adoptWindow(void* window);

// Starts the kit with the recorded settings: -1 when no display can be opened (also when SDL
// finds none and would fall back to a driver that shows nothing, which only an SDL_VIDEODRIVER
// of "dummy" or "offscreen" asks for), the window class is held by another program, or the
// window cannot be made.
int initKit();
// Why the last initKit answered -1: another program holds the window class, or else SDL's words
// for the display or window that could not be opened. Cleared by every initKit.
struct KitStartFailure {
    bool windowClassHeld = false;
    std::string detail;
};
const KitStartFailure& lastKitStartFailure();
// Frees every image and sound, closes the devices and the window.
int shutdownKit();
// Handles the window's events: -1 once the window has been closed. While the
// window has no focus it blocks until focus returns or the window closes.
int pumpMessages();
// The kit's window (an SDL_Window*), or the adopted one; null before initKit.
void* queryWindowHandle();

#pragma once
// Connections between the kit's own parts. Internal to the kit.

#include <SDL.h>

#include <string>

#include "kit/internal/WindowClassLock.h"

// Window (Window*.cpp).
// Whether OpenGL's renderer of this name draws on the processor (Mesa's rasterisers).
bool openGlDrawsOnProcessor(const std::string& rendererName);
// Opens the window and its renderer with the settings; false (and nothing open) on failure.
bool openKitWindow();
void closeKitWindow();
// The kit's own window icon (32x32); the caller frees it.
SDL_Surface* createKitIcon();

// Events (Kit.cpp): updates the kit's state from one event.
void handleKitEvent(const SDL_Event& event);
// Blocks while the window has no focus (never without a real display).
void waitWhileInactive();

// Joypads (InputJoypad.cpp).
void openJoypads();
void closeJoypads();
void handleJoypadEvent(const SDL_Event& event);

#pragma once
// The kit's testing interface for headless runs: input, clock and date in place
// of the real ones, and the back buffer's pixels. Each setting holds for every
// following frame until changed or cleared.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/DateTimeRecord.h"

// The keyboard as 256 bytes indexed by scan code (non-zero: down), in place of
// the real keyboard; null goes back to the real keyboard.
void setTestKeyboardState(const uint8_t* state);
// Sets one key of the test keyboard (starting the test keyboard, all keys up, when none is set).
void setTestKey(int scanCode, bool down);
// Pad 1..4 with these JoypadBits and PovAngle, in place of a real pad; countJoypads counts it.
void setTestJoypad(int pad, uint32_t bits, int pov);
// Back to the real keyboard and joypads.
void clearTestInput();

// readMillisecondClock answers this value; waitMilliseconds advances it instead of sleeping.
void setTestClock(int32_t milliseconds);
void clearTestClock();
// readLocalDateTime answers this record.
void setTestDateTime(const DateTimeRecord& record);
void clearTestDateTime();

// The kit window's size in pixels and its title; false when the kit has no window of its own.
bool readTestWindow(int& width, int& height, std::string& title);

// The kit window's X11 window id; 0 when it has none or the display is not X11.
unsigned long readTestX11Window();
// The name of the SDL renderer that shows the kit's frames ("software", "opengl", ...); "" when
// the kit has none.
std::string readTestRendererName();

// Makes the next pumpMessages answer -1, as when the player closes the window.
void postTestWindowClose();

// One back-buffer pixel as 0xRRGGBB; 0 outside it or before initKit.
uint32_t readBackBufferPixel(int x, int y);
// The whole back buffer as 0xAARRGGBB pixels, row by row; false before initKit.
bool readBackBuffer(std::vector<uint32_t>& pixels, int& width, int& height);
// Saves the back buffer as a PNG file; false when it cannot be written.
bool saveBackBufferPng(const char* path);

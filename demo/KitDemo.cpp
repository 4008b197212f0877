// Shows the kit at work: every drawing operation on a generated image, a sound
// given on the command line, and a sprite moved with the arrow keys or the joypad.
//   KitDemo [sound.ogg|sound.wav] [--frames N] [--screenshot out.png] [--full|full]
// The game's other words (32, debug, novsync) are accepted and ignored.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/Graphics.h"
#include "kit/Input.h"
#include "kit/Kit.h"
#include "kit/KitTime.h"
#include "kit/Sound.h"
#include "kit/testing/KitTesting.h"

namespace {

struct Options {
    const char* sound = nullptr;
    int frames = -1;  // run until Esc or the window closes
    const char* screenshot = nullptr;
    bool fullScreen = false;
};

// The words of the game's command line other than "full".
bool isGameWord(const char* word) {
    for (const char* gameWord : {"32", "debug", "novsync"})
        if (std::strcmp(word, gameWord) == 0) return true;
    return false;
}

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            options.frames = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            options.screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--full") == 0 || std::strcmp(argv[i], "full") == 0) {
            options.fullScreen = true;
        } else if (isGameWord(argv[i])) {
            // The play command hands the demo the game's words; it has no use for the others.
        } else {
            options.sound = argv[i];
        }
    }
    return options;
}

// A 64x64 test image: four coloured quadrants, a white frame, transparent corners.
ImageHandle makeTestImage() {
    ImageHandle image = createBlankImage(64, 64, 1);
    selectDrawTarget(image);
    const RgbColour quadrants[4] = {0xE04848, 0x48A0E0, 0x58C858, 0xE0C040};
    for (int q = 0; q < 4; ++q)
        drawRectangle(8 + (q % 2) * 24, 8 + (q / 2) * 24, 32 + (q % 2) * 24, 32 + (q / 2) * 24,
                      quadrants[q], 1);
    drawRectangle(4, 4, 60, 60, 0xFFFFFF, 0);
    drawLineSegment(8, 8, 55, 55, 0x202020, 2);
    selectDrawTarget(BackBufferTarget);
    return image;
}

void drawScene(int frame, ImageHandle image, ImageHandle quarter, ImageHandle capture, int spriteX,
               int spriteY) {
    drawRectangle(0, 0, 640, 480, 0x182028, 1);
    // Plain, part (partly outside the image), stretched with both filters, rotated.
    drawImage(20, 20, image, 1);
    drawImage(100, 20, quarter, 1);
    drawImagePart(140, 20, -16, 16, 48, 32, image, 1, 0);
    drawImageStretched(20, 100, 148, 164, image, 1);
    setScaleFilter(1);
    drawImageStretched(160, 100, 288, 164, image, 1);
    setScaleFilter(0);
    drawImageRotated(360, 132, 1.5, frame * 3.141592653589793 / 90, image, 1, 0);
    // Blending, brightness and a clip rectangle.
    setBlending(BlendAlpha, 128 + static_cast<int>(127 * std::sin(frame / 20.0)));
    drawImage(440, 20, image, 1);
    drawRectangle(520, 20, 620, 84, 0xFFFFFF, 1);
    setBlending(BlendNone, 0);
    setBrightness(255, 160, 160);
    drawImage(440, 100, image, 1);
    setBrightness(255, 255, 255);
    setClipRect(520, 100, 580, 164);
    drawRectangle(500, 90, 640, 200, 0x58C858, 1);
    setClipRect(0, 0, 640, 480);
    // Outlines and lines of both thicknesses.
    for (int i = 0; i < 6; ++i)
        drawRectangle(20 + i * 8, 200 + i * 8, 200 - i * 8, 300 - i * 8, 0xE0C040, 0);
    for (int i = 0; i < 8; ++i) {
        double a = frame / 60.0 + i * 3.141592653589793 / 4;
        drawLineSegment(320, 250, 320 + static_cast<int>(60 * std::cos(a)),
                        250 + static_cast<int>(60 * std::sin(a)), 0xFFFFFF, 1 + i % 2);
    }
    // The last frame, captured and shown small.
    drawRectangle(439, 199, 601, 321, 0xFFFFFF, 0);
    drawImageStretched(440, 200, 600, 320, capture, 1);
    // The sprite.
    drawImage(spriteX, spriteY, quarter, 1);
}

}  // namespace

int main(int argc, char** argv) {
    Options options = parseOptions(argc, argv);
    if (!options.fullScreen) {
        ChangeWindowMode(1);
        setIconResource(100);
        setWindowTitle("Kit demo");
    }
    configureScreen(640, 480, 32, 60);
    if (initKit() != 0 || selectDrawTarget(BackBufferTarget) != 0) {
        std::fprintf(stderr, "KitDemo: the kit did not start\n");
        return 1;
    }
    ImageHandle image = makeTestImage();
    ImageHandle quarter = deriveSubImage(8, 8, 24, 24, image);
    ImageHandle capture = createBlankImage(640, 480, 0);
    if (options.sound != nullptr) {
        setSoundStorage(StoreCompressed);
        AudioHandle sound = loadSoundFile(options.sound, 3, -1);
        if (startSound(sound, PlayLoop, 1) != 0)
            std::fprintf(stderr, "KitDemo: cannot play %s\n", options.sound);
    }
    int spriteX = 300, spriteY = 380;
    uint8_t keys[256];
    int shownFrames = 0, lastSecond = readMillisecondClock(0);
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (pumpMessages() != 0) break;
        readKeyboardState(keys);
        if (keys[KeyEscape]) break;
        int pad = readJoypadBits(1);
        if (keys[KeyLeft] || (pad & JoypadLeft)) spriteX -= 4;
        if (keys[KeyRight] || (pad & JoypadRight)) spriteX += 4;
        if (keys[KeyUp] || (pad & JoypadUp)) spriteY -= 4;
        if (keys[KeyDown] || (pad & JoypadDown)) spriteY += 4;
        GetDrawScreenGraph(0, 0, 640, 480, capture, 1);
        drawScene(frame, image, quarter, capture, spriteX, spriteY);
        ++shownFrames;
        int now = readMillisecondClock(0);
        if (now - lastSecond >= 1000) {
            clearOverlayText();
            printOverlayText("FPS: %d", shownFrames);
            shownFrames = 0;
            lastSecond = now;
        }
        presentFrame();
    }
    int result = 0;
    if (options.screenshot != nullptr && !saveBackBufferPng(options.screenshot)) {
        std::fprintf(stderr, "KitDemo: cannot write %s\n", options.screenshot);
        result = 1;
    }
    shutdownKit();
    return result;
}

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "kit/internal/GraphicsState.h"

namespace {

struct Glyph {
    char character;
    const char* rows;  // five rows of three pixels, left to right
};

// A 3x5 font: enough for frame counters and short notes.
constexpr Glyph font[] = {
    {'0', "111101101101111"}, {'1', "010110010010111"}, {'2', "111001111100111"},
    {'3', "111001111001111"}, {'4', "101101111001001"}, {'5', "111100111001111"},
    {'6', "111100111101111"}, {'7', "111001001010010"}, {'8', "111101111101111"},
    {'9', "111101111001111"}, {'A', "010101111101101"}, {'B', "110101110101110"},
    {'C', "011100100100011"}, {'D', "110101101101110"}, {'E', "111100110100111"},
    {'F', "111100110100100"}, {'G', "011100101101011"}, {'H', "101101111101101"},
    {'I', "111010010010111"}, {'J', "001001001101010"}, {'K', "101101110101101"},
    {'L', "100100100100111"}, {'M', "101111111101101"}, {'N', "110101101101101"},
    {'O', "010101101101010"}, {'P', "110101110100100"}, {'Q', "010101101110011"},
    {'R', "110101110101101"}, {'S', "011100010001110"}, {'T', "111010010010010"},
    {'U', "101101101101111"}, {'V', "101101101101010"}, {'W', "101101111111101"},
    {'X', "101101010101101"}, {'Y', "101101010010010"}, {'Z', "111001010100111"},
    {':', "000010000010000"}, {'.', "000000000000010"}, {'-', "000000111000000"},
    {'/', "001001010100100"}, {'%', "101001010100101"}, {',', "000000000010100"},
};

const char* glyphRows(char character) {
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    for (const Glyph& glyph : font)
        if (glyph.character == upper) return glyph.rows;
    return nullptr;
}

}  // namespace

void drawOverlayText(SDL_Renderer* renderer, int scale) {
    const std::string& text = graphics().overlayText;
    std::vector<SDL_Rect> pixels;
    int x = 0, y = 0, widest = 0, lines = 1;
    for (char c : text) {
        if (c == '\n') {
            x = 0;
            y += 6;
            ++lines;
            continue;
        }
        if (const char* rows = glyphRows(c)) {
            for (int i = 0; i < 15; ++i)
                if (rows[i] == '1')
                    pixels.push_back(
                        SDL_Rect{(2 + x + i % 3) * scale, (2 + y + i / 3) * scale, scale, scale});
        }
        x += 4;
        if (x > widest) widest = x;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 160);
    SDL_Rect box{0, 0, (widest + 3) * scale, (lines * 6 + 3) * scale};
    SDL_RenderFillRect(renderer, &box);
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderFillRects(renderer, pixels.data(), static_cast<int>(pixels.size()));
}

int printOverlayText(const char* format, ...) {
    if (format == nullptr) return -1;
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length < 0) return -1;
    std::string& text = graphics().overlayText;
    // Keep the overlay small whatever a caller prints.
    if (text.size() < 4096) text += buffer;
    return 0;
}

int clearOverlayText() {
    graphics().overlayText.clear();
    return 0;
}

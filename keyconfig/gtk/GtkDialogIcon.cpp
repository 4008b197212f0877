#include "keyconfig/gtk/GtkDialogIcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr std::array<int, 5> iconSizes = {16, 32, 48, 64, 128};

struct Colour {
    float r, g, b;
};

// Signed distance to a rectangle with rounded corners (negative inside); all
// lengths are fractions of the icon's size.
float roundedBox(float x, float y, float centreX, float centreY, float halfW, float halfH,
                 float radius) {
    float dx = std::max(std::fabs(x - centreX) - halfW + radius, 0.0f);
    float dy = std::max(std::fabs(y - centreY) - halfH + radius, 0.0f);
    float inside =
        std::min(std::max(std::fabs(x - centreX) - halfW, std::fabs(y - centreY) - halfH), 0.0f);
    return std::sqrt(dx * dx + dy * dy) + inside - radius;
}

float circle(float x, float y, float centreX, float centreY, float radius) {
    return std::hypot(x - centreX, y - centreY) - radius;
}

// A joypad on a dark tile: a D-pad on the left and the game's block colours as buttons.
void shade(float x, float y, float& alpha, Colour& colour) {
    alpha = 0.0f;
    if (roundedBox(x, y, 0.5f, 0.5f, 0.47f, 0.47f, 0.12f) > 0) return;
    alpha = 1.0f;
    colour = {0.13f, 0.14f, 0.18f};
    if (roundedBox(x, y, 0.5f, 0.54f, 0.42f, 0.22f, 0.16f) > 0) return;
    colour = {0.86f, 0.87f, 0.90f};
    bool padAcross = roundedBox(x, y, 0.28f, 0.54f, 0.13f, 0.045f, 0.01f) < 0;
    bool padDown = roundedBox(x, y, 0.28f, 0.54f, 0.045f, 0.13f, 0.01f) < 0;
    if (padAcross || padDown) {
        colour = {0.20f, 0.21f, 0.26f};
        return;
    }
    constexpr struct {
        float x, y;
        Colour colour;
    } buttons[] = {
        {0.72f, 0.44f, {0.88f, 0.28f, 0.28f}},
        {0.82f, 0.54f, {0.28f, 0.63f, 0.88f}},
        {0.72f, 0.64f, {0.35f, 0.78f, 0.35f}},
        {0.62f, 0.54f, {0.88f, 0.75f, 0.25f}},
    };
    for (const auto& button : buttons) {
        if (circle(x, y, button.x, button.y, 0.06f) < 0) {
            colour = button.colour;
            return;
        }
    }
}

GdkPixbuf* drawIcon(int size) {
    GdkPixbuf* icon = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size);
    if (icon == nullptr) return nullptr;
    guchar* pixels = gdk_pixbuf_get_pixels(icon);
    int stride = gdk_pixbuf_get_rowstride(icon);
    // Four by four samples a pixel smooth the edges at the small sizes.
    constexpr int samples = 4;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            float alpha = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    float x = (px + (sx + 0.5f) / samples) / size;
                    float y = (py + (sy + 0.5f) / samples) / size;
                    float a = 0;
                    Colour colour{0, 0, 0};
                    shade(x, y, a, colour);
                    alpha += a;
                    r += a * colour.r;
                    g += a * colour.g;
                    b += a * colour.b;
                }
            }
            guchar* pixel = pixels + py * stride + px * 4;
            auto channel = [](float value) {
                return static_cast<guchar>(std::lround(value * 255));
            };
            pixel[0] = alpha > 0 ? channel(r / alpha) : 0;
            pixel[1] = alpha > 0 ? channel(g / alpha) : 0;
            pixel[2] = alpha > 0 ? channel(b / alpha) : 0;
            pixel[3] = channel(alpha / (samples * samples));
        }
    }
    return icon;
}

}  // namespace

GList* createDialogIcons() {
    GList* icons = nullptr;
    for (int size : iconSizes)
        if (GdkPixbuf* icon = drawIcon(size)) icons = g_list_append(icons, icon);
    return icons;
}

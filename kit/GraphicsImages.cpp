#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "kit/KitLog.h"
#include "kit/internal/GraphicsState.h"
#include "kit/internal/ImagePng.h"
#include "kit/internal/StreamFile.h"

namespace {

void logImageError(const char* path, const std::string& reason) {
    char line[600];
    std::snprintf(line, sizeof line, "Image file %s could not be loaded: %s\n", path,
                  reason.c_str());
    kitReport(line);
}

std::shared_ptr<SDL_Texture> ownTexture(SDL_Texture* texture) {
    return std::shared_ptr<SDL_Texture>(texture, SDL_DestroyTexture);
}

ImageHandle addImage(ImageEntry entry) {
    std::vector<ImageEntry>& images = graphics().images;
    images.push_back(std::move(entry));
    return static_cast<ImageHandle>(images.size() - 1);
}

}  // namespace

ImageHandle loadImageFile(const char* path, int) {
    if (!graphicsReady() || path == nullptr) return -1;
    FileBytes bytes;
    const char* reason = "";
    if (!readWholeStream(path, bytes, &reason)) {
        logImageError(path, reason);
        return -1;
    }
    DecodedImage image;
    std::string error;
    if (!decodePng(bytes.data(), bytes.size(), image, error)) {
        logImageError(path, error);
        return -1;
    }
    // The kit blends modulated draws itself from the image's pixels, which a streaming texture
    // gives back.
    const bool readable = graphics().readableImages;
    SDL_Texture* texture =
        SDL_CreateTexture(graphics().renderer, SDL_PIXELFORMAT_ARGB8888,
                          readable ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                          image.width, image.height);
    if (texture == nullptr ||
        SDL_UpdateTexture(texture, nullptr, image.pixels.get(), image.width * 4) != 0) {
        logImageError(path, SDL_GetError());
        if (texture != nullptr) SDL_DestroyTexture(texture);
        return -1;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return addImage(ImageEntry{ownTexture(texture), SDL_Rect{0, 0, image.width, image.height},
                               false, readable, nullptr});
}

ImageHandle deriveSubImage(int x, int y, int width, int height, ImageHandle source) {
    const ImageEntry* parent = findImage(source);
    if (parent == nullptr || width <= 0 || height <= 0) return -1;
    // The view is cut to its source: it never shows pixels beyond the source's edges. Summed
    // wider than an int, so that any rectangle serves.
    const SDL_Rect& within = parent->rect;
    const int64_t left = std::max<int64_t>(int64_t{within.x} + x, within.x);
    const int64_t top = std::max<int64_t>(int64_t{within.y} + y, within.y);
    const int64_t right =
        std::min<int64_t>(int64_t{within.x} + x + width, int64_t{within.x} + within.w);
    const int64_t bottom =
        std::min<int64_t>(int64_t{within.y} + y + height, int64_t{within.y} + within.h);
    if (left >= right || top >= bottom) return -1;
    ImageEntry view = *parent;
    // Inside the source, so each fits an int.
    view.rect = SDL_Rect{static_cast<int>(left), static_cast<int>(top),
                         static_cast<int>(right - left), static_cast<int>(bottom - top)};
    view.drawable = false;
    return addImage(std::move(view));
}

ImageHandle createBlankImage(int width, int height, int transparent) {
    if (!graphicsReady() || width <= 0 || height <= 0 || width > maxImageSide ||
        height > maxImageSide)
        return -1;
    SDL_Renderer* renderer = graphics().renderer;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, width, height);
    if (texture == nullptr) return -1;
    SDL_SetRenderTarget(renderer, texture);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, transparent ? 0 : 255);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderClear(renderer);
    applyDrawTarget();
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    ImageEntry image{ownTexture(texture), SDL_Rect{0, 0, width, height}, true, false, nullptr};
    // On the kit's own back surface, captures keep their pixels for the kit's own scaling.
    if (!transparent && backBufferIsOwnSurface())
        image.keptPixels = std::make_shared<KeptPixels>(KeptPixels{
            width, height, std::vector<Uint32>(static_cast<size_t>(width) * height, 0), true});
    return addImage(std::move(image));
}

// Every image is one texture already, so there is nothing to split or to keep whole.
int allowImageSplitting(int /*allowed*/) { return 0; }

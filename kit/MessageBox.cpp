#include <SDL.h>

#include <cstdio>

#include "kit/SystemCalls.h"
#include "kit/internal/KitState.h"

void showErrorMessageBox(const char* text, const char* caption) {
    if (text == nullptr) text = "";
    if (caption == nullptr) caption = "";
    // Without a display the message goes to standard error and the program goes on.
    if (!videoDriverIsHeadless() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, kitRuntime().window) == 0)
        return;
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

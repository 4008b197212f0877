#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "kit/KitLog.h"
#include "kit/SystemCalls.h"
#include "kit/internal/KitState.h"

namespace {

// SDL's box on X11 draws with the server's core fonts, which have no Japanese
// glyphs on a usual desktop: GTK 3 draws the box where it can. It is loaded when
// the first box is shown, so that a run without one never pays for it, and its
// few calls are declared here by hand (the kit builds without GTK's headers).
class GtkMessageBox {
public:
    // False when GTK cannot be loaded or cannot open the display.
    bool show(const char* text, const char* caption, SDL_Window* owner);

private:
    enum class State { NotTried, Ready, Unavailable };
    // GTK's values of the enums used here.
    static constexpr int dialogModal = 1;
    static constexpr int messageError = 3;
    static constexpr int buttonsOk = 1;
    static constexpr int iconSizeDialog = 6;
    static constexpr int positionCentre = 1;
    static constexpr int logLevelMessage = 1 << 5;

    bool load();
    template <typename Function>
    bool find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(library_, name));
        return function != nullptr;
    }
    void setOwner(void* box, SDL_Window* owner);

    State state_ = State::NotTried;
    void* library_ = nullptr;
    void (*disableSetlocale_)() = nullptr;
    void (*setAllowedBackends_)(const char*) = nullptr;
    int (*initCheck_)(int*, char***) = nullptr;
    void* (*newMessageDialog_)(void*, int, int, int, const char*, ...) = nullptr;
    void* (*newImageFromIconName_)(const char*, int) = nullptr;
    void (*setMessageDialogImage_)(void*, void*) = nullptr;
    void (*setObjectProperties_)(void*, const char*, ...) = nullptr;
    void (*setWindowTitle_)(void*, const char*) = nullptr;
    void (*setWindowPosition_)(void*, int) = nullptr;
    void (*showWidget_)(void*) = nullptr;
    void (*realizeWidget_)(void*) = nullptr;
    void* (*widgetWindow_)(void*) = nullptr;
    int (*runDialog_)(void*) = nullptr;
    void (*destroyWidget_)(void*) = nullptr;
    int (*eventsPending_)() = nullptr;
    int (*mainIteration_)() = nullptr;
    void* (*defaultDisplay_)() = nullptr;
    void* (*foreignX11Window_)(void*, unsigned long) = nullptr;
    void (*setTransientFor_)(void*, void*) = nullptr;
    void (*unrefObject_)(void*) = nullptr;
    unsigned (*setLogHandler_)(const char*, int, void (*)(const char*, int, const char*, void*),
                               void*) = nullptr;
    void (*removeLogHandler_)(const char*, unsigned) = nullptr;
};

bool GtkMessageBox::load() {
    if (state_ != State::NotTried) return state_ == State::Ready;
    state_ = State::Unavailable;
    library_ = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) return false;
    bool found =
        find(disableSetlocale_, "gtk_disable_setlocale") &&
        find(setAllowedBackends_, "gdk_set_allowed_backends") &&
        find(initCheck_, "gtk_init_check") && find(newMessageDialog_, "gtk_message_dialog_new") &&
        find(newImageFromIconName_, "gtk_image_new_from_icon_name") &&
        find(setMessageDialogImage_, "gtk_message_dialog_set_image") &&
        find(setObjectProperties_, "g_object_set") &&
        find(setWindowTitle_, "gtk_window_set_title") &&
        find(setWindowPosition_, "gtk_window_set_position") &&
        find(showWidget_, "gtk_widget_show") && find(realizeWidget_, "gtk_widget_realize") &&
        find(widgetWindow_, "gtk_widget_get_window") && find(runDialog_, "gtk_dialog_run") &&
        find(destroyWidget_, "gtk_widget_destroy") && find(eventsPending_, "gtk_events_pending") &&
        find(mainIteration_, "gtk_main_iteration") &&
        find(defaultDisplay_, "gdk_display_get_default") &&
        find(foreignX11Window_, "gdk_x11_window_foreign_new_for_display") &&
        find(setTransientFor_, "gdk_window_set_transient_for") &&
        find(unrefObject_, "g_object_unref") && find(setLogHandler_, "g_log_set_handler") &&
        find(removeLogHandler_, "g_log_remove_handler");
    if (!found) return false;
    // The program's locale stays as it is.
    disableSetlocale_();
    // On SDL's X11 window the box must be an X11 window too, to be owned by it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) setAllowedBackends_("x11");
    if (initCheck_(nullptr, nullptr) == 0) return false;
    state_ = State::Ready;
    return true;
}

void GtkMessageBox::setOwner(void* box, SDL_Window* owner) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (owner == nullptr || !SDL_GetWindowWMInfo(owner, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    realizeWidget_(box);
    void* ownerWindow = foreignX11Window_(defaultDisplay_(), info.info.x11.window);
    if (ownerWindow == nullptr) return;
    setTransientFor_(widgetWindow_(box), ownerWindow);
    unrefObject_(ownerWindow);
}

bool GtkMessageBox::show(const char* text, const char* caption, SDL_Window* owner) {
    if (!load()) return false;
    void* box = newMessageDialog_(nullptr, dialogModal, messageError, buttonsOk, "%s", text);
    setWindowTitle_(box, caption);
    // GTK 3 no longer shows the error icon by itself; an image makes the box one of
    // no type, so the type is given again.
    void* icon = newImageFromIconName_("dialog-error", iconSizeDialog);
    setMessageDialogImage_(box, icon);
    showWidget_(icon);
    setObjectProperties_(box, "message-type", messageError, nullptr);
    setWindowPosition_(box, positionCentre);
    setOwner(box, owner);
    // GTK complains on standard error of a box whose owner is no GTK window.
    unsigned quiet = setLogHandler_(
        "Gtk", logLevelMessage, [](const char*, int, const char*, void*) {}, nullptr);
    runDialog_(box);
    removeLogHandler_("Gtk", quiet);
    destroyWidget_(box);
    // Let the display server take the box away before the program goes on.
    while (eventsPending_() != 0) mainIteration_();
    return true;
}

GtkMessageBox& gtkMessageBox() {
    static GtkMessageBox box;
    return box;
}

}  // namespace

bool showErrorMessageBoxOnScreen(const char* text, const char* caption) {
    if (text == nullptr) text = "";
    if (caption == nullptr) caption = "";
    if (videoDriverIsHeadless()) return false;
    SDL_Window* owner = kitRuntime().window;
    if (gtkMessageBox().show(text, caption, owner)) return true;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, owner) == 0;
}

void showErrorMessageBox(const char* text, const char* caption) {
    // Without a display the message is said as every other line is, and the program goes on.
    if (showErrorMessageBoxOnScreen(text, caption)) return;
    const std::string line = std::string(caption != nullptr ? caption : "") + ": " +
                             (text != nullptr ? text : "") + "\n";
    kitReport(line.c_str());
}

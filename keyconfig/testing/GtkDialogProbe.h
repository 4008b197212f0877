#pragma once
// The window test's view of the GTK dialog: what the user sees and does, from
// inside the modal run.

#include <functional>
#include <string>
#include <vector>

#include "keyconfig/gtk/GtkDialogWindow.h"

class GtkDialogProbe {
public:
    struct ControlView {
        int id;
        ControlKind kind;
        std::string text;
        int x, y, width, height;  // pixels in the window
        bool focusable;
        bool editable;
        bool isDefault;
    };
    struct Rect {
        int x, y, width, height;
    };
    enum class Key { Return, Escape };

    explicit GtkDialogProbe(GtkDialogWindow& window);
    ~GtkDialogProbe();
    GtkDialogProbe(const GtkDialogProbe&) = delete;
    GtkDialogProbe& operator=(const GtkDialogProbe&) = delete;

    // Called once inside the modal run, when the dialog has been shown.
    void setShownHook(std::function<void(GtkDialogProbe&)> hook);

    int focusedControl() const;
    std::string caption() const;
    // Every control in template order.
    std::vector<ControlView> controlViews() const;
    Rect windowRect() const;
    Rect workArea() const;
    // The sizes of the window's icons.
    std::vector<int> iconSizes() const;
    bool isModal() const;
    // The controls that Tab visits from the one with the focus, one lap.
    std::vector<int> tabOrder();
    // Sends a key press to the control with the focus, through the display server.
    bool sendKey(Key key);
    void clickControl(int controlId);
    // Runs the event loop for that long (it returns early once the dialog ends).
    void runFor(int milliseconds);
    bool saveScreenshot(const std::string& path) const;

private:
    struct Signals;  // GTK's callbacks

    GtkDialogWindow& window_;
    GtkDialogWindow::Impl& impl_;
    std::function<void(GtkDialogProbe&)> shownHook_;
    unsigned long mapHook_ = 0;
};

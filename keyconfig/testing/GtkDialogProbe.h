#pragma once
// The window test's view of the GTK dialog: what the user sees and does, from
// inside the modal run.

#include <cstdint>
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
    // The borders and title bar that a window manager puts around a window.
    struct FrameBorders {
        int left, right, top, bottom;
    };
    // A frame of the usual shape: a title bar and thin borders.
    static constexpr FrameBorders typicalFrame{2, 2, 24, 2};

    // What a window asks of the window manager's frame, as the display server holds it.
    struct FrameRequest {
        bool dialogType;   // the window type is dialog
        bool fixedSize;    // its smallest and largest sizes are one size
        long functions;    // Motif's functions asked for, -1 when none are named
        long decorations;  // Motif's decorations asked for, -1 when none are named
    };
    // Motif's function and decoration bits that a dialog with the close box alone asks for
    // (the window menu keeps the icon in the title bar).
    static constexpr long motifMoveAndClose = 0x04 | 0x20;
    static constexpr long motifBorderTitleAndMenu = 0x02 | 0x08 | 0x10;

    // A message box on screen.
    struct MessageBoxView {
        std::string caption;
        std::string text;
        bool isError;         // an error message
        bool showsErrorIcon;  // an error icon is on show beside the text
        bool ownedByDialog;   // the display server knows the dialog's window as its owner
        Rect rect;            // the box as shown, without a window manager's frame
        Rect framedRect;      // where a window manager puts the box in a typicalFrame
        FrameRequest frame;
    };

    explicit GtkDialogProbe(GtkDialogWindow& window);
    ~GtkDialogProbe();
    GtkDialogProbe(const GtkDialogProbe&) = delete;
    GtkDialogProbe& operator=(const GtkDialogProbe&) = delete;

    // Called once inside the modal run, when the dialog has been shown.
    void setShownHook(std::function<void(GtkDialogProbe&)> hook);
    // Called for each message box the dialog shows, once it is on screen; the box
    // is closed with its OK button when the hook returns.
    void setMessageBoxHook(std::function<void(GtkDialogProbe&, const MessageBoxView&)> hook);

    int focusedControl() const;
    std::string caption() const;
    // Every control in template order.
    std::vector<ControlView> controlViews() const;
    // The window as shown, without a window manager's frame.
    Rect windowRect() const;
    // Where a window manager that follows the X conventions (ICCCM) puts the window
    // in a frame of these borders, going by the place and the gravity the window asks for.
    Rect framedRect(const FrameBorders& frame) const;
    Rect workArea() const;
    FrameRequest frameRequest() const;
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
    // The colour (0xRRGGBB) of one pixel of the window's content.
    uint32_t pixel(int x, int y) const;

private:
    struct Signals;  // GTK's callbacks

    GtkDialogWindow& window_;
    GtkDialogWindow::Impl& impl_;
    std::function<void(GtkDialogProbe&)> shownHook_;
    std::function<void(GtkDialogProbe&, const MessageBoxView&)> messageBoxHook_;
    unsigned long mapHook_ = 0;
};

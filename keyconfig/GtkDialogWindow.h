#pragma once
// The dialog layer on GTK 3: a modal dialog window built from a template, with
// its controls at the template's places in the template's font and tab order.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "keyconfig/DialogWindow.h"

class GtkDialogWindow : public DialogWindow {
public:
    // Opens the display; false when there is none.
    static bool startToolkit(int& argc, char**& argv);

    GtkDialogWindow();
    ~GtkDialogWindow() override;
    GtkDialogWindow(const GtkDialogWindow&) = delete;
    GtkDialogWindow& operator=(const GtkDialogWindow&) = delete;

    int runModal(const DialogTemplate& dialogTemplate, CDialog& dialog) override;
    void endDialog(int result) override;
    int focusedControl() const override;
    void setFocus(int controlId) override;
    void setControlData(int controlId, int32_t value) override;
    int32_t controlData(int controlId) const override;
    void setControlText(int controlId, const char* text) override;
    void setIcon(int iconId) override;
    void centreOnWorkArea() override;
    void startTimer(int timerId, int milliseconds) override;
    void stopTimer(int timerId) override;
    void showErrorMessage(const char* text, const char* caption) override;
    void* nativeWindow() const override;

    // For the window test: what the user sees and does, from inside the modal run.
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
    // Called once inside the modal run, when the dialog has been shown.
    void setShownHook(std::function<void(GtkDialogWindow&)> hook);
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
    enum class Key { Return, Escape };
    // Sends a key press to the control with the focus, through the display server.
    bool sendKey(Key key);
    void clickControl(int controlId);
    // Runs the event loop for that long (it returns early once the dialog ends).
    void runFor(int milliseconds);
    bool saveScreenshot(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

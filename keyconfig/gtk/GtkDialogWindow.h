#pragma once
// The dialog layer on GTK 3: a modal dialog window built from a template, with
// its controls at the template's places in the template's font and tab order.

#include <memory>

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

    struct Impl;

private:
    // The window test looks at the controls and acts as the user (keyconfig/testing/).
    friend class GtkDialogProbe;

    std::unique_ptr<Impl> impl_;
};

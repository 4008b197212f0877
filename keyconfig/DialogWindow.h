#pragma once
// The dialog manager's calls that a dialog makes on its window, so that the
// dialog's logic runs on a real toolkit or on a test double alike.

#include <cstdint>

#include "keyconfig/DialogTemplate.h"

class CDialog;

// What the dialog layer tells a dialog, with the parameter each carries.
enum DialogMessage : int32_t {
    DialogInit,        // the controls exist, the window is not shown yet
    DialogTimer,       // a timer started with startTimer ran out (parameter: its id)
    DialogCommand,     // a control was used (parameter: its id; IDCANCEL for Esc)
    DialogSysCommand,  // a window-menu command (parameter: SysCommandClose for the close box)
    DialogDestroy,     // the window is going away
};

// Command and system-command numbers that the dialog layer sends.
constexpr int IDCANCEL = 2;
constexpr int SysCommandClose = 0xF060;

class DialogWindow {
public:
    virtual ~DialogWindow() = default;

    // Builds the dialog from its template, sends DialogInit (an answer of 1 puts
    // the focus on the first tab stop), shows it and runs it until endDialog,
    // then sends DialogDestroy. Answers endDialog's result, -1 when the window
    // could not be made.
    virtual int runModal(const DialogTemplate& dialogTemplate, CDialog& dialog) = 0;
    // Ends the modal run once the current message has been handled.
    virtual void endDialog(int result) = 0;

    // The control with the keyboard focus while the dialog is the active
    // window; 0 for none (another window is active, or no control has it).
    virtual int focusedControl() const = 0;
    virtual void setFocus(int controlId) = 0;
    // A number that the dialog keeps with a control (0 until set).
    virtual void setControlData(int controlId, int32_t value) = 0;
    virtual int32_t controlData(int controlId) const = 0;
    virtual void setControlText(int controlId, const char* text) = 0;

    // Gives the window the dialog's icon.
    virtual void setIcon(int iconId) = 0;
    // Centres the window, frame included, on the work area of its screen.
    virtual void centreOnWorkArea() = 0;
    // Sends DialogTimer every `milliseconds` until stopTimer.
    virtual void startTimer(int timerId, int milliseconds) = 0;
    virtual void stopTimer(int timerId) = 0;
    // A modal error message box owned by the dialog (UTF-8).
    virtual void showErrorMessage(const char* text, const char* caption) = 0;

    // The toolkit's window object, for the kit to run on; null before runModal.
    virtual void* nativeWindow() const = 0;
};

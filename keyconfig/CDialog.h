#pragma once
// A minimal base for a modal dialog: the dialog layer it runs on, its window,
// and its message handler.

#include "keyconfig/DialogWindow.h"

class CDialog {
public:
    virtual ~CDialog() = default;

    // Handles one message; the answer is the message's result (see DialogWindow).
    virtual int handleMessage(DialogWindow& window, DialogMessage message, int parameter) = 0;

    // The dialog layer whose windows the dialog runs in.
    CDialog& setInstance(DialogWindow& instance);
    // Runs the dialog modally from the template; endDialog's result.
    int showModal(const DialogTemplate& dialogTemplate);
    void setWindow(DialogWindow* dialogWindow);

    DialogWindow* window = nullptr;
    DialogWindow* instance = nullptr;
};

#pragma once
// A dialog layer without a display: it keeps each control's text, data and the
// focus as plain values, and runs a scripted session in place of a user.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "keyconfig/CDialog.h"

class TestDialogWindow : public DialogWindow {
public:
    using Script = std::function<void(TestDialogWindow&)>;

    // What runModal does between DialogInit and DialogDestroy, while the dialog runs.
    void setScript(Script script) { script_ = std::move(script); }

    int runModal(const DialogTemplate& dialogTemplate, CDialog& dialog) override {
        dialog_ = &dialog;
        for (const DialogControl& control : dialogTemplate.controls) {
            if (control.id == IDC_STATIC) continue;
            texts[control.id] = control.text;
            data_[control.id] = 0;
        }
        firstTabStop_ = dialogTemplate.controls.front().id;
        initResult = send(DialogInit, 0);
        if (initResult == 1) focus = firstTabStop_;
        if (!ended && script_) script_(*this);
        send(DialogDestroy, 0);
        dialog_ = nullptr;
        return ended ? endResult : -1;
    }
    void endDialog(int result) override {
        if (ended) return;
        ended = true;
        endResult = result;
    }

    int focusedControl() const override { return focus; }
    void setFocus(int controlId) override { focus = controlId; }
    void setControlData(int controlId, int32_t value) override { data_[controlId] = value; }
    int32_t controlData(int controlId) const override {
        auto found = data_.find(controlId);
        return found == data_.end() ? 0 : found->second;
    }
    void setControlText(int controlId, const char* text) override { texts[controlId] = text; }
    void setIcon(int iconId) override { this->iconId = iconId; }
    void centreOnWorkArea() override { centred = true; }
    void startTimer(int timerId, int milliseconds) override { timers[timerId] = milliseconds; }
    void stopTimer(int timerId) override { timers.erase(timerId); }
    void showErrorMessage(const char* text, const char* caption) override {
        messages.emplace_back(caption, text);
        if (whileBoxShows) whileBoxShows();
    }
    void* nativeWindow() const override { return const_cast<TestDialogWindow*>(this); }

    // The user's side, for scripts: one timer tick, a control used, the close box.
    int tick() { return send(DialogTimer, IDT_POLL); }
    int command(int controlId) { return send(DialogCommand, controlId); }
    int closeBox() { return send(DialogSysCommand, SysCommandClose); }

    std::map<int, std::string> texts;
    std::map<int, int> timers;
    std::vector<std::pair<std::string, std::string>> messages;  // caption, text
    // Runs while each error box is open, as the player reads it.
    std::function<void()> whileBoxShows;
    int focus = 0;
    int iconId = 0;
    bool centred = false;
    int initResult = 0;
    bool ended = false;
    int endResult = 0;

private:
    int send(DialogMessage message, int parameter) {
        return dialog_->handleMessage(*this, message, parameter);
    }

    Script script_;
    CDialog* dialog_ = nullptr;
    std::map<int, int32_t> data_;
    int firstTabStop_ = 0;
};

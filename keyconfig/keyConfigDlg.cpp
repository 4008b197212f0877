#include "keyconfig/keyConfigDlg.h"

#include <cstdio>
#include <string>

#include "kit/Input.h"
#include "kit/Kit.h"
#include "kit/KitLog.h"
#include "records/SaveFileLock.h"

const std::array<KeyEntryInfo, keyEntryCount> keyEntryTable = {{
    {IDC_KEY_S, "Sキー", &SaveData::buttonMaskS},
    {IDC_KEY_Z, "Zキー", &SaveData::buttonMaskZ},
    {IDC_KEY_A, "Aキー", &SaveData::buttonMaskA},
    {IDC_KEY_W, "Wキー", &SaveData::buttonMaskW},
    {IDC_KEY_X, "Xキー", &SaveData::buttonMaskX},
    {IDC_KEY_C, "Cキー", &SaveData::buttonMaskC},
    {IDC_KEY_V, "Vキー", &SaveData::buttonMaskV},
    {IDC_KEY_B, "Bキー", &SaveData::buttonMaskB},
}};

const std::array<int32_t, joypadButtonCount> buttonMaskTable = [] {
    std::array<int32_t, joypadButtonCount> masks{};
    for (int k = 0; k < joypadButtonCount; ++k)
        masks[k] = static_cast<int32_t>(1u << (k + firstButtonBit));
    return masks;
}();

int32_t maskToButton(int32_t mask) {
    for (int k = 0; k < joypadButtonCount; ++k)
        if (mask == buttonMaskTable[k]) return k;
    return -1;
}

void setEntryText(const char* text, DialogWindow& dialogWindow, int controlId) {
    dialogWindow.setControlText(controlId, text);
}

namespace {

// The entry index of a control, -1 when it is not one of the entries.
int entryOfControl(const DialogWindow& dialogWindow, int controlId) {
    for (const KeyEntryInfo& entry : keyEntryTable)
        if (entry.controlId == controlId) return dialogWindow.controlData(controlId);
    return -1;
}

}  // namespace

int keyConfigDlg::handleMessage(DialogWindow& dialogWindow, DialogMessage message, int parameter) {
    switch (message) {
        case DialogInit:
            return startUp(dialogWindow);
        case DialogTimer:
            if (pumpMessages() == -1) {
                dialogWindow.endDialog(IDC_CANCEL_BUTTON);
                return 1;
            }
            pollJoypad();
            return 0;
        case DialogCommand:
            switch (parameter) {
                case IDC_CLEAR_BUTTON:
                    clearEntries();
                    return 0;
                case IDC_CANCEL_BUTTON:
                    dialogWindow.endDialog(1);
                    return 1;
                case IDC_OK_BUTTON:
                    // The dialog closes either way; a failure was shown, and the exit says it.
                    saveFailed = !saveEntries();
                    dialogWindow.endDialog(1);
                    return 1;
                default:  // Esc among them: it does not close the dialog
                    return 0;
            }
        case DialogSysCommand:
            if (parameter == SysCommandClose) dialogWindow.endDialog(8);
            return 0;
        case DialogDestroy:
            dialogWindow.stopTimer(IDT_POLL);
            shutdownKit();
            return 1;
    }
    return 0;
}

int keyConfigDlg::startUp(DialogWindow& dialogWindow) {
    setWindow(&dialogWindow);
    // The kit reads the joypad only; the dialog is the window it runs on.
    disableGraphics(1);
    adoptWindow(dialogWindow.nativeWindow());
    setLogFileEnabled(0);
    if (initKit() == -1) {
        dialogWindow.endDialog(IDC_CANCEL_BUTTON);
        return -1;
    }
    dialogWindow.setIcon(IDI_KEYCONFIG);
    dialogWindow.centreOnWorkArea();
    for (int k = 0; k < keyEntryCount; ++k)
        dialogWindow.setControlData(keyEntryTable[k].controlId, k);
    loadEntries();
    dialogWindow.startTimer(IDT_POLL, pollIntervalMilliseconds);
    return 1;
}

void keyConfigDlg::pollJoypad() {
    const auto state = static_cast<uint32_t>(readJoypadBits(1));
    int captured = -1;
    bool heldStillDown = false;
    for (int bit = firstButtonBit; bit < 32; ++bit) {
        if ((state & (1u << bit)) == 0) continue;
        if (bit != heldButtonBit) {
            captured = bit;
            break;
        }
        heldStillDown = true;
    }
    if (captured < 0) {
        if (!heldStillDown) heldButtonBit = -1;
        return;
    }
    heldButtonBit = captured;
    // A press while a push button (or another window) has the focus changes nothing.
    int k = entryOfControl(*window, window->focusedControl());
    if (k < 0 || k >= keyEntryCount) return;
    entryButton[k] = captured - firstButtonBit;
    showEntry(k);
    if (k < keyEntryCount - 1) window->setFocus(keyEntryTable[k + 1].controlId);
}

void keyConfigDlg::showEntry(int k) {
    if (entryButton[k] < 0) {
        setEntryText(noButtonText, *window, keyEntryTable[k].controlId);
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "Button%d", entryButton[k] + 1);
    setEntryText(text, *window, keyEntryTable[k].controlId);
}

void keyConfigDlg::loadEntries() {
    SaveData saveData;
    if (saveData.load() != LoadOk) {
        window->showErrorMessage(saveLoadErrorText, keyConfigErrorCaption);
        return;
    }
    for (int k = 0; k < keyEntryCount; ++k) {
        entryButton[k] = maskToButton(saveData.*keyEntryTable[k].mask);
        showEntry(k);
    }
}

bool keyConfigDlg::saveEntries() {
    // The lock is gone before any box: a game must never wait on the player's reading.
    switch (writeEntries()) {
        case SaveStep::Saved:
            return true;
        case SaveStep::ReadFailed:
            tellNotSaved("reading", saveLoadErrorText);
            return false;
        case SaveStep::WriteFailed:
            break;
    }
    tellNotSaved("writing", saveWriteErrorText);
    return false;
}

keyConfigDlg::SaveStep keyConfigDlg::writeEntries() const {
    // A game writing its ranking finishes first; then the file is read again, so that the
    // ranking it wrote meanwhile stays.
    const SaveFileLock lock;
    if (lock.refused()) return SaveStep::WriteFailed;
    SaveData saveData;
    if (saveData.load() != LoadOk) return SaveStep::ReadFailed;
    // An entry without a button keeps the mask the file has, so nothing the
    // player did not change is lost.
    for (int k = 0; k < keyEntryCount; ++k)
        if (entryButton[k] >= 0) saveData.*keyEntryTable[k].mask = buttonMaskTable[entryButton[k]];
    return saveData.save() ? SaveStep::Saved : SaveStep::WriteFailed;
}

void keyConfigDlg::tellNotSaved(const char* step, const char* boxText) {
    kitReportLine(std::string(step) + " the save file " + saveFilePath +
                  " failed; the buttons are not saved.");
    window->showErrorMessage(boxText, keyConfigErrorCaption);
}

void keyConfigDlg::clearEntries() {
    for (const KeyEntryInfo& entry : keyEntryTable)
        setEntryText(noButtonText, *window, entry.controlId);
}

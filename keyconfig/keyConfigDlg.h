#pragma once
// The key-configuration dialog: captures joypad buttons into eight key entries
// and writes their masks into the save file.

#include <array>
#include <cstdint>

#include "keyconfig/CDialog.h"
#include "records/SaveData.h"

constexpr int keyEntryCount = 8;
constexpr int joypadButtonCount = 28;
constexpr int firstButtonBit = 4;

// One key entry: its control, label and save-file field, in entry order (the
// index k of keyConfigDlg::entryButton is the control's data).
struct KeyEntryInfo {
    int controlId;
    const char* label;
    int32_t SaveData::*mask;
};
extern const std::array<KeyEntryInfo, keyEntryCount> keyEntryTable;

// The mask written for button index k: 1 << (k + 4).
extern const std::array<int32_t, joypadButtonCount> buttonMaskTable;

// The button index 0..27 of a mask with exactly one of the bits 4..31 set and
// no other bit; -1 for anything else.
int32_t maskToButton(int32_t mask);

// The tool's error boxes: one caption, a text for a save file it cannot read and one for a save
// file it cannot write.
constexpr const char* keyConfigErrorCaption = "キーコンフィグエラー";
constexpr const char* saveLoadErrorText = "セーブファイルの読み込みに失敗しました。";
constexpr const char* saveWriteErrorText = "セーブファイルの書き込みに失敗しました。";
constexpr const char* noButtonText = "------";
constexpr int pollIntervalMilliseconds = 10;

class keyConfigDlg : public CDialog {
public:
    int handleMessage(DialogWindow& dialogWindow, DialogMessage message, int parameter) override;

    // One timer tick: captures the lowest newly pressed button into the entry
    // that has the focus, and moves the focus on.
    void pollJoypad();
    // Reads the save file and shows its assignments.
    void loadEntries();
    // Reads the save file again and writes it with the entries' masks. False, after telling the
    // user in a box and on standard error, when nothing was saved (the file did not load, or
    // could not be written: it stays as it was).
    bool saveEntries();
    // Shows every entry as unassigned; the assignments themselves stay.
    void clearEntries();

    // Per entry the assigned button index 0..27, -1 for none.
    std::array<int32_t, keyEntryCount> entryButton = {-1, -1, -1, -1, -1, -1, -1, -1};
    // The JoypadBits bit of the button captured last while it stays down, -1 for none.
    int32_t heldButtonBit = -1;
    // OK saved nothing: the program ends with a failure.
    bool saveFailed = false;

private:
    // How a save of the entries went.
    enum class SaveStep { Saved, ReadFailed, WriteFailed };
    int startUp(DialogWindow& dialogWindow);
    // The file work of saveEntries, under the save file's lock.
    SaveStep writeEntries() const;
    // Says on standard error and in the box that OK saved nothing: `step` ("reading" or
    // "writing") the save file failed.
    void tellNotSaved(const char* step, const char* boxText);
    void showEntry(int k);
};

void setEntryText(const char* text, DialogWindow& dialogWindow, int controlId);

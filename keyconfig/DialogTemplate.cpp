#include "keyconfig/DialogTemplate.h"

#include <array>

namespace {

constexpr DialogControl entry(int id, int x, int y) {
    return {id, ControlKind::Entry, "", x, y, 45, 14, true, true, false};
}
constexpr DialogControl button(int id, const char* text, int x, bool isDefault) {
    return {id, ControlKind::PushButton, text, x, 70, 45, 15, true, false, isDefault};
}
constexpr DialogControl label(const char* text, int x, int y) {
    return {IDC_STATIC, ControlKind::Label, text, x, y, 30, 8, false, false, false};
}

// The buttons show Clear, OK, Cancel from left to right, but OK comes first in
// the tab order.
constexpr std::array<DialogControl, 19> keyConfigControls = {{
    entry(IDC_KEY_S, 5, 20),
    entry(IDC_KEY_Z, 55, 20),
    entry(IDC_KEY_A, 105, 20),
    entry(IDC_KEY_W, 155, 20),
    entry(IDC_KEY_X, 5, 50),
    entry(IDC_KEY_C, 55, 50),
    entry(IDC_KEY_V, 105, 50),
    entry(IDC_KEY_B, 155, 50),
    button(IDC_OK_BUTTON, "OK", 105, true),
    button(IDC_CANCEL_BUTTON, "キャンセル", 155, false),
    button(IDC_CLEAR_BUTTON, "クリア", 55, false),
    label("Sキー", 6, 8),
    label("Zキー", 56, 8),
    label("Aキー", 106, 8),
    label("Wキー", 156, 8),
    label("Xキー", 6, 40),
    label("Cキー", 56, 40),
    label("Vキー", 106, 40),
    label("Bキー", 156, 40),
}};

}  // namespace

const DialogTemplate keyConfigTemplate = {
    IDD_KEYCONFIG, "Tessavin キーコンフィグ", "ＭＳ Ｐゴシック", 9, 205, 90, keyConfigControls,
};

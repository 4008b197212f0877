#pragma once
// The key-configuration dialog as a template: its caption, font, size and
// controls in dialog units, in tab order, as every dialog layer builds it.

#include <cstdint>
#include <span>

// Resource and control numbers of the dialog.
enum KeyConfigResource : int {
    IDD_KEYCONFIG = 101,
    IDI_KEYCONFIG = 102,
    IDT_POLL = 100,
};

enum KeyConfigControlId : int {
    IDC_CLEAR_BUTTON = 1009,
    IDC_CANCEL_BUTTON = 1010,
    IDC_OK_BUTTON = 1011,
    IDC_KEY_S = 1101,
    IDC_KEY_Z = 1102,
    IDC_KEY_A = 1103,
    IDC_KEY_W = 1104,
    IDC_KEY_X = 1105,
    IDC_KEY_C = 1106,
    IDC_KEY_V = 1107,
    IDC_KEY_B = 1108,
    // The id of the labels, which nothing addresses.
    IDC_STATIC = -1,
};

enum class ControlKind : int32_t {
    Entry,       // a single-line text entry
    PushButton,  // a push button; at most one is the default
    Label,       // static text
};

struct DialogControl {
    int id;
    ControlKind kind;
    const char* text;
    int x, y, width, height;  // dialog units
    bool tabStop;
    bool readOnly;       // entries only
    bool defaultButton;  // push buttons only: Enter presses it
};

struct DialogTemplate {
    int id;
    const char* caption;
    const char* fontName;
    int fontPoints;
    int width, height;                        // dialog units of the client area
    std::span<const DialogControl> controls;  // template order, which is the tab order
};

extern const DialogTemplate keyConfigTemplate;

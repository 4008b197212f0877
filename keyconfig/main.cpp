// TessavinKeyconfig: assigns joypad buttons to the game's keys in the save file.
#include <cstdio>

#include "keyconfig/gtk/GtkDialogWindow.h"
#include "keyconfig/keyConfigDlg.h"

int main(int argc, char** argv) {
    if (!GtkDialogWindow::startToolkit(argc, argv)) {
        std::fprintf(stderr, "TessavinKeyconfig: cannot open the display\n");
        return 1;
    }
    GtkDialogWindow dialogLayer;
    keyConfigDlg dialog;
    dialog.setInstance(dialogLayer).showModal(keyConfigTemplate);
    return 0;
}

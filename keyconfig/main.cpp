// TessavinKeyconfig: assigns joypad buttons to the game's keys in the save file.
#include "keyconfig/KeyConfigFolder.h"
#include "keyconfig/KeyConfigReports.h"
#include "keyconfig/gtk/GtkDialogWindow.h"
#include "keyconfig/keyConfigDlg.h"
#include "kit/KitLog.h"
#include "kit/SystemCalls.h"

int main(int argc, char** argv) {
    // Before anything is said.
    startKeyConfigReports();
    // Where the game plays, the tool configures: the same data/saves.tss.
    enterKeyConfigFolder(programFolder());
    if (!GtkDialogWindow::startToolkit(argc, argv)) {
        kitReport("cannot open the display\n");
        return 1;
    }
    GtkDialogWindow dialogLayer;
    keyConfigDlg dialog;
    dialog.setInstance(dialogLayer).showModal(keyConfigTemplate);
    // A script (or a launcher) that runs the tool learns that OK saved nothing.
    return dialog.saveFailed ? 1 : 0;
}

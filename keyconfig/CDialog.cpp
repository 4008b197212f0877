#include "keyconfig/CDialog.h"

CDialog& CDialog::setInstance(DialogWindow& dialogLayer) {
    instance = &dialogLayer;
    return *this;
}

int CDialog::showModal(const DialogTemplate& dialogTemplate) {
    if (instance == nullptr) return -1;
    return instance->runModal(dialogTemplate, *this);
}

void CDialog::setWindow(DialogWindow* dialogWindow) { window = dialogWindow; }

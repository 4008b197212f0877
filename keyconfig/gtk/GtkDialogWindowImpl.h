#pragma once
// The GTK dialog window's state, shared by its source and the window test's probe.

#include <gtk/gtk.h>

#include <map>
#include <utility>
#include <vector>

#include "keyconfig/CDialog.h"
#include "keyconfig/gtk/GtkDialogWindow.h"

struct GtkDialogWindow::Impl {
    // The width and height that dialog units are measured in: the font's average
    // letter width (rounded) and its line height, in pixels.
    struct DialogBase {
        int x = 6;
        int y = 12;
    };
    // Where a window centred on the work area was asked to go.
    struct Placement {
        GdkRectangle work{0, 0, 0, 0};
        int x = 0, y = 0;
    };
    struct TimerSource {
        Impl* impl;
        int id;
    };

    GtkDialogWindow* owner = nullptr;
    CDialog* dialog = nullptr;
    GtkWidget* window = nullptr;
    GMainLoop* loop = nullptr;
    std::vector<std::pair<int, GtkWidget*>> controls;  // template order
    std::map<int, int32_t> data;
    std::map<int, guint> timers;
    DialogBase base;
    Placement placement;
    bool ended = false;
    int result = 0;

    int send(DialogMessage message, int parameter) {
        return dialog->handleMessage(*owner, message, parameter);
    }
    GtkWidget* control(int id) const {
        for (const auto& [controlId, widget] : controls)
            if (controlId == id && id != IDC_STATIC) return widget;
        return nullptr;
    }
    int idOf(GtkWidget* widget) const {
        for (const auto& [controlId, each] : controls)
            if (each == widget) return controlId;
        return 0;
    }
    int pixelsX(int units) const { return units * base.x / 4; }
    int pixelsY(int units) const { return units * base.y / 8; }

    // The work area of the primary monitor (the first one when none is primary).
    static GdkRectangle workArea();

    GtkWidget* build(const DialogTemplate& dialogTemplate);
    GtkWidget* makeControl(const DialogControl& control);

    static void onClicked(GtkButton* button, gpointer self);
    static gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean onTimer(gpointer timer);
};

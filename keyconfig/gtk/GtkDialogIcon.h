#pragma once
// The dialog's icon, drawn in code at every size a desktop asks for.

#include <gtk/gtk.h>

// A new list of GdkPixbuf icons (16 to 128 pixels); the caller frees the list
// and unrefs each icon.
GList* createDialogIcons();

#pragma once
// The few GTK calls that tests make on the kit's message box, looked up in the GTK that the kit
// loads (the same library once loaded): a test adds a timeout before the box is shown, and looks
// at the box from it while the box waits for the player.

#include <dlfcn.h>

constexpr const char* gtkLibrary = "libgtk-3.so.0";
// GTK's values of the enums used here.
constexpr int gtkMessageError = 3;
constexpr int gtkResponseOk = -5;

struct GtkCalls {
    struct List {
        void* data;
        List* next;
        List* previous;
    };
    unsigned (*addTimeout)(unsigned, int (*)(void*), void*);
    List* (*listToplevels)();
    void (*freeList)(List*);
    unsigned long (*messageDialogType)();
    int (*isInstanceOf)(void*, unsigned long);
    const char* (*windowTitle)(void*);
    void (*getProperties)(void*, const char*, ...);
    void (*imageIconName)(void*, const char**, int*);
    int (*isMapped)(void*);
    void* (*widgetWindow)(void*);
    void* (*internAtom)(const char*, int);
    int (*getWindowProperty)(void*, void*, void*, unsigned long, unsigned long, int, void**, int*,
                             int*, unsigned char**);
    void (*freeMemory)(void*);
    void (*respond)(void*, int);
    List* (*children)(void*);
    unsigned long (*labelType)();
    void* (*labelLayout)(void*);
    int (*unknownGlyphs)(void*);
    void (*unref)(void*);

    bool load(void* library) {
        return find(library, addTimeout, "g_timeout_add") &&
               find(library, listToplevels, "gtk_window_list_toplevels") &&
               find(library, freeList, "g_list_free") &&
               find(library, messageDialogType, "gtk_message_dialog_get_type") &&
               find(library, isInstanceOf, "g_type_check_instance_is_a") &&
               find(library, windowTitle, "gtk_window_get_title") &&
               find(library, getProperties, "g_object_get") &&
               find(library, imageIconName, "gtk_image_get_icon_name") &&
               find(library, isMapped, "gtk_widget_get_mapped") &&
               find(library, widgetWindow, "gtk_widget_get_window") &&
               find(library, internAtom, "gdk_atom_intern") &&
               find(library, getWindowProperty, "gdk_property_get") &&
               find(library, freeMemory, "g_free") &&
               find(library, respond, "gtk_dialog_response") &&
               find(library, children, "gtk_container_get_children") &&
               find(library, labelType, "gtk_label_get_type") &&
               find(library, labelLayout, "gtk_label_get_layout") &&
               find(library, unknownGlyphs, "pango_layout_get_unknown_glyphs_count") &&
               find(library, unref, "g_object_unref");
    }
    // The message box mapped on the screen, or null.
    void* shownMessageBox() const {
        List* windows = listToplevels();
        void* box = nullptr;
        for (List* each = windows; each != nullptr; each = each->next)
            if (isInstanceOf(each->data, messageDialogType()) && isMapped(each->data))
                box = each->data;
        freeList(windows);
        return box;
    }
    template <typename Function>
    static bool find(void* library, Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(library, name));
        return function != nullptr;
    }
};

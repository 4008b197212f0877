#include "keyconfig/testing/GtkDialogProbe.h"

#include <gtk/gtk.h>

#include "keyconfig/gtk/GtkDialogWindowImpl.h"

struct GtkDialogProbe::Signals {
    // Any widget's map-event passes here; the dialog's window starts the hook.
    static gboolean onMapped(GSignalInvocationHint*, guint count, const GValue* values,
                             gpointer self) {
        auto* probe = static_cast<GtkDialogProbe*>(self);
        if (count == 0 || probe->impl_.window == nullptr) return TRUE;
        if (g_value_get_object(&values[0]) != probe->impl_.window) return TRUE;
        if (probe->shownHook_) g_idle_add(onShown, probe);
        return TRUE;
    }
    static gboolean onShown(gpointer self) {
        auto* probe = static_cast<GtkDialogProbe*>(self);
        auto hook = std::move(probe->shownHook_);
        probe->shownHook_ = nullptr;
        if (!probe->impl_.ended && hook) hook(*probe);
        return G_SOURCE_REMOVE;
    }
};

GtkDialogProbe::GtkDialogProbe(GtkDialogWindow& window) : window_(window), impl_(*window.impl_) {
    mapHook_ = g_signal_add_emission_hook(g_signal_lookup("map-event", GTK_TYPE_WIDGET), 0,
                                          Signals::onMapped, this, nullptr);
}

GtkDialogProbe::~GtkDialogProbe() {
    g_signal_remove_emission_hook(g_signal_lookup("map-event", GTK_TYPE_WIDGET), mapHook_);
}

void GtkDialogProbe::setShownHook(std::function<void(GtkDialogProbe&)> hook) {
    shownHook_ = std::move(hook);
}

int GtkDialogProbe::focusedControl() const { return window_.focusedControl(); }

GtkDialogProbe::Rect GtkDialogProbe::workArea() const {
    GdkRectangle area = GtkDialogWindow::Impl::workArea();
    return {area.x, area.y, area.width, area.height};
}

std::string GtkDialogProbe::caption() const {
    const char* title = impl_.window ? gtk_window_get_title(GTK_WINDOW(impl_.window)) : nullptr;
    return title != nullptr ? title : "";
}

std::vector<GtkDialogProbe::ControlView> GtkDialogProbe::controlViews() const {
    std::vector<ControlView> views;
    for (const auto& [id, widget] : impl_.controls) {
        ControlView view{id, ControlKind::Label, "", 0, 0, 0, 0, false, false, false};
        if (GTK_IS_ENTRY(widget)) {
            view.kind = ControlKind::Entry;
            view.text = gtk_entry_get_text(GTK_ENTRY(widget));
            view.editable = gtk_editable_get_editable(GTK_EDITABLE(widget));
        } else if (GTK_IS_BUTTON(widget)) {
            view.kind = ControlKind::PushButton;
            view.text = gtk_button_get_label(GTK_BUTTON(widget));
            view.isDefault = gtk_widget_has_default(widget);
        } else if (GTK_IS_LABEL(widget)) {
            view.text = gtk_label_get_text(GTK_LABEL(widget));
        }
        GtkAllocation allocation;
        gtk_widget_get_allocation(widget, &allocation);
        view.x = allocation.x;
        view.y = allocation.y;
        view.width = allocation.width;
        view.height = allocation.height;
        view.focusable = gtk_widget_get_can_focus(widget);
        views.push_back(view);
    }
    return views;
}

GtkDialogProbe::Rect GtkDialogProbe::windowRect() const {
    Rect rect{0, 0, 0, 0};
    if (impl_.window == nullptr) return rect;
    GdkWindow* gdkWindow = gtk_widget_get_window(impl_.window);
    if (gdkWindow == nullptr) return rect;
    gdk_window_get_origin(gdkWindow, &rect.x, &rect.y);
    rect.width = gdk_window_get_width(gdkWindow);
    rect.height = gdk_window_get_height(gdkWindow);
    return rect;
}

std::vector<int> GtkDialogProbe::iconSizes() const {
    std::vector<int> sizes;
    if (impl_.window == nullptr) return sizes;
    GList* icons = gtk_window_get_icon_list(GTK_WINDOW(impl_.window));
    for (GList* each = icons; each != nullptr; each = each->next)
        sizes.push_back(gdk_pixbuf_get_width(GDK_PIXBUF(each->data)));
    g_list_free(icons);
    return sizes;
}

bool GtkDialogProbe::isModal() const {
    return impl_.window != nullptr && gtk_window_get_modal(GTK_WINDOW(impl_.window));
}

std::vector<int> GtkDialogProbe::tabOrder() {
    std::vector<int> order;
    if (impl_.window == nullptr) return order;
    int start = impl_.idOf(gtk_window_get_focus(GTK_WINDOW(impl_.window)));
    for (size_t i = 0; i <= impl_.controls.size(); ++i) {
        g_signal_emit_by_name(impl_.window, "move-focus", GTK_DIR_TAB_FORWARD);
        int id = impl_.idOf(gtk_window_get_focus(GTK_WINDOW(impl_.window)));
        order.push_back(id);
        if (id == start) break;
    }
    return order;
}

bool GtkDialogProbe::sendKey(Key key) {
    if (impl_.window == nullptr) return false;
    GdkWindow* gdkWindow = gtk_widget_get_window(impl_.window);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (gdkWindow == nullptr || seat == nullptr) return false;
    guint keyval = key == Key::Return ? GDK_KEY_Return : GDK_KEY_Escape;
    GdkKeymapKey* keys = nullptr;
    gint keyCount = 0;
    if (!gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                           keyval, &keys, &keyCount) ||
        keyCount == 0)
        return false;
    // The event takes GTK's whole path from the toplevel to the focused control;
    // only the display server's part is left out.
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(gdkWindow));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        event->key.group = static_cast<guint8>(keys[0].group);
        gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    g_free(keys);
    return true;
}

void GtkDialogProbe::clickControl(int controlId) {
    GtkWidget* widget = impl_.control(controlId);
    if (widget != nullptr && GTK_IS_BUTTON(widget)) gtk_button_clicked(GTK_BUTTON(widget));
}

void GtkDialogProbe::runFor(int milliseconds) {
    gint64 end = g_get_monotonic_time() + gint64{milliseconds} * 1000;
    while (!impl_.ended && g_get_monotonic_time() < end) {
        // Wake at least every 10 ms to look at the clock.
        GSource* wake = g_timeout_source_new(10);
        g_source_set_callback(
            wake, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(wake, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        g_source_destroy(wake);
        g_source_unref(wake);
    }
}

bool GtkDialogProbe::saveScreenshot(const std::string& path) const {
    if (impl_.window == nullptr) return false;
    GdkWindow* gdkWindow = gtk_widget_get_window(impl_.window);
    if (gdkWindow == nullptr) return false;
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdkWindow, 0, 0, gdk_window_get_width(gdkWindow),
                                                 gdk_window_get_height(gdkWindow));
    if (shot == nullptr) return false;
    bool saved = gdk_pixbuf_save(shot, path.c_str(), "png", nullptr, nullptr) != FALSE;
    g_object_unref(shot);
    return saved;
}

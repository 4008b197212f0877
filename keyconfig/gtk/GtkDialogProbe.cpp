#include "keyconfig/testing/GtkDialogProbe.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

#include "keyconfig/gtk/GtkDialogWindowImpl.h"

namespace {

using Rect = GtkDialogProbe::Rect;

Rect shownRect(GtkWidget* widget) {
    Rect rect{0, 0, 0, 0};
    GdkWindow* window = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    if (window == nullptr) return rect;
    gdk_window_get_origin(window, &rect.x, &rect.y);
    rect.width = gdk_window_get_width(window);
    rect.height = gdk_window_get_height(window);
    return rect;
}

// The first `count` values of a 32-bit X property of the window (X hands them out
// as longs, GDK counts them in bytes of the wire's 4-byte units); empty when unset.
std::vector<long> readProperty(GdkWindow* window, const char* name, const char* type, int count) {
    std::vector<long> values;
    GdkAtom actualType;
    gint format = 0, length = 0;
    guchar* data = nullptr;
    if (window == nullptr ||
        !gdk_property_get(window, gdk_atom_intern(name, FALSE), gdk_atom_intern(type, FALSE), 0,
                          static_cast<gulong>(count) * 4, FALSE, &actualType, &format, &length,
                          &data))
        return values;
    if (format == 32) {
        const auto* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + length / static_cast<gint>(sizeof(long)));
    }
    g_free(data);
    return values;
}

// ICCCM 4.1.2.3: the window manager keeps the point that the gravity names where
// it would be if the window had no frame.
Rect framedByGravity(GtkWidget* widget, const GtkDialogProbe::FrameBorders& frame) {
    Rect client = shownRect(widget);
    constexpr long winGravityFlag = 1L << 9;
    constexpr long northWest = 1, staticGravity = 10;
    long gravity = northWest;
    std::vector<long> hints =
        readProperty(gtk_widget_get_window(widget), "WM_NORMAL_HINTS", "WM_SIZE_HINTS", 18);
    if (hints.size() >= 18 && (hints[0] & winGravityFlag) != 0) gravity = hints[17];
    Rect framed{0, 0, client.width + frame.left + frame.right,
                client.height + frame.top + frame.bottom};
    if (gravity == staticGravity) {
        framed.x = client.x - frame.left;
        framed.y = client.y - frame.top;
        return framed;
    }
    if (gravity < northWest || gravity > staticGravity) gravity = northWest;
    long column = (gravity - 1) % 3;  // west, centre, east
    long row = (gravity - 1) / 3;     // north, centre, south
    framed.x = client.x - static_cast<int>(column * (frame.left + frame.right) / 2);
    framed.y = client.y - static_cast<int>(row * (frame.top + frame.bottom) / 2);
    return framed;
}

GtkDialogProbe::FrameRequest frameRequestOf(GtkWidget* widget) {
    GtkDialogProbe::FrameRequest request{false, false, -1, -1};
    GdkWindow* window = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return request;
    // GDK hands atoms out as its own.
    std::vector<long> type = readProperty(window, "_NET_WM_WINDOW_TYPE", "ATOM", 1);
    request.dialogType =
        type.size() == 1 &&
        reinterpret_cast<GdkAtom>(type[0]) == gdk_atom_intern("_NET_WM_WINDOW_TYPE_DIALOG", FALSE);
    // WM_SIZE_HINTS: flags, 4 unused, min width and height, max width and height.
    constexpr long minSizeFlag = 1L << 4, maxSizeFlag = 1L << 5;
    std::vector<long> size = readProperty(window, "WM_NORMAL_HINTS", "WM_SIZE_HINTS", 9);
    request.fixedSize = size.size() == 9 && (size[0] & minSizeFlag) && (size[0] & maxSizeFlag) &&
                        size[5] == size[7] && size[6] == size[8];
    // Motif's hints: flags (1 functions named, 2 decorations named), functions, decorations.
    std::vector<long> motif = readProperty(window, "_MOTIF_WM_HINTS", "_MOTIF_WM_HINTS", 3);
    if (motif.size() == 3) {
        if (motif[0] & 1) request.functions = motif[1];
        if (motif[0] & 2) request.decorations = motif[2];
    }
    return request;
}

GtkDialogProbe::MessageBoxView viewOfMessageBox(GtkWidget* box, GtkWidget* dialog) {
    GtkDialogProbe::MessageBoxView view{};
    const char* title = gtk_window_get_title(GTK_WINDOW(box));
    view.caption = title != nullptr ? title : "";
    gchar* text = nullptr;
    GtkMessageType type = GTK_MESSAGE_OTHER;
    g_object_get(box, "text", &text, "message-type", &type, nullptr);
    view.text = text != nullptr ? text : "";
    g_free(text);
    view.isError = type == GTK_MESSAGE_ERROR;

    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* image = gtk_message_dialog_get_image(GTK_MESSAGE_DIALOG(box));
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (image != nullptr && GTK_IS_IMAGE(image) && gtk_widget_get_mapped(image) &&
        gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_ICON_NAME) {
        const gchar* name = nullptr;
        gtk_image_get_icon_name(GTK_IMAGE(image), &name, nullptr);
        view.showsErrorIcon = name != nullptr && std::string(name) == "dialog-error" &&
                              gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), name);
    }

    GdkWindow* dialogWindow = dialog != nullptr ? gtk_widget_get_window(dialog) : nullptr;
    std::vector<long> owner =
        readProperty(gtk_widget_get_window(box), "WM_TRANSIENT_FOR", "WINDOW", 1);
    view.ownedByDialog =
        dialogWindow != nullptr && GDK_IS_X11_WINDOW(dialogWindow) && owner.size() == 1 &&
        static_cast<unsigned long>(owner[0]) == gdk_x11_window_get_xid(dialogWindow);
    view.rect = shownRect(box);
    view.framedRect = framedByGravity(box, GtkDialogProbe::typicalFrame);
    view.frame = frameRequestOf(box);
    return view;
}

}  // namespace

struct GtkDialogProbe::Signals {
    // Any widget's map-event passes here; the dialog's window starts the hook.
    static gboolean onMapped(GSignalInvocationHint*, guint count, const GValue* values,
                             gpointer self) {
        auto* probe = static_cast<GtkDialogProbe*>(self);
        if (count == 0 || probe->impl_.window == nullptr) return TRUE;
        GObject* widget = static_cast<GObject*>(g_value_get_object(&values[0]));
        if (widget == G_OBJECT(probe->impl_.window) && probe->shownHook_)
            g_idle_add(onShown, probe);
        if (GTK_IS_MESSAGE_DIALOG(widget) && probe->messageBoxHook_) {
            auto* shown = new ShownBox{probe, GTK_WIDGET(g_object_ref(widget))};
            g_idle_add(onMessageBox, shown);
        }
        return TRUE;
    }
    struct ShownBox {
        GtkDialogProbe* probe;
        GtkWidget* box;
    };
    static gboolean onMessageBox(gpointer data) {
        auto* shown = static_cast<ShownBox*>(data);
        GtkDialogProbe& probe = *shown->probe;
        if (gtk_widget_get_mapped(shown->box)) {
            probe.messageBoxHook_(probe, viewOfMessageBox(shown->box, probe.impl_.window));
            gtk_dialog_response(GTK_DIALOG(shown->box), GTK_RESPONSE_OK);
        }
        g_object_unref(shown->box);
        delete shown;
        return G_SOURCE_REMOVE;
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

void GtkDialogProbe::setMessageBoxHook(
    std::function<void(GtkDialogProbe&, const MessageBoxView&)> hook) {
    messageBoxHook_ = std::move(hook);
}

int GtkDialogProbe::focusedControl() const { return window_.focusedControl(); }

GtkDialogProbe::Rect GtkDialogProbe::workArea() const {
    GdkRectangle area = GtkDialogWindow::Impl::workArea();
    return {area.x, area.y, area.width, area.height};
}

GtkDialogProbe::FrameRequest GtkDialogProbe::frameRequest() const {
    return frameRequestOf(impl_.window);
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

GtkDialogProbe::Rect GtkDialogProbe::windowRect() const { return shownRect(impl_.window); }

GtkDialogProbe::Rect GtkDialogProbe::framedRect(const FrameBorders& frame) const {
    return framedByGravity(impl_.window, frame);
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

uint32_t GtkDialogProbe::pixel(int x, int y) const {
    GdkWindow* gdkWindow = impl_.window != nullptr ? gtk_widget_get_window(impl_.window) : nullptr;
    if (gdkWindow == nullptr) return 0;
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdkWindow, x, y, 1, 1);
    if (shot == nullptr) return 0;
    const guchar* rgb = gdk_pixbuf_read_pixels(shot);
    uint32_t colour = (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
    g_object_unref(shot);
    return colour;
}

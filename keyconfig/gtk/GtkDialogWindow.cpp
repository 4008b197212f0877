#include "keyconfig/gtk/GtkDialogWindow.h"

#include <gtk/gtk.h>

#include <string>

#include "keyconfig/gtk/GtkDialogIcon.h"
#include "keyconfig/gtk/GtkDialogWindowImpl.h"

namespace {

// The template's font may be missing here: the Japanese gothic that stands in
// for it comes next, then any sans-serif.
constexpr const char* fallbackFonts = "IPAPGothic, IPAGothic, sans-serif";

// Controls as small as the template asks: GTK's theme would make them taller.
// The theme draws read-only entries white like those one types in, and the
// default button like any other: a read-only entry takes the dialog's own
// background, and the default button a frame of the selection colour.
constexpr const char* dialogCss =
    "#tilefall-dialog entry, #tilefall-dialog button {"
    "  min-height: 0; min-width: 0; padding-top: 0; padding-bottom: 0;"
    "  padding-left: 3px; padding-right: 3px; }"
    "#tilefall-dialog entry.read-only { background-color: @theme_bg_color; }"
    "#tilefall-dialog button.default {"
    "  border-color: @theme_selected_bg_color;"
    "  box-shadow: inset 0 0 0 1px @theme_selected_bg_color; }";

using Placement = GtkDialogWindow::Impl::Placement;

int centredStart(int start, int length, int size) { return (start + start + length - size) / 2; }

// Once framed: some window managers (openbox) read the centre gravity their own
// way; the frame, now known, moves by what it is off.
gboolean onFramed(GtkWidget* widget, GdkEvent*, gpointer data) {
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(onFramed), data);
    const auto* placement = static_cast<const Placement*>(data);
    GdkRectangle frame{0, 0, 0, 0};
    gdk_window_get_frame_extents(gtk_widget_get_window(widget), &frame);
    const GdkRectangle& work = placement->work;
    int dx = centredStart(work.x, work.width, frame.width) - frame.x;
    int dy = centredStart(work.y, work.height, frame.height) - frame.y;
    if (dx != 0 || dy != 0)
        gtk_window_move(GTK_WINDOW(widget), placement->x + dx, placement->y + dy);
    return FALSE;
}

// A dialog of a fixed size whose frame offers the close box alone (and the window
// menu behind its icon). Window managers that follow Motif's hints drop the
// minimise and maximise boxes for it. Openbox draws the boxes of its own title
// layout on any dialog whatever the hints (only toolbars and menus lose them);
// the fixed size still keeps its maximise box from doing anything.
void makeCloseOnlyDialog(GtkWindow* window) {
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_resizable(window, FALSE);
    gtk_widget_realize(GTK_WIDGET(window));
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
    gdk_window_set_functions(gdkWindow, GdkWMFunction(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
    gdk_window_set_decorations(
        gdkWindow, GdkWMDecoration(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU));
}

// Centres a window that is not shown yet, frame included, on the work area. The
// frame is not known before the window manager frames it: with the centre as
// gravity, the window manager puts the frame's centre where the window's would be.
// `placement` must live while the window is shown.
void centreWindow(GtkWindow* window, Placement& placement) {
    GtkRequisition size{0, 0};
    gtk_widget_get_preferred_size(GTK_WIDGET(window), nullptr, &size);
    gtk_window_set_gravity(window, GDK_GRAVITY_CENTER);
    placement.work = GtkDialogWindow::Impl::workArea();
    placement.x = centredStart(placement.work.x, placement.work.width, size.width);
    placement.y = centredStart(placement.work.y, placement.work.height, size.height);
    gtk_window_move(window, placement.x, placement.y);
    g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(onFramed), &placement);
    g_signal_connect(window, "map-event", G_CALLBACK(onFramed), &placement);
}

GtkDialogWindow::Impl::DialogBase measureDialogBase(GtkWidget* widget,
                                                    const PangoFontDescription* font) {
    PangoLayout* layout = gtk_widget_create_pango_layout(
        widget, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    pango_layout_set_font_description(layout, font);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    GtkDialogWindow::Impl::DialogBase base;
    if (width > 0) base.x = (width / 26 + 1) / 2;
    if (height > 0) base.y = height;
    return base;
}

}  // namespace

GtkWidget* GtkDialogWindow::Impl::build(const DialogTemplate& dialogTemplate) {
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(window, "tilefall-dialog");
    gtk_window_set_title(GTK_WINDOW(window), dialogTemplate.caption);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    makeCloseOnlyDialog(GTK_WINDOW(window));

    GtkCssProvider* css = gtk_css_provider_new();
    std::string fontCss = std::string("#tilefall-dialog, #tilefall-dialog * { font-family: \"") +
                          dialogTemplate.fontName + "\", " + fallbackFonts +
                          "; font-size: " + std::to_string(dialogTemplate.fontPoints) + "pt; }";
    std::string allCss = fontCss + dialogCss;
    gtk_css_provider_load_from_data(css, allCss.c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window),
                                              GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);

    std::string fontName = std::string(dialogTemplate.fontName) + ", " + fallbackFonts + " " +
                           std::to_string(dialogTemplate.fontPoints);
    PangoFontDescription* font = pango_font_description_from_string(fontName.c_str());
    base = measureDialogBase(window, font);
    pango_font_description_free(font);

    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, pixelsX(dialogTemplate.width),
                                pixelsY(dialogTemplate.height));
    gtk_container_add(GTK_CONTAINER(window), fixed);
    GList* focusChain = nullptr;
    for (const DialogControl& control : dialogTemplate.controls) {
        GtkWidget* widget = makeControl(control);
        controls.emplace_back(control.id, widget);
        gtk_fixed_put(GTK_FIXED(fixed), widget, pixelsX(control.x), pixelsY(control.y));
        if (control.tabStop) focusChain = g_list_append(focusChain, widget);
        if (control.defaultButton) gtk_window_set_default(GTK_WINDOW(window), widget);
    }
    // GTK would tab by position (Clear before OK); the template's order holds.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_focus_chain(GTK_CONTAINER(fixed), focusChain);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_list_free(focusChain);
    // The controls count in the window's size from the start; the window shows later.
    gtk_widget_show_all(fixed);

    g_signal_connect(window, "key-press-event", G_CALLBACK(onKeyPress), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), this);
    return window;
}

GtkWidget* GtkDialogWindow::Impl::makeControl(const DialogControl& control) {
    GtkWidget* widget = nullptr;
    switch (control.kind) {
        case ControlKind::Entry:
            widget = gtk_entry_new();
            gtk_entry_set_width_chars(GTK_ENTRY(widget), 0);
            gtk_entry_set_text(GTK_ENTRY(widget), control.text);
            gtk_editable_set_editable(GTK_EDITABLE(widget), !control.readOnly);
            // GTK's entry does not mark itself read-only for the style sheet.
            if (control.readOnly)
                gtk_style_context_add_class(gtk_widget_get_style_context(widget),
                                            GTK_STYLE_CLASS_READ_ONLY);
            // Enter in an entry presses the default button.
            gtk_entry_set_activates_default(GTK_ENTRY(widget), TRUE);
            break;
        case ControlKind::PushButton:
            widget = gtk_button_new_with_label(control.text);
            gtk_widget_set_can_default(widget, control.defaultButton);
            g_signal_connect(widget, "clicked", G_CALLBACK(onClicked), this);
            break;
        case ControlKind::Label:
            widget = gtk_label_new(control.text);
            gtk_label_set_xalign(GTK_LABEL(widget), 0.0f);
            gtk_label_set_yalign(GTK_LABEL(widget), 0.0f);
            break;
    }
    gtk_widget_set_can_focus(widget, control.tabStop);
    gtk_widget_set_size_request(widget, pixelsX(control.width), pixelsY(control.height));
    return widget;
}

void GtkDialogWindow::Impl::onClicked(GtkButton* button, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    impl->send(DialogCommand, impl->idOf(GTK_WIDGET(button)));
}

gboolean GtkDialogWindow::Impl::onKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    static_cast<Impl*>(self)->send(DialogCommand, IDCANCEL);
    return TRUE;
}

gboolean GtkDialogWindow::Impl::onDelete(GtkWidget*, GdkEvent*, gpointer self) {
    // The dialog decides whether the close box ends it; the window stays until then.
    static_cast<Impl*>(self)->send(DialogSysCommand, SysCommandClose);
    return TRUE;
}

gboolean GtkDialogWindow::Impl::onTimer(gpointer timer) {
    const auto* source = static_cast<const TimerSource*>(timer);
    source->impl->send(DialogTimer, source->id);
    return G_SOURCE_CONTINUE;
}

bool GtkDialogWindow::startToolkit(int& argc, char**& argv) {
    return gtk_init_check(&argc, &argv) != FALSE;
}

GtkDialogWindow::GtkDialogWindow() : impl_(std::make_unique<Impl>()) { impl_->owner = this; }

GtkDialogWindow::~GtkDialogWindow() {
    for (const auto& [id, source] : impl_->timers) g_source_remove(source);
    if (impl_->window != nullptr) gtk_widget_destroy(impl_->window);
    if (impl_->loop != nullptr) g_main_loop_unref(impl_->loop);
}

int GtkDialogWindow::runModal(const DialogTemplate& dialogTemplate, CDialog& dialog) {
    Impl& impl = *impl_;
    if (impl.window != nullptr) return -1;
    impl.dialog = &dialog;
    impl.ended = false;
    impl.result = 0;
    impl.build(dialogTemplate);

    // A dialog that ends while it starts is never shown.
    int initResult = impl.send(DialogInit, 0);
    if (!impl.ended) {
        gtk_widget_show_all(impl.window);
        if (initResult == 1 && !impl.controls.empty()) {
            for (const DialogControl& control : dialogTemplate.controls) {
                if (!control.tabStop) continue;
                gtk_widget_grab_focus(impl.control(control.id));
                break;
            }
        }
        gtk_window_present(GTK_WINDOW(impl.window));
        impl.loop = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(impl.loop);
        g_main_loop_unref(impl.loop);
        impl.loop = nullptr;
    }
    impl.send(DialogDestroy, 0);
    for (const auto& [id, source] : impl.timers) g_source_remove(source);
    impl.timers.clear();
    gtk_widget_destroy(impl.window);
    impl.window = nullptr;
    impl.controls.clear();
    impl.data.clear();
    // Let the display server take the window away before the program goes on.
    while (gtk_events_pending()) gtk_main_iteration();
    impl.dialog = nullptr;
    return impl.ended ? impl.result : -1;
}

void GtkDialogWindow::endDialog(int result) {
    if (impl_->ended) return;
    impl_->ended = true;
    impl_->result = result;
    if (impl_->loop != nullptr) g_main_loop_quit(impl_->loop);
}

int GtkDialogWindow::focusedControl() const {
    // Like the keyboard focus, none while another window (a message box) is active.
    if (impl_->window == nullptr || !gtk_window_is_active(GTK_WINDOW(impl_->window))) return 0;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(impl_->window));
    return focus != nullptr ? impl_->idOf(focus) : 0;
}

void GtkDialogWindow::setFocus(int controlId) {
    if (GtkWidget* widget = impl_->control(controlId)) gtk_widget_grab_focus(widget);
}

void GtkDialogWindow::setControlData(int controlId, int32_t value) {
    impl_->data[controlId] = value;
}

int32_t GtkDialogWindow::controlData(int controlId) const {
    auto found = impl_->data.find(controlId);
    return found != impl_->data.end() ? found->second : 0;
}

void GtkDialogWindow::setControlText(int controlId, const char* text) {
    GtkWidget* widget = impl_->control(controlId);
    if (widget == nullptr) return;
    if (GTK_IS_ENTRY(widget))
        gtk_entry_set_text(GTK_ENTRY(widget), text);
    else if (GTK_IS_BUTTON(widget))
        gtk_button_set_label(GTK_BUTTON(widget), text);
    else if (GTK_IS_LABEL(widget))
        gtk_label_set_text(GTK_LABEL(widget), text);
}

void GtkDialogWindow::setIcon(int) {
    if (impl_->window == nullptr) return;
    GList* icons = createDialogIcons();
    gtk_window_set_icon_list(GTK_WINDOW(impl_->window), icons);
    g_list_free_full(icons, g_object_unref);
}

GdkRectangle GtkDialogWindow::Impl::workArea() {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
    GdkRectangle area{0, 0, 0, 0};
    if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
    return area;
}

void GtkDialogWindow::centreOnWorkArea() {
    if (impl_->window == nullptr) return;
    centreWindow(GTK_WINDOW(impl_->window), impl_->placement);
}

void GtkDialogWindow::startTimer(int timerId, int milliseconds) {
    stopTimer(timerId);
    auto* source = new Impl::TimerSource{impl_.get(), timerId};
    impl_->timers[timerId] = g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(milliseconds), Impl::onTimer, source,
        [](gpointer data) { delete static_cast<Impl::TimerSource*>(data); });
}

void GtkDialogWindow::stopTimer(int timerId) {
    auto found = impl_->timers.find(timerId);
    if (found == impl_->timers.end()) return;
    g_source_remove(found->second);
    impl_->timers.erase(found);
}

void GtkDialogWindow::showErrorMessage(const char* text, const char* caption) {
    // The box at start-up comes before the dialog is shown: GTK tells the display
    // server the box's owner only once the owner's window exists.
    if (impl_->window != nullptr) gtk_widget_realize(impl_->window);
    GtkWidget* box =
        gtk_message_dialog_new(GTK_WINDOW(impl_->window),
                               GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", text);
    gtk_window_set_title(GTK_WINDOW(box), caption);
    // GTK 3 no longer shows the error icon by itself.
    GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error", GTK_ICON_SIZE_DIALOG);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(box), icon);
    G_GNUC_END_IGNORE_DEPRECATIONS
    // Setting an image makes it a box of no type: it is an error box still.
    g_object_set(box, "message-type", GTK_MESSAGE_ERROR, nullptr);
    gtk_widget_show(icon);
    makeCloseOnlyDialog(GTK_WINDOW(box));
    // Centred on the screen like the dialog, also while the dialog is not shown yet.
    Impl::Placement placement;
    centreWindow(GTK_WINDOW(box), placement);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

void* GtkDialogWindow::nativeWindow() const { return impl_->window; }
